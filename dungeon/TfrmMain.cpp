#include "TfrmMain.h"

#include "CellBox.h"
#include "CellDialog.h"
#include "CellNotes.h"
#include "GridKeys.h"
#include "NumberBox.h"
#include "look/Accessibility.h"
#include "look/FirstPaint.h"
#include "look/Look.h"
#include "look/Scale.h"
#include "store/CodePage.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace {

struct Place final {
    int left;
    int top;
    int width;
    int height;
};

// Places are pixels of the classic layout, grown with the look's scale.
void place(QWidget* widget, Place at) {
    widget->setGeometry(scaledPixels(at.left), scaledPixels(at.top), scaledPixels(at.width),
                        scaledPixels(at.height));
}

// Cell k's place in the grid before a load stretches it.
Place cellPlace(int k) {
    const int column = (k - 1) / gridSide;
    const int row = (k - 1) % gridSide;
    return {1 + 64 * column, 87 + 32 * row, 56, 21};
}

// The number box's grey: a darker shade of the cells' grey, on which its white digits read at
// 4.5 to 1 (on the cells' grey they read at under 4 to 1).
const QColor numberBoxGrey(116, 116, 116);

struct LegendEntry final {
    QLabel* TfrmMain::*label;
    const char* name;
    const char* text;
    ColorValue colour;
    Place at;
};

} // namespace

TfrmMain::TfrmMain(Backups& backups, QWidget* parent)
    : TfrmMain(QDir::currentPath(), backups, parent) {}

