#include "ChangeQuestion.h"

#include "Messages.h"

#include "game/TableMerge.h"
#include "look/Look.h"
#include "look/ScreenFit.h"
#include "store/CodePage.h"

#include <QApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// "Armor.dat" was changed ... / "A" and "B" were changed ...
QString changedSentence(const QStringList& paths) {
    QStringList quoted;
    for (const QString& path : paths)
        quoted << QLatin1Char('"') + path + QLatin1Char('"');
    const QString what = quoted.join(QStringLiteral(" and "));
    return paths.size() == 1 ? QStringLiteral("%1 was changed by another program after this "
                                              "window read it.")
                                   .arg(what)
                             : QStringLiteral("%1 were changed by another program after this "
                                              "window read them.")
                                   .arg(what);
}

// A value in quotes, so that blanks before and after it show; a record one version lacks.
QString shownValue(const std::optional<std::string>& value) {
    if (!value)
        return QStringLiteral("(no such record)");
    return QLatin1Char('"') + toDisplay(*value) + QLatin1Char('"');
}

// What the box asks, as a screen reader names it: "Armor.dat was changed".
QString questionName(const QStringList& paths, bool allGone) {
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    const bool one = names.size() == 1;
    const QString verb =
        allGone ? (one ? QStringLiteral("is gone") : QStringLiteral("are gone"))
                : (one ? QStringLiteral("was changed") : QStringLiteral("were changed"));
    return names.join(QStringLiteral(" and ")) + QLatin1Char(' ') + verb;
}

// A value as a screen reader says it: without the quotes, which it would read out, and a
// value of blanks only by name, since blanks are not read at all.
QString spokenValue(const std::optional<std::string>& value) {
    if (!value)
        return QStringLiteral("no such record");
    const QString text = toDisplay(*value);
    return text.trimmed().isEmpty() ? QStringLiteral("blank") : text;
}

QString overwriteTheirs() {
    return QStringLiteral("&Overwrite Their Changes");
}

QString changedBy(FieldState state) {
    switch (state) {
    case FieldState::TheirsChanged:
        return QStringLiteral("the file");
    case FieldState::MineChanged:
        return QStringLiteral("this window");
    case FieldState::BothSame:
        return QStringLiteral("both, the same way");
    case FieldState::Conflict:
        return QStringLiteral("both, differently");
    case FieldState::Unchanged:
        break;
    }
    return {};
}

// The list of differences shows every row it lists: it is as large as its cells and has no
// scroll bars, which would cover its last row when its columns are wider than the box.
class DifferencesList final : public QTableWidget {
public:
    DifferencesList(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The list is one stop of Tab; the arrow keys move inside it.
        setTabKeyNavigation(false);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setWordWrap(false);
        verticalHeader()->hide();
    }

    // Each column as wide as its widest cell or caption; the last one fills the rest of a
    // wider list. (The header keeps the width the last column had when it began to stretch
    // as the least it takes.)
    void fitColumns() {
        resizeColumnsToContents();
        resizeRowsToContents();
        horizontalHeader()->setStretchLastSection(true);
    }

    // The columns as fitColumns() makes them, before the last one stretches.
    QSize sizeHint() const override {
        int width = 2 * frameWidth();
        for (int column = 0; column < columnCount(); ++column)
            width +=
                std::max(sizeHintForColumn(column), horizontalHeader()->sectionSizeHint(column));
        return {width, 2 * frameWidth() + horizontalHeader()->sizeHint().height() +
                           verticalHeader()->length()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // The row of the current cell is selected while the list has the focus, so the operator
    // sees where the arrow keys are.
    void focusInEvent(QFocusEvent* event) override {
        QTableWidget::focusInEvent(event); // makes the first row current if none is
        if (currentRow() >= 0)
            selectRow(currentRow());
    }
    void focusOutEvent(QFocusEvent* event) override {
        QTableWidget::focusOutEvent(event);
        if (event->reason() != Qt::ActiveWindowFocusReason &&
            event->reason() != Qt::PopupFocusReason)
            clearSelection();
    }
};

} // namespace

// Shows the whole of its content up to the room it is given, and scrolls beyond that.
// (QScrollArea's own hint stops at a few dozen lines of text, whatever the screen.)
class FittingScrollArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    void setRoom(QSize room) {
        m_room = room;
        updateGeometry();
    }

