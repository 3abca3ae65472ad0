/*
 * Tests for the main window, frmMain. The fixture opens it on a temporary folder and inherits
 * MessageRecorder, so `messages` collects what the window tells the operator. The tests cover what
 * formLoad reads from the flag and status files, the flag files the check boxes create and delete,
 * the age file written on every change, and the age prompt. That prompt is raised when Check3
 * gains the focus and is answered by PromptAnswerer through QuestionAnswerer. Other tests cover
 * the focus order, editor buttons that each show one non-modal window, errors for unreadable or
 * unwritable files, the About text, and whole texts for cut-off boxes and gang rows. Prompts run
 * from queued calls, so the tests drain the event queue and wait for the window to be active again
 * before checking.
 */
#include "propedit/Messages.h"
#include "propedit/TextBox.h"
#include "propedit/frmArmor.h"
#include "propedit/frmDrinks.h"
#include "propedit/frmMain.h"
#include "propedit/frmMixedDrinks.h"
#include "propedit/frmMonster.h"
#include "propedit/frmWeapon.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text of every row of a list, as the list shows it.
QStringList rowsOf(const QListView* list) {
    // Reads column 0 of every model row as display text; a list showing "No Gangs" yields that one
    // row.
    QStringList rows;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        rows << list->model()->index(row, 0).data().toString();
    return rows;
}

// Answers the age prompt whenever one is asked: types the answer and presses Enter, or
// presses Escape when there is no answer. Records what the prompt showed.
class PromptAnswerer final {
public:
    // m_answer is declared before m_answerer, so the answer is in place before the
    // QuestionAnswerer that calls respond is constructed.
    explicit PromptAnswerer(std::optional<QString> answer)
        : m_answer(std::move(answer)), m_answerer([this](QDialog& box) { respond(box); }) {}

    // prompts counts every dialog answered; title, label and offered keep what the most recent
    // prompt showed.
    int prompts = 0;
    QString title;
    QString label;
    QString offered;

private:
    // ASSERT_TRUE returns from this void function at once, so a dialog other than a QInputDialog
    // is neither counted nor answered.
    void respond(QDialog& box) {
        auto* dialog = qobject_cast<QInputDialog*>(&box);
        ASSERT_TRUE(dialog) << "a question other than the age prompt";
        ++prompts;
        title = dialog->windowTitle();
        label = dialog->labelText();
        // offered is read before the field is cleared, so it is the text the prompt started with.
        offered = dialog->textValue();
        auto* field = dialog->findChild<QLineEdit*>();
        if (m_answer) {
            // Selecting all and pressing Backspace clears the offered text first. An empty answer
            // therefore submits an empty field with Return, which differs from cancelling.
            field->selectAll();
            QTest::keyClick(field, Qt::Key_Backspace);
            // Key events carry any character, also those no keyboard map of QTest knows.
            for (const QChar typed : *m_answer) {
                // A key event with key code 0 and the character as its text.
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
                QApplication::sendEvent(field, &press);
            }
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            // No answer means Escape, which cancels the prompt.
            QTest::keyClick(field, Qt::Key_Escape);
        }
    }

    std::optional<QString> m_answer;
    QuestionAnswerer m_answerer;
};

// Returns the first visible top-level widget of type W, or null if none is shown.
template <class W> W* shownWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<W*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// Counts top-level widgets of type W that carry WA_DeleteOnClose, shown or hidden; two presses of
// one button must still give 1.
template <class W> int loadedWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<W*>(widget) && widget->testAttribute(Qt::WA_DeleteOnClose))
            ++count;
    return count;
}

// MessageRecorder is a protected base, so `messages` is reachable directly from every test.
class MainWindowTest : public ::testing::Test, protected MessageRecorder {
protected:
    void TearDown() override {
        // Destroying the main window first is what takes the editor windows it opened with it.
        window.reset();
        // Editor windows opened by a test are gone with the main window; let Qt finish.
        QApplication::processEvents();
    }