TfrmMain::TfrmMain(QString folder, Backups& backups, QWidget* parent)
    : QWidget(parent), m_folder(std::move(folder)), m_backups(backups) {
    setWindowTitle(QString::fromStdString(startCaption));
    // MS Sans Serif 8 points, 11 pixels at 96 dots per inch, or a stand-in of its widths; bold
    // in the cells and the legend. The window's own font is the bold one, which the 100 cells
    // and the legend take from it: a font set on each cell would lay its text out once more.
    // The other controls name the regular font.
    const QFont regularFont = classicFont(8.25);
    const QFont cellFont = classicFont(8.25, true);
    setFont(cellFont);
    // Restored place and size of the client area; main shows the window maximised.
    place(this, {144, 93, 648, 460});

    Label1 = new QLabel(QStringLiteral("Dungeon #"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(regularFont);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(Label1, {29, 40, 54, 13});

    SpinEdit1 = new NumberBox(this);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    SpinEdit1->setFont(regularFont);
    place(SpinEdit1, {106, 40, 56, 22});
    QPalette numberColours = SpinEdit1->palette();
    numberColours.setColor(QPalette::Base, numberBoxGrey);
    numberColours.setColor(QPalette::Text, colorOf(CellColor::white));
    SpinEdit1->setPalette(numberColours);
    // The label names the box for screen readers; its caption has no access key to give.
    Label1->setBuddy(SpinEdit1);
    // Enter in the box loads, as the Load button does.
    connect(SpinEdit1, &NumberBox::returnPressed, this, &TfrmMain::Button1Click);

    Button1 = new QPushButton(QStringLiteral("&Load"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setFont(regularFont);
    Button1->setAutoDefault(true); // Enter presses it while it has the focus
    place(Button1, {167, 40, 75, 25});
    connect(Button1, &QPushButton::clicked, this, &TfrmMain::Button1Click);

    // One palette, made once and shared by the 100 cells: a palette worked out for each cell
    // on its own cost more than the rest of the window's start together.
    m_cellColours = QApplication::palette("QLineEdit");
    m_cellColours.setColor(QPalette::Base, colorOf(CellColor::window));
    m_cellColours.setColor(QPalette::Text, colorOf(CellColor::white));
    const DungeonCell empty;
    for (int k = 1; k <= cellCount; ++k) {
        auto* box = new CellBox(this);
        box->setObjectName(QStringLiteral("Edit%1").arg(k));
        box->setPalette(m_cellColours);
        box->setAccessibleName(cellName(k, empty));
        // The grid is one stop of the Tab key, the cell last visited; arrows move inside it.
        box->setFocusPolicy(k == 1 ? Qt::StrongFocus : Qt::ClickFocus);
        box->installEventFilter(this);
        // Right click, the Menu key and Shift+F10 open the cell's menu.
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this,
                [this, k](const QPoint& at) { showCellMenu(k, at); });
        place(box, cellPlace(k));
        Edit[static_cast<std::size_t>(k - 1)] = box;
    }

    BitBtn1 = new QPushButton(QStringLiteral("&Close"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setFont(regularFont);
    BitBtn1->setIconSize(BitBtn1->iconSize() * lookScale());
    // Until the close icon comes (see showPictures), an empty picture of its size holds its
    // room, so the caption stands where it will stay.
    QPixmap iconRoom(BitBtn1->iconSize());
    iconRoom.fill(Qt::transparent);
    BitBtn1->setIcon(QIcon(iconRoom));
    BitBtn1->setAutoDefault(true);
    place(BitBtn1, {336, 40, 75, 25});
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmMain::BitBtn1Click);

    const LegendEntry legend[] = {
        {&TfrmMain::Label2, "Label2", "Monsters", CellColor::green, {61, 4, 52, 13}},
        {&TfrmMain::Label3, "Label3", "Exit", CellColor::navy, {120, 4, 22, 13}},
        {&TfrmMain::Label5, "Label5", "Items", CellColor::blue, {152, 4, 31, 13}},
        {&TfrmMain::Label6, "Label6", "Drops", CellColor::purple, {189, 4, 34, 13}},
    };
    for (const LegendEntry& entry : legend) {
        auto* label = new QLabel(QLatin1String(entry.text), this);
        label->setObjectName(QLatin1String(entry.name));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setAutoFillBackground(true);
        QPalette colours = label->palette();
        colours.setColor(QPalette::Window, colorOf(entry.colour));
        colours.setColor(QPalette::WindowText, colorOf(CellColor::white));
        label->setPalette(colours);
        place(label, entry.at);
        this->*entry.label = label;
    }

    setTabOrder(SpinEdit1, Button1);
    setTabOrder(Button1, cell(1));
    for (int k = 1; k < cellCount; ++k)
        setTabOrder(cell(k), cell(k + 1));
    setTabOrder(cell(cellCount), BitBtn1);

    // The window's own keys, whichever of its controls has the focus; a number box keeps
    // its own undo, since it takes the key first.
    const auto action = [this](const char* name, QList<QKeySequence> keys, auto handler) {
        auto* act = new QAction(QLatin1String(name), this);
        act->setShortcuts(keys);
        act->setShortcutContext(Qt::WindowShortcut);
        addAction(act);
        connect(act, &QAction::triggered, this, handler);
        return act;
    };
    actSave = action("&Save", {QKeySequence(Qt::CTRL | Qt::Key_S)}, &TfrmMain::actSave_triggered);
    actUndo = action("&Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, &TfrmMain::actUndo_triggered);
    actRedo =
        action("&Redo",
               {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
               &TfrmMain::actRedo_triggered);

    // Captions fit their places and the focus mark shows from the start and after the window
    // is shown again or reactivated, as in the properties editor's windows.
    finishLook(this);
    afterFirstPaint(this, [this] { showPictures(); });
    FormCreate();
}

// The close icon is looked up in the desktop's icon theme, a search of its folders that costs
// as much as the rest of the window's start, and the window icon's PNG loads the image reader
// with its format plugins: the window shows first, without them.
void TfrmMain::showPictures() {
    setWindowIcon(QIcon(QStringLiteral(":/dungeon/DungeonEditor.png")));
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
}

QString TfrmMain::applicationTitle() {
    return QStringLiteral("Kelvarn Dungeon Editor");
}

void TfrmMain::FormCreate() {
    if (SpinEdit1->value() < 1)
        SpinEdit1->setValue(1);
}

// A failed load leaves the grid and the caption as they were.
void TfrmMain::Button1Click() {
    if (!mayDropEdits())
        return;
    const std::int32_t number = dungeonNumber();
    std::optional<DungeonDocument> read;
    try {
        read = DungeonDocument::read(m_folder, number);
    } catch (const DungeonError& error) {
        showError(QString::fromStdString(error.what()), error.path());
        return;
    }
    m_document = std::move(read);
    select({});
    m_caption = QString::fromStdString(startCaption + " - " + dungeonName(number));
    showCaption();
    // The names come from the dungeon file's own folder, read once a load.
    m_names = MonsterNames::readFrom(QFileInfo(m_document->path()).absolutePath());
    for (int k = 1; k <= cellCount; ++k)
        showCell(k);
    if (const std::optional<DungeonError> shortFile = m_document->shortness()) {
        showError(QString::fromStdString(shortFile->what()), shortFile->path());
        return;
    }
    const std::vector<DungeonCell> cells = m_document->cells();
    const auto count = [&cells](CellKind kind) {
        return toDisplay(cellKindCount(
            kind, std::count_if(cells.cbegin(), cells.cend(),
                                [kind](const DungeonCell& shown) { return shown.kind == kind; })));
    };
    announce(this,
             QStringLiteral("Dungeon %1 loaded: %2, %3")
                 .arg(QString::number(number), count(CellKind::Monster), count(CellKind::Item)));
}

// A close button closes its window; closing the main window ends the program, unless the
// operator keeps unsaved edits.
void TfrmMain::BitBtn1Click() {
    if (close())
        QCoreApplication::quit();
}

// The description keeps its full stop; the file's full path stands on a line of its own.
void TfrmMain::showError(const QString& description, const QString& path) {
    QMessageBox box(QMessageBox::Critical, applicationTitle(),
                    description + QLatin1Char('.') + QLatin1Char('\n') +
                        QDir::toNativeSeparators(path),
                    QMessageBox::Ok, this);
    box.exec();
}

std::int32_t TfrmMain::dungeonNumber() const {
    return SpinEdit1->value();
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    const auto found = std::find(Edit.cbegin(), Edit.cend(), box);
    if (!box || found == Edit.cend())
        return QWidget::eventFilter(watched, event);
    const int k = static_cast<int>(found - Edit.cbegin()) + 1;
    if (event->type() == QEvent::FocusIn) {
        // The focused cell becomes the grid's Tab stop.
        for (QLineEdit* other : Edit)
            other->setFocusPolicy(other == box ? Qt::StrongFocus : Qt::ClickFocus);
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) {
            if (const int next = cellAfterKey(k, key->key())) {
                // Shift with a moving key stretches the selection from where it started.
                if (modifiers == Qt::ShiftModifier) {
                    if (m_anchor == 0)
                        m_anchor = k;
                    select(cellsBetween(m_anchor, next));
                } else {
                    select({});
                }
                cell(next)->setFocus(Qt::TabFocusReason);
                // Its name tells the cell; where it lies and the monster's name follow.
                announce(this,
                         modifiers == Qt::ShiftModifier
                             ? QString::fromStdString(selectionWords(m_anchor, next))
                             : cellHeard(next, m_document ? m_document->cell(next) : DungeonCell(),
                                         m_names));
                return true;
            }
        }
        if (cellKey(k, *key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::showCell(int k) {
    const DungeonCell shown = m_document->cell(k);
    const std::string& line = m_document->line(k);
    CellBox* box = cell(k);
    box->setText(toDisplay(shown.caption));
    // A narrow cell shows the start of its text, not the end where setText leaves the cursor.
    box->setCursorPosition(0);
    m_colours[static_cast<std::size_t>(k - 1)] = shown.colour;
    QPalette colours = m_cellColours;
    colours.setColor(QPalette::Base, colorOf(shown.colour));
    box->setPalette(colours);
    box->resize(scaledPixels(shown.width), scaledPixels(shown.height));
    box->setAccessibleName(loadedCellName(k, shown, m_names));
    box->setToolTip(cellTooltip(k, shown, line, m_names));
    box->setMarked(!missingMonster(shown, m_names).isEmpty());
}

void TfrmMain::showCells(const std::vector<int>& cells) {
    for (const int k : cells)
        showCell(k);
    showCaption();
}

// The star after the caption says that edits are not saved yet.
void TfrmMain::showCaption() {
    setWindowTitle(m_document && m_document->isModified() ? m_caption + QLatin1Char('*')
                                                          : m_caption);
}

bool TfrmMain::edit(const std::vector<DungeonDocument::Edit>& edits, const QString& told) {
    if (!m_document)
        return false;
    if (const std::optional<DungeonError> shortFile = m_document->shortness()) {
        showError(QString::fromStdString(shortFile->what()) +
                      QStringLiteral(", so it cannot be edited"),
                  shortFile->path());
        return false;
    }
    try {
        const std::vector<int> changed = m_document->apply(edits);
        showCells(changed);
        if (!changed.empty() && !told.isEmpty())
            announce(this, told);
        return !changed.empty();
    } catch (const DungeonError& error) {
        showError(QString::fromStdString(error.what()), error.path());
    }
    return false;
}

bool TfrmMain::cellKey(int k, const QKeyEvent& key) {
    if (key.matches(QKeySequence::Copy)) {
        copyCells(k);
        return true;
    }
    if (key.matches(QKeySequence::Cut)) {
        copyCells(k);
        emptyCells(k);
        return true;
    }
    if (key.matches(QKeySequence::Paste)) {
        pasteCells(k);
        return true;
    }
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    // The system makes a menu event of the Menu key, but not everywhere of Shift+F10.
    if (key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
        showCellMenu(k, cell(k)->rect().center());
        return true;
    }
    if (modifiers != Qt::NoModifier || !m_document)
        return false;
    switch (key.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        emptyCells(k);
        return true;
    case Qt::Key_E:
    case Qt::Key_D: {
        makeCell(k, key.key() == Qt::Key_E ? CellKind::Exit : CellKind::Drop);
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        editCellInDialog(k);
        return true;
    case Qt::Key_F8:
        gotoNextProblem(k);
        return true;
    default:
        return false;
    }
}

std::vector<int> TfrmMain::targetsOf(int k) const {
    if (std::find(m_selected.cbegin(), m_selected.cend(), k) != m_selected.cend())
        return m_selected;
    return {k};
}

// An exit or a drop, told as "Cell 37 (row 7, column 4): exit".
void TfrmMain::makeCell(int k, CellKind kind) {
    edit({{k, codesShowing(kind, 0, m_document->codes(k))}},
         cellPlaceName(k) + QStringLiteral(": ") + QLatin1String(cellKindName(kind)));
}

void TfrmMain::select(const std::vector<int>& cells) {
    m_selected = cells;
    if (cells.empty())
        m_anchor = 0;
    for (int k = 1; k <= cellCount; ++k)
        cell(k)->setSelected(std::find(cells.cbegin(), cells.cend(), k) != cells.cend());
}

void TfrmMain::emptyCells(int k) {
    if (!m_document)
        return;
    const std::vector<int> cells = targetsOf(k);
    std::vector<DungeonDocument::Edit> edits;
    for (const int target : cells) {
        edits.push_back({target, codesShowing(CellKind::Empty, 0, m_document->codes(target))});
    }
    edit(edits, cells.size() == 1 ? cellPlaceName(k) + QStringLiteral(" emptied")
                                  : QStringLiteral("%1 cells emptied").arg(cells.size()));
}

// The rectangle is kept with its shape, so a paste puts it back the same way round.
void TfrmMain::copyCells(int k) {
    if (!m_document)
        return;
    const std::vector<int> cells = targetsOf(k);
    const auto [first, last] = std::minmax_element(cells.cbegin(), cells.cend());
    Copied copied;
    copied.columns = (*last - 1) / gridSide - (*first - 1) / gridSide + 1;
    copied.rows = (*last - 1) % gridSide - (*first - 1) % gridSide + 1;
    for (const int target : cells)
        copied.codes.push_back(m_document->codes(target));
    m_copied = std::move(copied);
    announce(this, cells.size() == 1 ? cellPlaceName(k) + QStringLiteral(" copied")
                                     : QStringLiteral("%1 cells copied").arg(cells.size()));
}

// The copied rectangle goes with its top left corner on the cell; what falls off the grid is
// left out.
void TfrmMain::pasteCells(int k) {
    if (!m_document || !m_copied)
        return;
    std::vector<DungeonDocument::Edit> edits;
    std::size_t next = 0;
    for (int column = 0; column < m_copied->columns; ++column)
        for (int row = 0; row < m_copied->rows; ++row, ++next)
            if (const int target = cellOffset(k, column, row))
                edits.push_back({target, m_copied->codes[next]});
    edit(edits, QStringLiteral("%1 pasted")
                    .arg(edits.size() == 1 ? cellPlaceName(k)
                                           : QStringLiteral("%1 cells").arg(edits.size())));
}

// A monster without a name is the problem the grid marks; the search goes on from the cell
// after the focused one, round the grid.
void TfrmMain::gotoNextProblem(int k) {
    if (!m_document)
        return;
    for (int step = 1; step <= cellCount; ++step) {
        const int candidate = (k - 1 + step) % cellCount + 1;
        const QString missing = missingMonster(m_document->cell(candidate), m_names);
        if (missing.isEmpty())
            continue;
        select({});
        cell(candidate)->setFocus(Qt::TabFocusReason);
        announce(this, cellPlaceName(candidate) + QStringLiteral(": ") + missing);
        return;
    }
    announce(this, QStringLiteral("No cell has a problem"));
}

void TfrmMain::showCellMenu(int k, const QPoint& at) {
    QMenu menu(this);
    const bool editable = m_document && !m_document->shortness();
    const auto add = [&](const QString& text, const QKeySequence& keys, auto handler) {
        QAction* act = menu.addAction(text, this, handler);
        act->setShortcut(keys);
        act->setEnabled(editable);
        return act;
    };
    add(QStringLiteral("&Empty"), QKeySequence(Qt::Key_Delete), [this, k] { emptyCells(k); });
    add(QStringLiteral("E&xit"), QKeySequence(Qt::Key_E),
        [this, k] { makeCell(k, CellKind::Exit); });
    add(QStringLiteral("&Drop"), QKeySequence(Qt::Key_D),
        [this, k] { makeCell(k, CellKind::Drop); });
    add(QStringLiteral("&Cell..."), QKeySequence(Qt::Key_F2), [this, k] { editCellInDialog(k); });
    menu.addSeparator();
    add(QStringLiteral("Cu&t"), QKeySequence::Cut, [this, k] {
        copyCells(k);
        emptyCells(k);
    });
    add(QStringLiteral("&Copy"), QKeySequence::Copy, [this, k] { copyCells(k); });
    add(QStringLiteral("&Paste"), QKeySequence::Paste, [this, k] {
        pasteCells(k);
    })->setEnabled(editable && m_copied);
    menu.addSeparator();
    actUndo->setEnabled(m_document && m_document->canUndo());
    actRedo->setEnabled(m_document && m_document->canRedo());
    actSave->setEnabled(m_document && m_document->isModified());
    menu.addActions({actUndo, actRedo, actSave});
    menu.exec(cell(k)->mapToGlobal(at));
    for (QAction* act : {actUndo, actRedo, actSave})
        act->setEnabled(true);
}

void TfrmMain::editCellInDialog(int k) {
    if (!m_document)
        return;
    CellDialog dialog(k, m_document->codes(k), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (edit({{k, dialog.codes()}}, QString()))
        announce(this, cellName(k, m_document->cell(k)));
}

void TfrmMain::actUndo_triggered() {
    if (m_document && m_document->canUndo()) {
        showCells(m_document->undo());
        announce(this, QStringLiteral("Undone"));
    }
}

void TfrmMain::actRedo_triggered() {
    if (m_document && m_document->canRedo()) {
        showCells(m_document->redo());
        announce(this, QStringLiteral("Redone"));
    }
}

void TfrmMain::actSave_triggered() {
    if (!m_document || !m_document->isModified())
        return;
    if (m_document->changedOnDisk() && !mayOverwrite())
        return;
    if (const FileStatus failed = m_document->save(m_backups)) {
        showError(QString::fromStdString(failed->text()), m_document->path());
        return;
    }
    showCaption();
    announce(this, QStringLiteral("Saved %1").arg(QString::fromStdString(m_document->fileName())));
}

bool TfrmMain::mayOverwrite() {
    QString changed;
    try {
        const DungeonDocument now = DungeonDocument::read(m_folder, m_document->number());
        changed = m_document->differencesTo(now).join(QLatin1Char('\n'));
        if (changed.isEmpty())
            changed = QStringLiteral("No cell; other bytes of the file");
    } catch (const DungeonError& error) {
        changed = QString::fromStdString(error.what());
    }
    QMessageBox box(QMessageBox::Question, applicationTitle(),
                    QStringLiteral("%1 was changed by another program since it was read.")
                        .arg(QString::fromStdString(m_document->fileName())),
                    QMessageBox::NoButton, this);
    box.setInformativeText(QStringLiteral("Changed there:\n%1\n\nYour edits:\n%2")
                               .arg(changed, m_document->changes().join(QLatin1Char('\n'))));
    QPushButton* overwrite = box.addButton(QStringLiteral("&Overwrite"), QMessageBox::AcceptRole);
    QPushButton* reload = box.addButton(QStringLiteral("&Reload"), QMessageBox::ResetRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == reload) {
        // The edits go with the reload, asked about just now.
        const std::int32_t number = m_document->number();
        m_document.reset();
        SpinEdit1->setValue(number);
        Button1Click();
        return false;
    }
    return box.clickedButton() == overwrite;
}

bool TfrmMain::mayDropEdits() {
    if (!m_document || !m_document->isModified())
        return true;
    QMessageBox box(QMessageBox::Question, applicationTitle(),
                    QStringLiteral("%1 has edits that are not saved.")
                        .arg(QString::fromStdString(m_document->fileName())),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setInformativeText(m_document->changes().join(QLatin1Char('\n')));
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        actSave_triggered();
        return !m_document->isModified();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (mayDropEdits())
        event->accept();
    else
        event->ignore();
}

QColor TfrmMain::colorOf(ColorValue value) const {
    if (value & CellColor::systemColor) {
        // The window colour of the system is the background its text boxes have, the
        // colour of the cells before a load; the other system colours are not used here.
        const QPalette boxes = QApplication::palette("QLineEdit");
        return value == CellColor::window ? boxes.color(QPalette::Base)
                                          : boxes.color(QPalette::Window);
    }
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}