    QSize sizeHint() const override {
        const QWidget* content = widget();
        const int width = content->sizeHint().width();
        const QSize whole(width, content->hasHeightForWidth() ? content->heightForWidth(width)
                                                              : content->sizeHint().height());
        // A bar along one side takes room from the other direction.
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        QSize size = whole.boundedTo(m_room);
        if (whole.width() > size.width())
            size.rheight() = std::min(whole.height() + bar, m_room.height());
        if (whole.height() > size.height())
            size.rwidth() = std::min(whole.width() + bar, m_room.width());
        return size;
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QSize m_room{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
};

void ChangeQuestion::addParts() {
    setObjectName(QStringLiteral("ChangedFileQuestion"));
    setWindowTitle(QApplication::applicationDisplayName());
    new QVBoxLayout(this);
    m_buttons = new QHBoxLayout;
}

ChangeQuestion::ChangeQuestion(QWidget* parent, const QStringList& paths, const TableMerge& merge)
    : QDialog(parent) {
    addParts();
    setAccessibleName(questionName(paths, false));
    const auto& differences = merge.differences();
    if (differences.empty()) {
        addText(changedSentence(paths) +
                QStringLiteral("\nEvery value this window reads is as it was; the file's other "
                               "bytes are what changed."));
        addButtons(true, overwriteTheirs());
        fitOnScreen();
        return;
    }
    QString text = changedSentence(paths);
    const bool fileChangedAValue =
        std::any_of(differences.begin(), differences.end(), [](const FieldVersions& field) {
            return field.state != FieldState::MineChanged;
        });
    if (!fileChangedAValue)
        text += QStringLiteral("\nEvery value this window reads is as it was; the file's other "
                               "bytes are what changed.");
    addText(text + QStringLiteral("\nThese values differ:"));

    const QStringList columns{QStringLiteral("Record"),      QStringLiteral("Field"),
                              QStringLiteral("As read"),     QStringLiteral("File now"),
                              QStringLiteral("This window"), QStringLiteral("Changed by")};
    const int listed = static_cast<int>(std::min<std::size_t>(differences.size(), mostListed));
    auto* table = new DifferencesList(listed, static_cast<int>(columns.size()), this);
    table->setObjectName(QStringLiteral("differences"));
    table->setAccessibleName(QStringLiteral("Values that differ"));
    table->setHorizontalHeaderLabels(columns);
    for (int row = 0; row < listed; ++row) {
        const FieldVersions& field = differences[static_cast<std::size_t>(row)];
        const QStringList cells{toDisplay(field.record), toDisplay(field.fieldName),
                                shownValue(field.base),  shownValue(field.theirs),
                                shownValue(field.mine),  changedBy(field.state)};
        // A screen reader hears the whole row from whichever cell has the focus, each value
        // after its column's name: "1 Leather, Cost: as read 15, file now 14, ...".
        const QStringList said{spokenValue(field.base), spokenValue(field.theirs),
                               spokenValue(field.mine), cells[5]};
        QStringList named;
        for (qsizetype k = 0; k < said.size(); ++k)
            named << columns[k + 2].toLower() + QLatin1Char(' ') + said[k];
        const QString spoken = cells[0] + QStringLiteral(", ") + cells[1] + QStringLiteral(": ") +
                               named.join(QStringLiteral(", "));
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setData(Qt::AccessibleTextRole, spoken);
            table->setItem(row, column, item);
        }
    }
    table->fitColumns();
    // The list and its count scroll between the texts, which wrap to the box's width, when the
    // list is larger than the screen leaves room for.
    m_scrolled = new FittingScrollArea(this);
    m_scrolled->setFrameShape(QFrame::NoFrame);
    m_scrolled->setFocusPolicy(Qt::NoFocus); // Tab goes from the list to the buttons
    m_scrolled->setWidgetResizable(true);
    auto* content = new QWidget(m_scrolled);
    auto* lines = new QVBoxLayout(content);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(table);
    if (differences.size() > static_cast<std::size_t>(listed)) {
        auto* more = new QLabel(QStringLiteral("and %1 more")
                                    .arg(differences.size() - static_cast<std::size_t>(listed)),
                                this);
        more->setObjectName(QStringLiteral("moreDifferences"));
        lines->addWidget(more);
    }
    lines->addStretch();
    m_scrolled->setWidget(content);
    layout()->addWidget(m_scrolled);
    // In a question larger than the screen, the current row is scrolled into sight when the
    // list takes the focus and as the arrow keys move it.
    const auto showCurrentRow = [this, table] {
        if (table->currentRow() < 0)
            return;
        const QRect cell = table->visualRect(table->model()->index(table->currentRow(), 0));
        const QPoint middle = table->viewport()->mapTo(m_scrolled->widget(), cell.center());
        m_scrolled->ensureVisible(middle.x(), middle.y(), cell.width() / 2, cell.height());
    };
    connect(table, &QTableWidget::currentCellChanged, this, showCurrentRow);
    connect(qApp, &QApplication::focusChanged, table,
            [table, showCurrentRow](QWidget*, QWidget* now) {
                if (now == table)
                    showCurrentRow();
            });
    addText(merge.canKeepBoth()
                ? QStringLiteral("Keep Both Changes writes the file's new values where only the "
                                 "file changed and this window's where only this window "
                                 "changed.")
                : QStringLiteral("Both changed the same field differently, so both changes "
                                 "cannot be kept."));
    addButtons(merge.canKeepBoth(), overwriteTheirs());
    fitOnScreen();
}

ChangeQuestion::ChangeQuestion(QWidget* parent, const QStringList& paths,
                               const QStringList& missing, const QHash<QString, QString>& links)
    : QDialog(parent) {
    addParts();
    const bool allGone = std::all_of(paths.begin(), paths.end(), [&missing](const QString& path) {
        return missing.contains(path);
    });
    setAccessibleName(questionName(paths, allGone));
    QString text = changedSentence(paths);
    for (const QString& path : paths) {
        if (missing.contains(path))
            text +=
                QStringLiteral("\n\"%1\" is gone: another program deleted or moved it.").arg(path);
        // A link put in a file's place may aim the save at a file elsewhere: the operator
        // sees where.
        else if (links.contains(path))
            text += QStringLiteral("\n\"%1\" is now a symbolic link to \"%2\".")
                        .arg(path, links.value(path));
    }
    addText(text);
    // Nothing of theirs is left to overwrite: the save writes the window's values anew.
    addButtons(false, !allGone            ? overwriteTheirs()
                      : paths.size() == 1 ? QStringLiteral("&Write It Again")
                                          : QStringLiteral("&Write Them Again"));
    fitOnScreen();
}

void ChangeQuestion::addText(const QString& text) {
    auto* label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout()->addWidget(label);
}

namespace {

// The question's buttons draw their focus mark themselves: the style draws the default
// button (Cancel) the same with and without the focus, so the focus would not show there.
class QuestionButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
            return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(4, 4, -5, -5));
    }
};

} // namespace