    // Assigning a new window releases any earlier one, so a test may call open() repeatedly in a
    // loop, as the cancelled-prompt test does. The EXPECT on activation lets the test continue
    // even if activation times out.
    frmMain& open() {
        window = loadedWindow<frmMain>(DataFolder(folder.path(), runBackups()));
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    // EXPECT rather than ASSERT: a missing child is reported but null is returned, and the
    // caller's use of it then fails.
    template <class T> T* child(const char* name) const {
        T* found = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QCheckBox* check(const char* name) const { return child<QCheckBox>(name); }
    TextBox* box(const char* name) const { return child<TextBox>(name); }
    QStringList gangs() const { return rowsOf(child<QListView>("lstGangs")); }
    // Empty when no widget has the focus.
    QString focused() const {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }

    // Runs what the window has queued: a prompt opens and the answerer answers it inside.
    static void runQueuedCalls() {
        // Posted events are delivered before processEvents so that a prompt queued by a focus
        // change opens within this call.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // After a prompt: waits until it has closed and the window is active again with a focus.
    bool backInTheWindow() const {
        // Polls for up to 5000 ms until no modal dialog remains, the main window is active and
        // some widget has the focus.
        return QTest::qWaitFor(
            [this] {
                return QApplication::activeModalWidget() == nullptr && window->isActiveWindow() &&
                       QApplication::focusWidget() != nullptr;
            },
            5000);
    }
    // Lets a focus change finish: the prompt it may have queued is asked and answered, and
    // the window has the focus back.
    bool settled() const {
        runQueuedCalls();
        return backInTheWindow();
    }

    // folder outlives the window: members are destroyed in reverse order, and TearDown resets the
    // window earlier still.
    TempFolder folder;
    std::unique_ptr<frmMain> window;
};

TEST_F(MainWindowTest, OpensWithItsCaptionIconAndCheck1Focused) {
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Kelvarn Editor"));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_EQ(focused(), QStringLiteral("Check1"));
    EXPECT_EQ(window->size(), QSize(543, 425));
    EXPECT_EQ(child<QPushButton>("Command2")->text(), QStringLiteral("A&rmor"));
    EXPECT_EQ(child<QPushButton>("Command2")->geometry(), QRect(32, 192, 81, 33));
}

TEST_F(MainWindowTest, StartsWithNoFilesAndCreatesNone) {
    PromptAnswerer answerer{std::nullopt};
    open();
    runQueuedCalls();
    EXPECT_EQ(answerer.prompts, 0);
    EXPECT_FALSE(check("Check1")->isChecked());
    EXPECT_FALSE(check("Check2")->isChecked());
    EXPECT_FALSE(check("Check3")->isChecked());
    EXPECT_EQ(box("txtAge")->text(), QString());
    EXPECT_TRUE(box("txtAge")->isVisible());
    EXPECT_EQ(box("txtMaintenance")->text(), QStringLiteral("Never"));
    EXPECT_EQ(box("txtVersion")->text(), QStringLiteral("?????"));
    EXPECT_EQ(box("txtLottery")->text(), QStringLiteral("NONE"));
    EXPECT_EQ(gangs(), QStringList{QStringLiteral("No Gangs")});
    EXPECT_TRUE(folder.entries().isEmpty())
        << folder.entries().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(messages.isEmpty());
}

// filesAfter lists only the files whose bytes are checked after loading; files not named there are
// not compared.
struct LoadCase {
    const char* name;
    std::map<std::string, std::string> files;
    bool autoOn, noBoink, ageOn;
    QString age, maintenance, version, lottery;
    QStringList gangs;
    std::map<std::string, std::string> filesAfter; // files that must hold these bytes
};

TEST_F(MainWindowTest, LoadStepFillsTheWindowFromTheFiles) {
    // For example, "  21 ,more text" loads as 21, and Age.dat is rewritten as "21\r\n" without its
    // second line. A six-number lottery file shows its first five numbers, each after one space,
    // as " 3 17 22 5 40"; a two-number file gives " 3 17". The flag files Auto.On and NoBoink.dat
    // are checked and emptied.
    const LoadCase cases[] = {
        {"flag files are rewritten empty",
         {{"Auto.On", "left by the game"}, {"NoBoink.dat", "x\r\n"}},
         true,
         true,
         false,
         QString(),
         QStringLiteral("Never"),
         QStringLiteral("?????"),
         QStringLiteral("NONE"),
         {QStringLiteral("No Gangs")},
         {{"Auto.On", ""}, {"NoBoink.dat", ""}}},
        {"age file keeps its first field only",
         {{"Age.dat", "  21 ,more text\r\nsecond line\r\n"}},
         false,
         false,
         true,
         QStringLiteral("21"),
         QStringLiteral("Never"),
         QStringLiteral("?????"),
         QStringLiteral("NONE"),
         {QStringLiteral("No Gangs")},
         {{"Age.dat", "21\r\n"}}},
        {"age file under another case is the same file",
         {{"AGE.DAT", "16\r\n"}},
         false,
         false,
         true,
         QStringLiteral("16"),
         QStringLiteral("Never"),
         QStringLiteral("?????"),
         QStringLiteral("NONE"),
         {QStringLiteral("No Gangs")},
         {{"AGE.DAT", "16\r\n"}}},
        {"empty age line",
         {{"Age.dat", "\r\n"}},
         false,
         false,
         true,
         QString(),
         QStringLiteral("Never"),
         QStringLiteral("?????"),
         QStringLiteral("NONE"),
         {QStringLiteral("No Gangs")},
         {{"Age.dat", "\r\n"}}},
        {"status files",
         {{"Maint.dat", "Sun 03/14/1999 04:00\r\nnot read\r\n"},
          {"Winning.Lotto", crlfLines({"3", "17", "22", "5", "40", "99"})},
          {"Version.dat", "2.31b\r\n"},
          {"gangs.DAT", crlfLines({"Iron Fists", "The Gravediggers", "Moonrakers"})}},
         false,
         false,
         false,
         QString(),
         QStringLiteral("Sun 03/14/1999 04:00"),
         QStringLiteral("2.31b"),
         QStringLiteral(" 3 17 22 5 40"),
         {QStringLiteral("Iron Fists"), QStringLiteral("The Gravediggers"),
          QStringLiteral("Moonrakers")},
         {}},
        {"empty gang file, short lottery file, bytes beyond ASCII",
         {{"Gangs.dat", ""},
          {"Winning.Lotto", "3\r\n17"},
          {"Maint.dat", "d\xE9j\xE0 vu\r\n"},
          {"Version.dat", ""}},
         false,
         false,
         false,
         QString(),
         QString::fromUtf8("d\u00e9j\u00e0 vu"),
         QString(),
         QStringLiteral(" 3 17"),
         {},
         {}},
    };
    // Each case gets its own folder and a frmMain on the stack that is never shown, so no focus
    // change can raise the age prompt.
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        for (const auto& [name, bytes] : c.files)
            caseFolder.write(name, bytes);
        frmMain main(DataFolder(caseFolder.path(), runBackups()));
        // formLoad is called directly rather than through show().
        main.formLoad();
        const auto find = [&](const char* name) {
            return main.findChild<QWidget*>(QLatin1String(name));
        };
        EXPECT_EQ(qobject_cast<QCheckBox*>(find("Check1"))->isChecked(), c.autoOn);
        EXPECT_EQ(qobject_cast<QCheckBox*>(find("Check2"))->isChecked(), c.noBoink);
        EXPECT_EQ(qobject_cast<QCheckBox*>(find("Check3"))->isChecked(), c.ageOn);
        EXPECT_EQ(qobject_cast<TextBox*>(find("txtAge"))->text(), c.age);
        EXPECT_EQ(qobject_cast<TextBox*>(find("txtMaintenance"))->text(), c.maintenance);
        EXPECT_EQ(qobject_cast<TextBox*>(find("txtVersion"))->text(), c.version);
        EXPECT_EQ(qobject_cast<TextBox*>(find("txtLottery"))->text(), c.lottery);
        EXPECT_EQ(rowsOf(qobject_cast<QListView*>(find("lstGangs"))), c.gangs);
        for (const auto& [name, bytes] : c.filesAfter)
            EXPECT_EQ(caseFolder.read(name), bytes) << name;
        // The folder must hold exactly the files the case wrote, so loading creates none; for
        // example, no Age.dat appears when there was none.
        EXPECT_EQ(caseFolder.entries().size(), static_cast<qsizetype>(c.files.size()));
    }
    EXPECT_TRUE(messages.isEmpty());
}

// Root reads every file whatever its mode; while this lives the process acts as nobody,
// as the operator's own user does when the game's user owns the files.
class ActingAsNobody final {
public:
    // Only an effective root switches, and the destructor restores root only in that case. A
    // process not run as root keeps its user.
    ActingAsNobody() : m_wasRoot(::geteuid() == 0) {
        if (m_wasRoot) {
            EXPECT_EQ(::seteuid(65534), 0);
        }
    }
    ~ActingAsNobody() {
        if (m_wasRoot) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    // Copying is deleted so that the restore in the destructor runs once.
    ActingAsNobody(const ActingAsNobody&) = delete;
    ActingAsNobody& operator=(const ActingAsNobody&) = delete;

private:
    bool m_wasRoot;
};

// The five status files that the unreadable-file tests replace.
const char* const statusFiles[] = {"Age.dat", "Maint.dat", "Winning.Lotto", "Version.dat",
                                   "Gangs.dat"};

// A present file that cannot be read is no absent file: the window names each in one message
// before it shows, the age option shows as on (the game may apply it) and the status boxes
// stay empty. Nothing is written over them.
struct UnreadableCase {
    const char* name;
    std::function<void(const TempFolder&, const char* file)> lay;
    const char* reason;
    // Mode 0 stops only other users, because root reads every file whatever its mode.
    bool asNobody; // only another user than root meets the file's mode
};

class UnreadableStatusFiles : public MainWindowTest,
                              public testing::WithParamInterface<UnreadableCase> {};

// Skipped where /proc/self/mem does not exist, because one case links the status files to it.
TEST_P(UnreadableStatusFiles, AreNamedInOneMessageAndLeftAsTheyAre) {
    if (!QFile::exists(QStringLiteral("/proc/self/mem")))
        GTEST_SKIP() << "needs /proc/self/mem";
    for (const char* name : statusFiles)
        GetParam().lay(folder, name);
    // Nobody may look into the folder, not into its files.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    if (GetParam().asNobody) {
        // The effective user is switched only while the window opens and loads, then switched back
        // when the block ends.
        ActingAsNobody nobody;
        open();
    } else {
        open();
    }
    // All five failures arrive in one message of five lines, each of the form path, ": cannot be
    // read (", the system reason, and ")".
    ASSERT_EQ(messages.size(), 1);
    const QStringList lines = messages[0].split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5) << messages[0].toStdString();
    for (const char* name : statusFiles)
        EXPECT_TRUE(lines.contains(folder.pathOf(name) + QStringLiteral(": cannot be read (") +
                                   QLatin1String(GetParam().reason) + QLatin1Char(')')))
            << name << " in " << messages[0].toStdString();
    // Age.dat exists even though it cannot be read, so Check3 shows as on, while the age box stays
    // empty.
    EXPECT_TRUE(check("Check3")->isChecked());
    EXPECT_EQ(box("txtAge")->text(), QString());
    EXPECT_EQ(box("txtMaintenance")->text(), QString());
    EXPECT_EQ(box("txtVersion")->text(), QString());
    EXPECT_EQ(box("txtLottery")->text(), QString());
    EXPECT_EQ(gangs(), QStringList());
    QFileInfo age(folder.pathOf("Age.dat"));
    // Nothing was written over the age file: the link still points at its target, or the file
    // still holds " 21\r\n".
    EXPECT_TRUE(age.isSymLink() ? age.symLinkTarget() == QStringLiteral("/proc/self/mem")
                                : folder.read("Age.dat") == " 21\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, UnreadableStatusFiles,
    testing::Values(
        UnreadableCase{"ModeZero",
                       [](const TempFolder& f, const char* name) {
                           // The file has content, and mode 0 denies reading it to any user but
                           // root.
                           f.write(name, " 21\r\n");
                           ASSERT_EQ(::chmod(QFile::encodeName(f.pathOf(name)).constData(), 0), 0);
                       },
                       "Permission denied", true},
        // An ordinary file to the system, whose reading fails at the first byte.
        UnreadableCase{"FailsAtTheFirstByte",
                       [](const TempFolder& f, const char* name) {
                           // The path is an ordinary name in the folder; reading it fails at
                           // offset 0 with an input/output error, even for root.
                           ASSERT_TRUE(
                               QFile::link(QStringLiteral("/proc/self/mem"), f.pathOf(name)));
                       },
                       "Input/output error", false}),
    [](const testing::TestParamInfo<UnreadableCase>& info) {
        // The case name becomes the suffix of the test's name.
        return std::string(info.param.name);
    });

// The age box's change writes the age file; the load sets the box only once it has closed
// the file it read the age from.
TEST_F(MainWindowTest, LoadClosesTheAgeFileBeforeTheBoxWritesIt) {
    folder.write("Age.dat", "  21 , more\r\n");
    // The window is created but formLoad is not yet run, so the probe below can be connected
    // before the load.
    window = std::make_unique<frmMain>(DataFolder(folder.path(), runBackups()));
    // The canonical path is used because /proc/self/fd link targets are resolved paths.
    const QString age = QFileInfo(folder.pathOf("Age.dat")).canonicalFilePath();
    int writes = 0;
    QStringList openWhileWritten;
    // On every change of the age box, lists the process's open descriptors and records any that
    // still point at the age file.
    QObject::connect(window->findChild<TextBox*>(QStringLiteral("txtAge")), &QLineEdit::textChanged,
                     [&] {
                         ++writes;
                         const QDir fds(QStringLiteral("/proc/self/fd"));
                         for (const QString& fd : fds.entryList(QDir::System | QDir::Files))
                             if (QFile::symLinkTarget(fds.filePath(fd)).startsWith(age))
                                 openWhileWritten << fd;
                     });
    window->formLoad();
    // The load sets the box once, its change writes "21\r\n", and no descriptor to the file was
    // open while it did.
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(openWhileWritten, QStringList());
    EXPECT_EQ(folder.read("Age.dat"), "21\r\n");
    EXPECT_TRUE(messages.isEmpty());
}

// A game may hold thousands of gangs, some named longer than the list is wide: the list
// shows whole rows down to the last gang, and the whole name as each row's tooltip.
TEST_F(MainWindowTest, GangListShowsWholeRowsDownToTheLastGang) {
    // Just under 50000 short names, then one long last name that is wider than the list.
    const std::string lastGang = "The Last And Longest Gang Of The Whole Game";
    std::vector<std::string> names;
    for (int k = 1; k < 50000; ++k)
        names.push_back("Gang " + std::to_string(k));
    names.push_back(lastGang);
    folder.write("Gangs.dat", crlfLines(names));
    open();
    auto* list = child<QListView>("lstGangs");
    ASSERT_EQ(list->model()->rowCount(), 50000);

    list->setFocus();
    // End moves the current index to row 49999.
    QTest::keyClick(list, Qt::Key_End);
    const QModelIndex last = list->model()->index(49999, 0);
    ASSERT_EQ(list->currentIndex(), last);
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    const QRect inside = list->viewport()->rect();
    EXPECT_TRUE(inside.contains(list->visualRect(last)));
    // Every point down the middle of the viewport must hit a row that lies wholly inside it, so no
    // half-drawn row shows at the top or bottom.
    for (int y = 0; y < inside.height(); ++y) {
        const QModelIndex shown = list->indexAt(QPoint(inside.width() / 2, y));
        ASSERT_TRUE(shown.isValid()) << "nothing drawn at y " << y;
        EXPECT_TRUE(inside.contains(list->visualRect(shown)))
            << "row " << shown.row() << " cut at y " << y;
    }
    EXPECT_EQ(last.data().toString(), QString::fromStdString(lastGang));

    const QPoint middle = list->visualRect(last).center();
    // A ToolTip help event is sent to the viewport at the centre of the last row, as a hover
    // would.
    QHelpEvent tip(QEvent::ToolTip, middle, list->viewport()->mapToGlobal(middle));
    QApplication::sendEvent(list->viewport(), &tip);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(QToolTip::text(), QString::fromStdString(lastGang));
    QToolTip::hideText();
}

// Auto.On exists, so Check1 starts checked. Space unchecks it and deletes the file, and a second
// Space creates it again empty. Check2 does the same with NoBoink.dat by mouse.
TEST_F(MainWindowTest, CheckBoxesCreateAndDeleteTheirFlagFiles) {
    folder.write("Auto.On", "");
    open();
    QCheckBox* autoHighScore = check("Check1");
    QTest::keyClick(autoHighScore, Qt::Key_Space);
    EXPECT_FALSE(autoHighScore->isChecked());
    EXPECT_FALSE(folder.exists("Auto.On"));
    QTest::keyClick(autoHighScore, Qt::Key_Space);
    EXPECT_EQ(folder.read("Auto.On"), std::string());

    QCheckBox* noBoink = check("Check2");
    QTest::mouseClick(noBoink, Qt::LeftButton);
    EXPECT_EQ(folder.read("NoBoink.dat"), std::string());
    QTest::mouseClick(noBoink, Qt::LeftButton);
    EXPECT_FALSE(folder.exists("NoBoink.dat"));
    EXPECT_TRUE(messages.isEmpty());
}

// Each keystroke writes the whole box text followed by a CRLF.
TEST_F(MainWindowTest, TypingIntoTheAgeBoxWritesEveryChange) {
    open();
    TextBox* age = box("txtAge");
    age->setFocus();
    QTest::keyClick(age, Qt::Key_2);
    EXPECT_EQ(folder.read("Age.Dat"), "2\r\n");
    QTest::keyClick(age, Qt::Key_1);
    EXPECT_EQ(folder.read("Age.Dat"), "21\r\n");
    QTest::keyClick(age, Qt::Key_Backspace);
    QTest::keyClick(age, Qt::Key_Backspace);
    // Clearing the box leaves an age file with one empty line; the check box is not touched.
    EXPECT_EQ(folder.read("Age.Dat"), "\r\n");
    EXPECT_FALSE(check("Check3")->isChecked());
    // Runs queued calls to show that typing queued neither a prompt nor a message.
    runQueuedCalls();
    EXPECT_TRUE(messages.isEmpty());
}

// Tab from Check1 runs through every control in this order and wraps back to Check1. Arriving at
// Check3 raises the age prompt exactly once, and its answer "18" is written.
TEST_F(MainWindowTest, FocusOrderRunsThroughEveryControlAndPromptsOnceAtCheck3) {
    open();
    PromptAnswerer answerer{QStringLiteral("18")};
    const char* const order[] = {"Check2",         "cmdClose",   "Check3",     "txtAge",
                                 "txtMaintenance", "lstGangs",   "txtVersion", "Command1",
                                 "cmdDrinks",      "cmdLevels",  "Command2",   "Command3",
                                 "Command4",       "txtLottery", "Command5",   "Check1"};
    EXPECT_EQ(focused(), QStringLiteral("Check1"));
    for (const char* next : order) {
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "before " << next;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // After each Tab, settled lets a queued prompt open and be answered, and waits for the
        // focus to return before the next Tab.
        ASSERT_TRUE(settled()) << "after the Tab onto " << next;
        EXPECT_EQ(focused(), QLatin1String(next));
    }
    EXPECT_EQ(answerer.prompts, 1);
    EXPECT_EQ(folder.read("Age.dat"), "18\r\n");
}

// From cmdClose, Tab lands on Check3. Without an age file the prompt offers "18". The answer "21"
// is written and shown, and Check3 stays unchecked.
TEST_F(MainWindowTest, AgePromptAnsweredWithAnAgeWritesItAndLeavesCheck3Alone) {
    open();
    PromptAnswerer answerer{QStringLiteral("21")};
    child<QPushButton>("cmdClose")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.prompts == 1; }, 3000));
    ASSERT_TRUE(backInTheWindow());
    EXPECT_EQ(answerer.title, QStringLiteral("Minimum Age Input"));
    EXPECT_EQ(answerer.label, QStringLiteral("Enter the minimum age, 0 for none"));
    EXPECT_EQ(answerer.offered, QStringLiteral("18"));
    EXPECT_EQ(folder.read("Age.dat"), "21\r\n");
    EXPECT_EQ(box("txtAge")->text(), QStringLiteral("21"));
    EXPECT_TRUE(box("txtAge")->isVisible());
    EXPECT_FALSE(check("Check3")->isChecked());
    // The focus came back to Check3 when the prompt closed: that raised no second prompt.
    EXPECT_EQ(focused(), QStringLiteral("Check3"));
    EXPECT_EQ(answerer.prompts, 1);
    EXPECT_TRUE(messages.isEmpty());
}

