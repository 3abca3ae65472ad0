/*
 * Checks that closing the main window, by its Close button or its close box, asks a question only
 * when open editors hold unsaved edits, asks once for all of them, and ends the program unless the
 * answer is Cancel. Each case writes armor and level data to a temp folder, loads the main window,
 * optionally edits (and saves) in an armor and a level editor, then runs the event loop until the
 * close ends it or a timer reports it still running. Afterwards it checks the question, the exit
 * code, the open editors and the folder's files.
 */
#include "propedit/Messages.h"
#include "propedit/TextBox.h"
#include "propedit/frmArmor.h"
#include "propedit/frmLevel.h"
#include "propedit/frmMain.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

// Ending the program runs the application's event loop to its end; these cases have a test
// program of their own. The question is answered in its real box.
namespace {

// Returns the first visible top-level window of type W, or null; hidden instances are skipped so a
// closed editor counts as gone.
template <class W> W* shownWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<W*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

enum class Edits { None, Saved, Unsaved };
enum class Answer { Discard, Cancel };

struct CloseCase {
    const char* name;
    bool useCloseBox;
    Edits edits;
    Answer answer; // when asked
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const CloseCase& c, std::ostream* out) {
    *out << c.name;
}

const CloseCase closeCases[] = {
    {"CloseWithNothingEdited", false, Edits::None, Answer::Cancel},
    {"CloseBoxWithNothingEdited", true, Edits::None, Answer::Cancel},
    {"CloseAfterEditsWereSaved", false, Edits::Saved, Answer::Cancel},
    {"CloseDiscardsUnsavedEdits", false, Edits::Unsaved, Answer::Discard},
    {"CloseBoxDiscardsUnsavedEdits", true, Edits::Unsaved, Answer::Discard},
    {"CloseCancelledKeepsEverything", false, Edits::Unsaved, Answer::Cancel},
    {"CloseBoxCancelledKeepsEverything", true, Edits::Unsaved, Answer::Cancel},
};

class MainWindowClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(MainWindowClose, AsksOnceOnlyWhenEditorsHoldUnsavedEdits) {
    const CloseCase& c = GetParam();
    MessageRecorder recorder;
    // Discard by its button; Cancel as the box's default, by Return.
    QString defaultAnswer;
    // Runs when the question box appears; the default button's text is read before answering so
    // the test can check that Cancel is the default.
    QuestionAnswerer answerer([&](QDialog& box) {
        if (auto* message = qobject_cast<QMessageBox*>(&box); message && message->defaultButton())
            defaultAnswer = message->defaultButton()->text();
        if (c.answer == Answer::Discard)
            QuestionAnswerer::pressing(QStringLiteral("&Discard"))(box);
        else
            QTest::keyClick(&box, Qt::Key_Return);
    });

    TempFolder folder;
    const std::string armor = numberedLines("armor line ", 52, 0);
    folder.write("Armor.dat", armor);
    folder.write("Level.dat", numberedLines("level ", 20, 0));
    std::unique_ptr<frmMain> window =
        loadedWindow<frmMain>(DataFolder(folder.path(), runBackups()));
    window->show();
    // Snapshot before any edits, used only for cases that never save.
    const QStringList before = folder.entries();

    if (c.edits != Edits::None) {
        // An armor editor with an edit stored into its table, and a level editor with one
        // only in its box.
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command2")),
                          Qt::LeftButton);
        frmArmor* editor = shownWindow<frmArmor>();
        ASSERT_NE(editor, nullptr);
        auto* name = editor->findChild<TextBox*>(QStringLiteral("txtArmor(0)"));
        name->setFocus();
        QTest::keyClicks(name, QStringLiteral("Plate"));
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdLevels")),
                          Qt::LeftButton);
        frmLevel* levels = shownWindow<frmLevel>();
        ASSERT_NE(levels, nullptr);
        QTest::keyClicks(levels->findChild<TextBox*>(QStringLiteral("txtLevel(1)")),
                         QStringLiteral("Squire"));
        // Saving both editors leaves no unsaved edits, so the close must not ask; the armor editor
        // must be gone after its save.
        if (c.edits == Edits::Saved) {
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("Command3")),
                              Qt::LeftButton);
            QTest::mouseClick(levels->findChild<QPushButton*>(QStringLiteral("cmdOK")),
                              Qt::LeftButton);
            ASSERT_EQ(shownWindow<frmArmor>(), nullptr);
        }
    }
    // Snapshot after any save, so the close itself is checked for not touching the files.
    const std::string armorBefore = *folder.read("Armor.dat");
    const QStringList entriesBefore = folder.entries();

    // A program that goes on running ends only by this test's own exit code.
    constexpr int stillRunning = 7;
    // Safety net: if the loop hangs, it ends with 99, which matches neither expected code.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, [] { QApplication::exit(99); });
    giveUp.start(5000);
    // Runs the close inside the event loop, so a modal question and the program's exit happen as
    // in real use.
    QTimer::singleShot(0, window.get(), [&] {
        if (c.useCloseBox)
            window->close();
        else
            QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdClose")),
                              Qt::LeftButton);
        // Queued only after the close call returns, so it exits with 7 only when that close did
        // not already end the loop (which returns 0).
        QTimer::singleShot(0, [] { QApplication::exit(stillRunning); });
    });
    const int ended = QApplication::exec();
    giveUp.stop();

    const bool unsaved = c.edits == Edits::Unsaved;
    if (unsaved) {
        // Both editors hold unsaved edits, yet one question names both.
        ASSERT_EQ(answerer.texts.size(), 1);
        EXPECT_EQ(defaultAnswer, QStringLiteral("Cancel"));
        EXPECT_TRUE(answerer.texts[0].contains(QStringLiteral("\"Level Editor\"")));
        EXPECT_TRUE(answerer.texts[0].contains(QStringLiteral("\"Armor Editor\"")));
    } else {
        EXPECT_TRUE(answerer.texts.isEmpty());
    }
    // The program ends unless there were unsaved edits and the answer was Cancel.
    const bool ends = !unsaved || c.answer == Answer::Discard;
    EXPECT_EQ(ended, ends ? 0 : stillRunning);
    if (ends)
        EXPECT_EQ(shownWindow<frmArmor>(), nullptr);
    else
        EXPECT_TRUE(window->isVisible());
    if (unsaved && !ends) {
        // Cancelled: the editors and their edits are as they were.
        ASSERT_NE(shownWindow<frmArmor>(), nullptr);
        EXPECT_TRUE(shownWindow<frmArmor>()->isWindowModified());
        ASSERT_NE(shownWindow<frmLevel>(), nullptr);
        // Typing landed in front of the loaded text, so the box still holds the unsaved "Squire"
        // edit.
        EXPECT_EQ(
            shownWindow<frmLevel>()->findChild<TextBox*>(QStringLiteral("txtLevel(1)"))->text(),
            QStringLiteral("Squirelevel 1"));
    }
    EXPECT_EQ(folder.read("Armor.dat"), armorBefore);
    EXPECT_EQ(folder.entries(), entriesBefore);
    // Without a save, nothing on disk may differ from the start; after a save only the post-save
    // snapshot is compared.
    if (c.edits != Edits::Saved) {
        EXPECT_EQ(armorBefore, armor);
        EXPECT_EQ(entriesBefore, before);
    }
    // Destroys the window and runs pending events so any message raised while tearing down reaches
    // the recorder before it is checked.
    window.reset();
    QApplication::processEvents();
    EXPECT_TRUE(recorder.messages.isEmpty());
}

// Each case's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(Cases, MainWindowClose, ::testing::ValuesIn(closeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
