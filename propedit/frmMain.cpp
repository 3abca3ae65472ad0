#include "frmMain.h"

#include "AboutBox.h"
#include "Controls.h"
#include "LineListModel.h"
#include "Messages.h"
#include "ProgramIcon.h"
#include "TextBox.h"
#include "UnsavedMark.h"
#include "frmArmor.h"
#include "frmDefaults.h"
#include "frmDrinks.h"
#include "frmLevel.h"
#include "frmMonster.h"
#include "frmWeapon.h"
#include "game/GameFiles.h"
#include "game/GameStatus.h"
#include "look/Look.h"
#include "store/CodePage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <vector>

namespace {

// A status box: the game's state shown on the window's grey, without a border, in black
// whatever the desktop's text colour.
void makeStatusLook(TextBox* box) {
    box->setFrame(false);
    fixBackground(box, QColor(192, 192, 192));
}

// The gang list shows whole rows only: as many rows as the font's line fits into the list's
// height share that height evenly, each row as wide as the list, and a name too long for
// its row ends in an ellipsis, the whole name in the row's tooltip.
void fitWholeRows(QListView* list, LineListModel* model) {
    const int height = list->contentsRect().height();
    const int rows = std::max(1, height / std::max(1, list->fontMetrics().height()));
    model->setRowSize(QSize(0, height / rows));
}

} // namespace

frmMain::frmMain(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_folder(folder), m_options(folder), m_age(folder), m_defaults(folder),
      m_mixedDrinks(folder),
      m_drinks(folder, [this](frmDrinks& drinks) { drinks.shareMixedDrinks(m_mixedDrinks); }),
      m_levels(folder), m_armor(folder), m_weapon(folder), m_monster(folder), m_history(folder) {
    setWindowTitle(QStringLiteral("Kelvarn Editor"));
    setWindowIcon(programIcon());
    placeWindowTwips(this, 2205, 900, 8145, 6375);
    setFixedSize(size());

    Command1 = makeButton(this, "Command1", "&Defaults", 480, 720, EnterKey::Clicks);
    cmdDrinks = makeButton(this, "cmdDrinks", "D&rinks", 480, 1440, EnterKey::Clicks);
    cmdLevels = makeButton(this, "cmdLevels", "&Levels", 480, 2160, EnterKey::Clicks);
    Command2 = makeButton(this, "Command2", "A&rmor", 480, 2880, EnterKey::Clicks);
    Command4 = makeButton(this, "Command4", "&Weapon", 480, 3600, EnterKey::Clicks);
    Command5 = makeButton(this, "Command5", "&Monsters", 480, 4320, EnterKey::Clicks);
    cmdClose = makeButton(this, "cmdClose", "&Close", 6600, 480, EnterKey::Clicks);
    Command3 = makeButton(this, "Command3", "&About", 6600, 1200, EnterKey::Clicks);

    // Controls inside a frame are placed from the frame's corner.
    Frame1 = placeControl(new QGroupBox(QStringLiteral("Options"), this), "Frame1", 2640, 480, 2415,
                          2295);
    Check1 = placeControl(new QCheckBox(QStringLiteral("Auto High Score"), Frame1), "Check1", 360,
                          360, 1695, 495);
    Check2 = placeControl(new QCheckBox(QStringLiteral("No Boink Option"), Frame1), "Check2", 360,
                          840, 1695, 495);
    Check3 = placeControl(new QCheckBox(QStringLiteral("Age Minimum"), Frame1), "Check3", 360, 1440,
                          1455, 255);
    txtAge = makeTextBox(Frame1, "txtAge", 600, 1800, 495, 285);
    txtAge->setAlignment(Qt::AlignCenter);

    Frame2 = placeControl(new QGroupBox(QStringLiteral("Information"), this), "Frame2", 2640, 3000,
                          2415, 2655);
    Label1 = makeLabel(Frame2, "Label1", "Maintenance", 120, 360, 975, 375);
    txtMaintenance = makeTextBox(Frame2, "txtMaintenance", 1200, 360, 1095, 285);
    makeStatusLook(txtMaintenance);
    txtMaintenance->setAlignment(Qt::AlignCenter);
    Label3 = makeLabel(Frame2, "Label3", "Version", 120, 840, 1095, 255);
    txtVersion = makeTextBox(Frame2, "txtVersion", 1200, 840, 1095, 285);
    makeStatusLook(txtVersion);
    txtVersion->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label2 = makeLabel(Frame2, "Label2", "Gangs", 120, 1440, 855, 255);
    lstGangs = placeControl(new QListView(Frame2), "lstGangs", 1080, 1320, 1215, 450);
    // A game may hold a million gangs: one model filled once, every row the same size.
    m_gangs = new LineListModel(lstGangs);
    lstGangs->setModel(m_gangs);
    m_gangs->shownIn(lstGangs);
    lstGangs->setUniformItemSizes(true);
    lstGangs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fitWholeRows(lstGangs, m_gangs);
    Label4 = makeLabel(Frame2, "Label4", "Lottery Numbers", 120, 2040, 735, 375);
    txtLottery = makeTextBox(Frame2, "txtLottery", 1080, 2040, 1215, 375);
    txtLottery->setAlignment(Qt::AlignCenter);
    for (QLabel* label : {Label1, Label3, Label2, Label4})
        wrapFromTop(label);
    // A screen reader names each status box by its own label, not by the frame around it.
    Label1->setBuddy(txtMaintenance);
    Label3->setBuddy(txtVersion);
    Label2->setBuddy(lstGangs);
    Label4->setBuddy(txtLottery);
    // A list takes no name from its buddy.
    lstGangs->setAccessibleName(Label2->text());
    txtAge->setAccessibleName(Check3->text());

    const QList<QWidget*> focusOrder = {
        Check1,   Check2,    cmdClose,  Check3,   txtAge,   txtMaintenance, lstGangs,   txtVersion,
        Command1, cmdDrinks, cmdLevels, Command2, Command3, Command4,       txtLottery, Command5};
    for (qsizetype i = 1; i < focusOrder.size(); ++i)
        setTabOrder(focusOrder[i - 1], focusOrder[i]);
    Check1->setFocus();
    finishLook(this);

    // Escape presses "A&rmor", the window's cancel button.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, Command2, &QPushButton::click);
    // The history of the game's files has no button of its own on this window.
    auto* history = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_H), this);
    connect(history, &QShortcut::activated, this, [this] { m_history.show(); });

    connect(Command1, &QPushButton::clicked, this, [this] { m_defaults.show(); });
    connect(cmdDrinks, &QPushButton::clicked, this, [this] { m_drinks.show(); });
    connect(cmdLevels, &QPushButton::clicked, this, [this] { m_levels.show(); });
    connect(Command2, &QPushButton::clicked, this, [this] { m_armor.show(); });
    connect(Command4, &QPushButton::clicked, this, [this] { m_weapon.show(); });
    connect(Command5, &QPushButton::clicked, this, [this] { m_monster.show(); });
    connect(Command3, &QPushButton::clicked, this, &frmMain::Command3_click);
    connect(cmdClose, &QPushButton::clicked, this, &frmMain::cmdClose_click);

    // A step that sets these controls runs their steps as the operator's action would.
    connect(Check1, &QCheckBox::toggled, this, &frmMain::Check1_click);
    connect(Check2, &QCheckBox::toggled, this, &frmMain::Check2_click);
    connect(txtAge, &QLineEdit::textChanged, this, &frmMain::txtAge_changed);
    Check3->installEventFilter(this);
    // Each time the operator comes back to the age box, a refused write is told again.
    connect(txtAge, &TextBox::gotFocus, this, [this](Qt::FocusReason reason) {
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_ageFailureTold = false;
    });
}