// Of the three characters after "2", the one at U+0416 is refused, and U+00BD is written as the
// single byte 0xBD. The box shows the two characters kept.
TEST_F(MainWindowTest, AgePromptRefusesCharactersTheAgeFileCannotHold) {
    open();
    PromptAnswerer answerer{QStringLiteral("2\u0416\u00bd1")};
    child<QPushButton>("cmdClose")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.prompts == 1; }, 3000));
    ASSERT_TRUE(backInTheWindow());
    EXPECT_EQ(folder.read("Age.dat"), "2\xbd"
                                      "1\r\n");
    EXPECT_EQ(box("txtAge")->text(), QStringLiteral("2\u00bd1"));
}

// Escape, "0" and an empty answer each remove the age file, uncheck Check3 and hide the age box.
// Each round writes Age.dat again and reopens the window.
TEST_F(MainWindowTest, AgePromptCancelledOrZeroRemovesTheAgeFile) {
    const std::optional<QString> answers[] = {std::nullopt, QStringLiteral("0"), QString()};
    for (const std::optional<QString>& answer : answers) {
        SCOPED_TRACE(answer ? answer->toStdString() : "Cancel");
        folder.write("Age.dat", "18\r\n");
        open();
        ASSERT_TRUE(check("Check3")->isChecked());
        PromptAnswerer answerer{answer};
        child<QPushButton>("cmdClose")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.prompts == 1; }, 3000));
        ASSERT_TRUE(backInTheWindow());
        EXPECT_FALSE(folder.exists("Age.dat"));
        EXPECT_TRUE(folder.entries().isEmpty());
        EXPECT_FALSE(check("Check3")->isChecked());
        EXPECT_FALSE(box("txtAge")->isVisible());
        EXPECT_EQ(answerer.prompts, 1);
    }
}

