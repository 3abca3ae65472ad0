#include "ChangeQuestion.h"

#include "Messages.h"

#include "game/TableMerge.h"
#include "look/Look.h"
#include "store/CodePage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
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

} // namespace

ChangeQuestion::ChangeQuestion(QWidget* parent, const QStringList& paths, const TableMerge& merge)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ChangedFileQuestion"));
    setWindowTitle(QApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(this);
    const auto& differences = merge.differences();
    if (differences.empty()) {
        addText(changedSentence(paths) +
                QStringLiteral("\nEvery value this window reads is as it was; the file's other "
                               "bytes are what changed."));
        addButtons(true);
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
    auto* table = new QTableWidget(listed, static_cast<int>(columns.size()), this);
    table->setObjectName(QStringLiteral("differences"));
    table->setAccessibleName(QStringLiteral("Values that differ"));
    table->setHorizontalHeaderLabels(columns);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setWordWrap(false);
    for (int row = 0; row < listed; ++row) {
        const FieldVersions& field = differences[static_cast<std::size_t>(row)];
        const QStringList cells{toDisplay(field.record), toDisplay(field.fieldName),
                                shownValue(field.base),  shownValue(field.theirs),
                                shownValue(field.mine),  changedBy(field.state)};
        for (int column = 0; column < cells.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table->resizeColumnsToContents();
    table->resizeRowsToContents();
    // The whole list shows without scrolling, up to the screenful it is cut to.
    int height = table->horizontalHeader()->height() + 2 * table->frameWidth();
    for (int row = 0; row < listed; ++row)
        height += table->rowHeight(row);
    int width = 2 * table->frameWidth();
    for (int column = 0; column < table->columnCount(); ++column)
        width += table->columnWidth(column);
    table->setMinimumWidth(std::min(width, 900));
    table->setFixedHeight(height);
    layout->addWidget(table);
    if (differences.size() > static_cast<std::size_t>(listed)) {
        auto* more = new QLabel(QStringLiteral("and %1 more")
                                    .arg(differences.size() - static_cast<std::size_t>(listed)),
                                this);
        more->setObjectName(QStringLiteral("moreDifferences"));
        layout->addWidget(more);
    }
    addText(merge.canKeepBoth()
                ? QStringLiteral("Keep Both Changes writes the file's new values where only the "
                                 "file changed and this window's where only this window "
                                 "changed.")
                : QStringLiteral("Both changed the same field differently, so both changes "
                                 "cannot be kept."));
    addButtons(merge.canKeepBoth());
}

ChangeQuestion::ChangeQuestion(QWidget* parent, const QStringList& paths,
                               const QStringList& missing, const QHash<QString, QString>& links)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ChangedFileQuestion"));
    setWindowTitle(QApplication::applicationDisplayName());
    new QVBoxLayout(this);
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
    addButtons(false);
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

void ChangeQuestion::addButtons(bool keepBoth) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    if (keepBoth)
        row->addWidget(addButton(QStringLiteral("&Keep Both Changes"), ChangeAnswer::KeepBoth));
    row->addWidget(addButton(QStringLiteral("&Overwrite Their Changes"), ChangeAnswer::Overwrite));
    row->addWidget(addButton(QStringLiteral("&Reload"), ChangeAnswer::Reload));
    QPushButton* cancel = addButton(QStringLiteral("&Cancel"), ChangeAnswer::Cancel);
    cancel->setDefault(true);
    row->addWidget(cancel);
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    cancel->setFocus();
    // Cancel has the focus at opening, and shows it as every window's first control does.
    showFocusMarkFromTheStart(this);
}

ChangeAnswer askAboutChange(ChangeQuestion& question) {
    // Escape and the close box reject the box without pressing a button.
    if (askOperator(question) == QDialog::Rejected)
        return ChangeAnswer::Cancel;
    return question.answer();
}