frmMain::~frmMain() = default;

void frmMain::formLoad() {
    const DataFolder::Step step(m_folder);
    std::vector<FileError> unreadable;
    if (m_options.isOn(OptionFlag::AutoHighScore))
        Check1->setChecked(true);
    if (m_options.isOn(OptionFlag::NoBoink))
        Check2->setChecked(true);

    if (const AgeFile::Read age = m_age.read(); age.present) {
        // The game may apply an age this user cannot read: the option shows as on, and the
        // box stays empty so that nothing overwrites the file unasked.
        if (age.problem)
            unreadable.push_back(*age.problem);
        else
            txtAge->setBytes(age.age);
        Check3->setChecked(true);
    }

    GameStatus status = GameStatus::read(m_folder);
    unreadable.insert(unreadable.end(), status.problems.begin(), status.problems.end());
    StatusWording shown = std::move(status).wording();
    txtMaintenance->setBytes(shown.maintenance);
    txtLottery->setBytes(shown.lottery);
    txtVersion->setBytes(shown.version);
    m_gangs->setLines(std::move(shown.gangs));

    tellOperator(this, unreadable);
}

void frmMain::Command3_click() {
    if (showAbout(this, m_folder))
        m_history.show();
}

void frmMain::Check1_click() {
    switchFlag(Check1, OptionFlag::AutoHighScore);
}

void frmMain::Check2_click() {
    switchFlag(Check2, OptionFlag::NoBoink);
}