// " 0" with its leading space is not taken as zero: it is written as typed, and Check3 stays
// checked. Backtab from the age box reaches Check3.
TEST_F(MainWindowTest, AgePromptKeepsAnAgeThatIsNotExactlyZero) {
    folder.write("Age.dat", "18\r\n");
    open();
    PromptAnswerer answerer{QStringLiteral(" 0")};
    child<TextBox>("txtAge")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.prompts == 1; }, 3000));
    ASSERT_TRUE(backInTheWindow());
    EXPECT_EQ(folder.read("Age.dat"), " 0\r\n");
    EXPECT_TRUE(check("Check3")->isChecked());
    EXPECT_TRUE(box("txtAge")->isVisible());
}

// A click raises the prompt. Later, when the window is reactivated, the focus returns to Check3
// without a second prompt.
TEST_F(MainWindowTest, AgePromptComesWithAClickButNotWithTheWindowComingBack) {
    open();
    PromptAnswerer answerer{QStringLiteral("25")};
    QTest::mouseClick(check("Check3"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.prompts == 1; }, 3000));
    ASSERT_TRUE(backInTheWindow());
    EXPECT_EQ(folder.read("Age.dat"), "25\r\n");
    ASSERT_EQ(focused(), QStringLiteral("Check3"));

    // Another window takes the activation and gives it back: Check3 gets the focus again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ASSERT_TRUE(settled());
    EXPECT_EQ(focused(), QStringLiteral("Check3"));
    EXPECT_EQ(answerer.prompts, 1);
}

