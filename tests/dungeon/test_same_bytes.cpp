/*
 * Checks that an edit of cell 37 made in the editor window and the same edit made by the
 * KELVARN_DATA program save the same bytes. Each case loads one copy of the dungeon into a window,
 * edits the cell with keys and saves with Ctrl+S. It then runs the program on a second copy with
 * "dungeon 1 set 37" and the case's words, and compares the two files. Without KELVARN_DATA
 * defined, the test is skipped.
 */
#include "dungeon/TfrmMain.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

// 100 empty cells but cell 37, monster 84 and tall, and bytes past the 100th line.
std::string dungeonBytes() {
    std::vector<std::string> lines(100, "R..|x00x");
    lines[36] = "RS.|x00T cave";
    return crlfLines(lines) + "\x1a" + "notes";
}

// One edit of cell 37 made in the window and the same edit made by kelvarn-data.
struct SameEdit {
    const char* name;
    // Makes the edit on the cell widget, which has the focus.
    std::function<void(QWidget* cell)> inWindow;
    QStringList command; // the words after "dungeon 1 set 37"
};

void PrintTo(const SameEdit& c, std::ostream* out) {
    *out << c.name;
}

// Types the text into the cell dialog that Enter opens, then Enter.
void throughDialog(QWidget* cell, const QString& typed) {
    // The dialog is modal, so the Enter press below does not return until it closes; the timer,
    // run from the dialog's event loop every 5 ms, types once the dialog is shown and focused,
    // then stops so it types only once.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || !dialog->focusWidget())
            return;
        poll.stop();
        QTest::keyClicks(dialog->focusWidget(), typed);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    poll.start();
    QTest::keyClick(cell, Qt::Key_Return);
}

// E, D and Delete change the cell directly; a number typed into the dialog that Enter opens sets a
// monster.
const SameEdit sameEdits[] = {
    {"exit", [](QWidget* cell) { QTest::keyClick(cell, Qt::Key_E); }, {u"Exit"_qs}},
    {"drop", [](QWidget* cell) { QTest::keyClick(cell, Qt::Key_D); }, {u"Drop"_qs}},
    {"empty", [](QWidget* cell) { QTest::keyClick(cell, Qt::Key_Delete); }, {u"empty"_qs}},
    {"monster_256", [](QWidget* cell) { throughDialog(cell, u"256"_qs); }, {u"M256"_qs}},
    {"item_3_over_the_monster",
     [](QWidget* cell) {
         // F2's dialog gets 0 in its first box and, after Tab and Ctrl+A, 3 in the next; the cell
         // must end up as the program's "I3" leaves it.
         QTimer poll;
         poll.setInterval(5);
         QObject::connect(&poll, &QTimer::timeout, [&] {
             QWidget* dialog = QApplication::activeModalWidget();
             if (!dialog || !dialog->isVisible() || !dialog->focusWidget())
                 return;
             poll.stop();
             QTest::keyClicks(dialog->focusWidget(), u"0"_qs);
             QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
             QTest::keyClick(dialog->focusWidget(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(dialog->focusWidget(), u"3"_qs);
             QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
         });
         poll.start();
         QTest::keyClick(cell, Qt::Key_F2);
     },
     {u"I3"_qs}},
};

class WindowAndShell : public testing::TestWithParam<SameEdit> {};

TEST_P(WindowAndShell, WriteTheSameBytesForTheSameEdit) {
#ifndef KELVARN_DATA
    GTEST_SKIP() << "kelvarn-data is not built";
#else
    TempFolder byWindow;
    TempFolder byShell;
    byWindow.write("Dungeon_1.dat", dungeonBytes());
    byShell.write("Dungeon_1.dat", dungeonBytes());

    {
        // Scoped so that the window has saved and closed before the files are compared.
        TfrmMain window(byWindow.path(), runBackups());
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Load reads Dungeon_1.dat, since the number box starts at 1.
        QTest::mouseClick(window.findChild<QPushButton*>(u"Button1"_qs), Qt::LeftButton);
        QLineEdit* cell = window.findChild<QLineEdit*>(u"Edit37"_qs);
        cell->setFocus();
        // Waits for the focus to arrive before keys are sent to the cell.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == cell; }));
        GetParam().inWindow(cell);
        // A dialog may have taken activation, so the window is made active again for Ctrl+S to
        // reach it.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        cell->setFocus();
        QTest::keyClick(cell, Qt::Key_S, Qt::ControlModifier);
    }

    QProcess shell;
    shell.start(QStringLiteral(KELVARN_DATA),
                QStringList{u"-g"_qs, byShell.path(), u"dungeon"_qs, u"1"_qs, u"set"_qs, u"37"_qs} +
                    GetParam().command);
    // Waits up to 20 seconds, then kills the process so the test does not leave it running.
    const bool ended = shell.waitForFinished(20000);
    if (!ended)
        shell.kill();
    ASSERT_TRUE(ended) << "kelvarn-data did not end";
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();

    // Guards against neither side writing anything, which would pass the comparison below.
    EXPECT_NE(byWindow.read("Dungeon_1.dat"), dungeonBytes()) << "the window saved nothing";
    EXPECT_EQ(byWindow.read("Dungeon_1.dat"), byShell.read("Dungeon_1.dat"));
#endif
}

INSTANTIATE_TEST_SUITE_P(Edits, WindowAndShell, testing::ValuesIn(sameEdits),
                         [](const testing::TestParamInfo<SameEdit>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