void frmMain::switchFlag(QCheckBox* box, OptionFlag flag) {
    const DataFolder::Step step(m_folder);
    const FileStatus failed = m_options.set(flag, box->isChecked());
    if (!failed)
        return;
    tellOperator(this, QStringList{describe(*failed),
                                   QStringLiteral("The option stays as the folder holds it.")}
                           .join(QLatin1Char('\n')));
    // The box shows what the game will see; setting it back is no new choice to write.
    const QSignalBlocker quiet(box);
    box->setChecked(m_options.isOn(flag));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Check3 && event->type() == QEvent::FocusIn)
        Check3_gotFocus(static_cast<QFocusEvent*>(event)->reason());
    // The prompt's answer decides the box, as it does after Tab: the click that moved the
    // focus onto the box and so opened the prompt does not toggle the box as well.
    if (watched == Check3 && event->type() == QEvent::MouseButtonRelease && m_clickOpenedPrompt) {
        m_clickOpenedPrompt = false;
        Check3->setDown(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmMain::Check3_gotFocus(Qt::FocusReason reason) {
    // The focus coming back when the window is activated again (as when the prompt closes)
    // or when a popup closes is not the operator moving onto the box.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_asking)
        return;
    m_asking = true;
    m_clickOpenedPrompt = reason == Qt::MouseFocusReason;
    // The prompt runs its own event loop; it opens once the focus change has finished.
    QMetaObject::invokeMethod(this, &frmMain::askMinimumAge, Qt::QueuedConnection);
}

void frmMain::askMinimumAge() {
    QInputDialog prompt(this);
    prompt.setWindowTitle(QStringLiteral("Minimum Age Input"));
    // Wide enough for its title beside the title bar's icon and buttons, in a bold title font.
    QFont titleFont = prompt.font();
    titleFont.setBold(true);
    prompt.setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(prompt.windowTitle()) +
                           8 * QFontMetrics(titleFont).height());
    prompt.setLabelText(QStringLiteral("Enter the minimum age, 0 for none"));
    prompt.setTextValue(QStringLiteral("18"));
    // The age file holds the game's code page: a character it cannot hold is refused as typed.
    if (auto* field = prompt.findChild<QLineEdit*>())
        field->setValidator(new CodePageValidator(field));
    const bool accepted = askOperator(prompt) == QDialog::Accepted;
    m_asking = false;
    // A release of that click that comes only now finds the box no longer pressed.
    m_clickOpenedPrompt = false;
    Check3->setDown(false);
    // Back to this window, as the window manager would do; the focus returns to Check3 as
    // the window's own activation, which asks nothing.
    activateWindow();
    const DataFolder::Step step(m_folder);
    const std::string bytes =
        accepted ? fromDisplay(prompt.textValue()).value_or(std::string()) : std::string();

    m_ageFailureTold = false;
    writeAgeFile(GameFiles::age, bytes);
    txtAge->setBytes(bytes);
    txtAge->show();
    if (AgeFile::meansNoMinimum(bytes)) {
        if (const FileStatus failed = m_age.remove()) {
            tellOperator(this, describe(*failed));
            syncCheck3();
            return;
        }
        Check3->setChecked(false);
        txtAge->hide();
    }
}

void frmMain::txtAge_changed() {
    writeAgeFile(GameFiles::ageFromTheBox, txtAge->bytes());
}

void frmMain::writeAgeFile(const char* newName, const std::string& text) {
    const FileStatus failed = m_age.write(text, newName);
    if (!failed) {
        m_ageFailureTold = false;
        return;
    }
    // Every key typed into the box tries again; the operator hears of it once.
    if (!m_ageFailureTold) {
        m_ageFailureTold = true;
        tellOperator(
            this,
            QStringList{describe(*failed), QStringLiteral("The minimum age was not saved.")}.join(
                QLatin1Char('\n')));
    }
    syncCheck3();
}

void frmMain::syncCheck3() {
    Check3->setChecked(m_age.isPresent());
}

// The editor windows holding edits that their files do not, by their titles.
QStringList frmMain::unsavedWindows() const {
    QStringList titles;
    const QWidget* const windows[] = {m_defaults.window(),    m_levels.window(), m_drinks.window(),
                                      m_mixedDrinks.window(), m_armor.window(),  m_weapon.window(),
                                      m_monster.window()};
    for (const QWidget* window : windows)
        if (window && window->isWindowModified())
            titles << plainTitle(window);
    return titles;
}

// Ending the program discards what the editor windows hold unsaved; the operator is asked
// once, naming them, and with nothing unsaved the program ends at once.
bool frmMain::mayEnd() {
    const QStringList unsaved = unsavedWindows();
    if (unsaved.isEmpty())
        return true;
    const QString text =
        (unsaved.size() == 1 ? QStringLiteral("The window \"%1\" holds edits that are not saved.")
                             : QStringLiteral("The windows \"%1\" hold edits that are not saved."))
            .arg(unsaved.join(QStringLiteral("\", \""))) +
        QStringLiteral("\nClose the program and discard them?");
    enum Answer { Discard, Cancel };
    return askOperator(this, {QStringLiteral("UnsavedEditsQuestion"),
                              text,
                              {QStringLiteral("&Discard"), QStringLiteral("Cancel")},
                              Cancel}) == Discard;
}

void frmMain::cmdClose_click() {
    if (!mayEnd())
        return;
    m_quitting = true;
    QApplication::quit();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The frame's close box ends the program as "&Close" does, editor windows and all.
    if (!m_quitting && !mayEnd()) {
        event->ignore();
        return;
    }
    event->accept();
    if (!m_quitting) {
        m_quitting = true;
        QApplication::quit();
    }
}