// A click onto "Age Minimum" opens the prompt; the answer decides the box as it does after
// Tab, and the click does not toggle it afterwards.
struct ClickCase {
    const char* name;
    bool ageFileBefore;
    std::optional<QString> answer;
    bool checkedAfter;
    std::optional<std::string> ageFileAfter;
};

class AgeMinimumClick : public MainWindowTest, public testing::WithParamInterface<ClickCase> {};

// The click's own toggle is undone, so the answer alone decides the box.
TEST_P(AgeMinimumClick, TheAnswerDecidesTheBox) {
    const ClickCase& c = GetParam();
    if (c.ageFileBefore)
        folder.write("Age.dat", "21\r\n");
    open();
    ASSERT_EQ(check("Check3")->isChecked(), c.ageFileBefore);
    PromptAnswerer answerer{c.answer};
    QTest::mouseClick(check("Check3"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.prompts == 1; }, 3000));
    ASSERT_TRUE(settled());
    EXPECT_EQ(check("Check3")->isChecked(), c.checkedAfter);
    // The button must not be left pressed after the modal prompt took the mouse release.
    EXPECT_FALSE(check("Check3")->isDown());
    EXPECT_EQ(folder.read("Age.dat"), c.ageFileAfter);
    EXPECT_TRUE(messages.isEmpty());

    // The next click on the box, which has the focus already, toggles it as any click does.
    QTest::mouseClick(check("Check3"), Qt::LeftButton);
    EXPECT_EQ(check("Check3")->isChecked(), !c.checkedAfter);
    EXPECT_EQ(answerer.prompts, 1);
}