QPushButton* ChangeQuestion::addButton(const QString& caption, ChangeAnswer answer) {
    auto* button = new QuestionButton(caption, this);
    // Only Cancel is ever the default: Return must not write because a button had the focus.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, answer] {
        m_answer = answer;
        if (answer == ChangeAnswer::Cancel)
            reject();
        else
            accept();
    });
    return button;
}

void ChangeQuestion::addButtons(bool keepBoth, const QString& overwrite) {
    auto* outer = static_cast<QVBoxLayout*>(layout());
    if (!m_scrolled)
        outer->addStretch();
    outer->addLayout(m_buttons);
    m_buttons->addStretch();
    if (keepBoth)
        m_buttons->addWidget(
            addButton(QStringLiteral("&Keep Both Changes"), ChangeAnswer::KeepBoth));
    m_buttons->addWidget(addButton(overwrite, ChangeAnswer::Overwrite));
    m_buttons->addWidget(addButton(QStringLiteral("&Reload"), ChangeAnswer::Reload));
    QPushButton* cancel = addButton(QStringLiteral("&Cancel"), ChangeAnswer::Cancel);
    cancel->setDefault(true);
    m_buttons->addWidget(cancel);
    cancel->setFocus();
    // Cancel has the focus at opening, and shows it as every window's first control does.
    showFocusMarkFromTheStart(this);
}

// The question takes the size of its whole content, up to the screen's free area; the list
// then scrolls, its texts and buttons staying in sight.
void ChangeQuestion::fitOnScreen() {
    const QSize room = roomForClient(this);
    const QMargins margins = layout()->contentsMargins();
    // Buttons too wide for the screen side by side (at a large text size) stand one above the
    // other.
    if (m_buttons->sizeHint().width() > room.width() - margins.left() - margins.right())
        m_buttons->setDirection(QBoxLayout::TopToBottom);
    if (!m_scrolled)
        return;
    const int width = std::min(sizeHint().width(), room.width());
    const int height = hasHeightForWidth() ? heightForWidth(width) : sizeHint().height();
    m_scrolled->setRoom(QSize(room.width() - margins.left() - margins.right(),
                              room.height() - (height - m_scrolled->sizeHint().height()))
                            .expandedTo(QSize(0, 0)));
}

ChangeAnswer askAboutChange(ChangeQuestion& question) {
    // Escape and the close box reject the box without pressing a button.
    if (askOperator(question) == QDialog::Rejected)
        return ChangeAnswer::Cancel;
    return question.answer();
}