// CheckedAnswered18 stays checked and UncheckedAnswered18 stays unchecked; both write "18\r\n".
// Cancelling or answering "0" unchecks the box and leaves no age file.
INSTANTIATE_TEST_SUITE_P(
    Answers, AgeMinimumClick,
    testing::Values(ClickCase{"CheckedAnswered18", true, QStringLiteral("18"), true, "18\r\n"},
                    ClickCase{"UncheckedAnswered18", false, QStringLiteral("18"), false, "18\r\n"},
                    ClickCase{"CheckedCancelled", true, std::nullopt, false, std::nullopt},
                    ClickCase{"CheckedAnsweredZero", true, QStringLiteral("0"), false,
                              std::nullopt}),
    [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

// Escape in the age box shows the armor editor. Fifty-two lines are written so that the armor
// editor loads without a message.
TEST_F(MainWindowTest, EscapeShowsTheArmorEditor) {
    folder.write("Armor.dat", crlfLines(std::vector<std::string>(52, "x")));
    open();
    child<TextBox>("txtAge")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_NE(shownWindow<frmArmor>(), nullptr);
    runQueuedCalls();
    EXPECT_TRUE(messages.isEmpty());
}

// Two clicks give one window and one load, hence one message about the missing Weapon.dat.
TEST_F(MainWindowTest, EditorButtonShowsOneWindowHowEverOftenPressed) {
    open();
    auto* weapon = child<QPushButton>("Command4");
    QTest::mouseClick(weapon, Qt::LeftButton);
    QTest::mouseClick(weapon, Qt::LeftButton);
    EXPECT_EQ(loadedWindows<frmWeapon>(), 1);
    ASSERT_NE(shownWindow<frmWeapon>(), nullptr);
    // One load step, one message about the missing file.
    EXPECT_EQ(messages,
              QStringList{folder.pathOf("Weapon.dat") + QStringLiteral(": file not found")});
    // The main window stays usable beside it.
    EXPECT_FALSE(shownWindow<frmWeapon>()->isModal());
    // The main window still takes keys while the weapon editor is shown.
    QTest::keyClick(check("Check2"), Qt::Key_Space);
    EXPECT_TRUE(folder.exists("NoBoink.dat"));
}

// The mixed drinks window stays shown with its edits after the drink editor is closed. A new drink
// editor brings that same window forward instead of making another.
TEST_F(MainWindowTest, MixedDrinksOutliveTheDrinkEditorsCloseBox) {
    folder.write("Drinks.dat", crlfLines(std::vector<std::string>(16, "Ale")));
    folder.write("Drinks Value.dat", crlfLines(std::vector<std::string>(679, " 0")));
    open();
    QTest::mouseClick(child<QPushButton>("cmdDrinks"), Qt::LeftButton);
    frmDrinks* drinkEditor = shownWindow<frmDrinks>();
    ASSERT_NE(drinkEditor, nullptr);
    QTest::mouseClick(drinkEditor->findChild<QPushButton*>(QStringLiteral("Command1")),
                      Qt::LeftButton);
    frmMixedDrinks* mixed = shownWindow<frmMixedDrinks>();
    ASSERT_NE(mixed, nullptr);
    auto* charm = mixed->findChild<TextBox*>(QStringLiteral("txtMixed(0)"));
    charm->setText(QStringLiteral(" 5"));

    drinkEditor->close();
    // Lets the close, and any deferred deletion it queued, finish before visibility is checked.
    QApplication::processEvents();
    EXPECT_EQ(shownWindow<frmDrinks>(), nullptr);
    ASSERT_EQ(shownWindow<frmMixedDrinks>(), mixed);

    // The drink editor comes back loaded anew and brings the same mixed drink window forward.
    QTest::mouseClick(child<QPushButton>("cmdDrinks"), Qt::LeftButton);
    QTest::mouseClick(shownWindow<frmDrinks>()->findChild<QPushButton*>(QStringLiteral("Command1")),
                      Qt::LeftButton);
    EXPECT_EQ(loadedWindows<frmMixedDrinks>(), 1);
    EXPECT_EQ(shownWindow<frmMixedDrinks>(), mixed);
    EXPECT_EQ(charm->text(), QStringLiteral(" 5"));
    EXPECT_TRUE(messages.isEmpty());
}

// About tells the program and version, the game folder and where its backups go, and the
// licence; it writes nothing.
TEST_F(MainWindowTest, AboutNamesTheGameFolderAndItsBackupsAndWritesNothing) {
    open();
    // Escape closes the About box; the answerer records its title and text.
    QuestionAnswerer answerer([](QDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    QTest::mouseClick(child<QPushButton>("Command3"), Qt::LeftButton);
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_EQ(answerer.titles[0], QStringLiteral("About ") + QApplication::applicationName());
    const QStringList lines = answerer.texts[0].split(QLatin1Char('\n'));
    // The first line must end in a version of three dot-separated numbers.
    EXPECT_TRUE(lines[0].contains(QRegularExpression(QStringLiteral(" [0-9]+\\.[0-9]+\\.[0-9]+$"))))
        << lines[0].toStdString();
    EXPECT_TRUE(lines.contains(folder.path()));
    // "/tmp/a-b" is kept in "tmp-a%2Db": a dash of the folder's name is written %2D.
    const QString folderName = folder.path()
                                   .mid(1)
                                   .replace(QLatin1Char('%'), QStringLiteral("%25"))
                                   .replace(QLatin1Char('-'), QStringLiteral("%2D"))
                                   .replace(QLatin1Char('/'), QLatin1Char('-'));
    // The backup path is built under XDG_STATE_HOME from the escaped folder name.
    EXPECT_TRUE(lines.contains(QFile::decodeName(qgetenv("XDG_STATE_HOME")) +
                               QStringLiteral("/kelvarn/backups/") + folderName))
        << answerer.texts[0].toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Licence: MIT")));
    EXPECT_TRUE(folder.entries().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

// A directory named Auto.On makes Check1 start checked. Unchecking it then cannot remove a file,
// so one message names the path, the box ends unchecked, and the directory stays.
TEST_F(MainWindowTest, FlagFileThatCannotBeWrittenIsToldAndTheBoxFollowsTheFolder) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Auto.On")));
    open();
    QCheckBox* autoHighScore = check("Check1");
    QTest::keyClick(autoHighScore, Qt::Key_Space);
    EXPECT_FALSE(autoHighScore->isChecked());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(folder.pathOf("Auto.On") + QStringLiteral(": ")))
        << messages[0].toStdString();
    EXPECT_TRUE(QFileInfo(folder.pathOf("Auto.On")).isDir());
}

TEST_F(MainWindowTest, AgeBoxThatCannotBeWrittenIsToldOnceAndTheOldFileStays) {
    folder.write("Age.dat", "18\r\n");
    open();
    TextBox* age = box("txtAge");
    age->setFocus();
    age->end(false);
    {
        // FileSizeLimit is in force only inside this block.
        FileSizeLimit full(2);
        // Typing 6 and then 5 makes two changes, yet only one message is expected, and Age.dat
        // keeps "18\r\n".
        QTest::keyClicks(age, QStringLiteral("65"));
    }
    EXPECT_EQ(age->text(), QStringLiteral("1865"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(folder.pathOf("Age.dat") + QStringLiteral(": ")))
        << messages[0].toStdString();
    EXPECT_EQ(folder.read("Age.dat"), "18\r\n");
    EXPECT_TRUE(check("Check3")->isChecked());
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Age.dat")});
}

TEST_F(MainWindowTest, AgePromptThatCannotWriteIsToldOnce) {
    // A directory in place of Age.dat makes the prompt's write fail. The test expects one message
    // and Check3 unchecked.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Age.dat")));
    open();
    PromptAnswerer answerer{QStringLiteral("21")};
    child<QPushButton>("cmdClose")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return answerer.prompts == 1; }, 3000));
    ASSERT_TRUE(backInTheWindow());
    ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(messages[0].startsWith(folder.pathOf("Age.dat") + QStringLiteral(": ")))
        << messages[0].toStdString();
    EXPECT_FALSE(check("Check3")->isChecked());
    EXPECT_TRUE(QFileInfo(folder.pathOf("Age.dat")).isDir());
}

TEST_F(MainWindowTest, DemoGameFolderOpensTheseWindowsWithoutAMessage) {
    // The demo data is copied from the source tree, so the test uses a full set of game files.
    const QDir demo(QStringLiteral(KELVARN_SOURCE_DIR "/scripts/demo-data"));
    ASSERT_TRUE(demo.exists()) << demo.path().toStdString();
    for (const QString& name : demo.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(demo.filePath(name), folder.path() + QLatin1Char('/') + name));
    open();
    EXPECT_TRUE(check("Check1")->isChecked());
    EXPECT_TRUE(check("Check3")->isChecked());
    EXPECT_NE(box("txtMaintenance")->text(), QStringLiteral("Never"));
    EXPECT_NE(box("txtVersion")->text(), QStringLiteral("?????"));
    // The lottery box must hold five numbers.
    EXPECT_EQ(box("txtLottery")->text().split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 5);
    EXPECT_GT(gangs().size(), 1);
    for (const char* button : {"Command2", "Command4", "Command5"})
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    EXPECT_NE(shownWindow<frmArmor>(), nullptr);
    EXPECT_NE(shownWindow<frmWeapon>(), nullptr);
    ASSERT_NE(shownWindow<frmMonster>(), nullptr);
    EXPECT_GT(
        rowsOf(shownWindow<frmMonster>()->findChild<QListView*>(QStringLiteral("List1"))).size(),
        20);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

// A status box or gang whose text does not fit can be read whole: in its tooltip and in its
// accessible description. One that fits has neither.
TEST_F(MainWindowTest, CutTextsAreReadWholeInTooltipAndDescription) {
    const std::string longDate = "Tuesday 11/04/1997 at 04:00 in the morning, after a long night";
    const std::string longGang = "The Brotherhood of the Ever Burning Lamp of the Northern Wastes";
    folder.write("Maint.dat", crlfLines({longDate}));
    folder.write("Version.dat", crlfLines({"1.2"}));
    folder.write("Gangs.dat", crlfLines({"Owls", longGang}));
    open();

    struct Expect {
        const char* box;
        QString whole; // empty: it fits
    };
    const Expect boxes[] = {{"txtMaintenance", QString::fromStdString(longDate)},
                            {"txtVersion", QString()}};
    for (const Expect& expect : boxes) {
        SCOPED_TRACE(expect.box);
        TextBox* shown = box(expect.box);
        EXPECT_EQ(shown->toolTip(), expect.whole);
        QAccessibleInterface* said = QAccessible::queryAccessibleInterface(shown);
        ASSERT_NE(said, nullptr);
        EXPECT_EQ(said->text(QAccessible::Description), expect.whole);
    }

    const QAbstractItemModel* rows = child<QListView>("lstGangs")->model();
    // A row that fits has no description at all, not an empty one.
    EXPECT_FALSE(rows->index(0, 0).data(Qt::AccessibleDescriptionRole).isValid());
    EXPECT_EQ(rows->index(1, 0).data(Qt::AccessibleDescriptionRole).toString(),
              QString::fromStdString(longGang));
    EXPECT_EQ(rows->index(1, 0).data(Qt::ToolTipRole).toString(), QString::fromStdString(longGang));

    // Widened until the date fits, the box drops the whole text again.
    TextBox* maintenance = box("txtMaintenance");
    // The box is widened to the text's width plus 40 pixels, so the text fits.
    maintenance->resize(maintenance->fontMetrics().horizontalAdvance(maintenance->text()) + 40,
                        maintenance->height());
    EXPECT_EQ(maintenance->toolTip(), QString());
    EXPECT_EQ(maintenance->accessibleDescription(), QString());
}

} // namespace
