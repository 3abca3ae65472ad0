/*
 * Exercises the weapon editor, which steps through 71 eight-line records of "Weapon.dat" with Next
 * and Previous buttons and an OK button over eight boxes. Tests build the file from weaponLines,
 * show the window through a WindowSlot, and compare the boxes and the written file with records
 * picked from the same lines. Edits stay with the weapon they were typed into when stepping; OK
 * writes all 568 lines and hides the window, and a failed write keeps both the window and the old
 * file. The last test shows the editor from the main window to check which showings read the file
 * again.
 */
#include "EditorTestSupport.h"

#include "propedit/Messages.h"
#include "propedit/TextBox.h"
#include "propedit/WindowSlot.h"
#include "propedit/frmMain.h"
#include "propedit/frmWeapon.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

// 71 weapons of eight lines: name, cost, weight, type, use, short, medium, long.
std::vector<std::string> weaponLines() {
    // Weapon r fills lines (r - 1) × 8 to (r - 1) × 8 + 7; weapon 3, for example, costs 120,
    // weighs 5, is "Blunt" and has use "1".
    std::vector<std::string> lines;
    for (int r = 1; r <= 71; ++r) {
        const std::string n = std::to_string(r);
        for (const std::string& field :
             {"Weapon " + n, std::to_string(r * 40), std::to_string(2 + r % 9),
              std::string(r % 3 ? "Edged" : "Blunt"), std::string(r % 2 ? "1" : "2"),
              std::to_string(r % 7 + 1), std::to_string(r % 5 + 2), std::to_string(r % 4)})
            lines.push_back(field);
    }
    return lines;
}

// Only the first count lines are joined, each ended by "\r\n", so a count short of the total gives
// a file that ends inside a record.
std::string joined(const std::vector<std::string>& lines, std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += lines[i] + "\r\n";
    return bytes;
}

// r counts from 1, so record(lines, 5) starts at index 32.
QStringList record(const std::vector<std::string>& lines, int r) {
    QStringList texts;
    for (int f = 0; f < 8; ++f)
        texts << QString::fromStdString(lines[static_cast<std::size_t>((r - 1) * 8 + f)]);
    return texts;
}

class WeaponEditorTest : public ::testing::Test, protected MessageRecorder {
protected:
    frmWeapon* show() {
        window = slot.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    TextBox* box(int k) const {
        return window->findChild<TextBox*>(QStringLiteral("txtWeapon(%1)").arg(k));
    }
    void click(const char* name) const {
        QTest::mouseClick(window->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
    QStringList shown() const {
        QStringList texts;
        for (int k = 0; k < 8; ++k)
            texts << box(k)->text();
        return texts;
    }
    // Qt presses a button for its access key a moment later, as a click the eye can see.
    void pressAccessKey(Qt::Key key) const { ::pressAccessKey(QApplication::focusWidget(), key); }

    TempFolder folder;
    WindowSlot<frmWeapon> slot{DataFolder(folder.path())};
    frmWeapon* window = nullptr;
};

TEST_F(WeaponEditorTest, NextStopsAtWeapon71AndOkWritesThe568LinesItRead) {
    const std::vector<std::string> lines = weaponLines();
    const std::string stored = joined(lines, lines.size());
    folder.write("Weapon.dat",
                 stored + crlfLines({"Weapon 72", "1", "1", "x", "1", "1", "1", "1"}));
    show();
    EXPECT_EQ(messages, QStringList{folder.pathOf("Weapon.dat") +
                                    QStringLiteral(" line 569: 576 lines where 71 weapons of 8 "
                                                   "lines need 568; the game never reads the "
                                                   "rest")});
    messages.clear();
    // The title as the window system shows it: no mark of unsaved edits after a load.
    EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Weapon Editor"));
    EXPECT_EQ(shown(), record(lines, 1));
    // Seventy-four Nexts from weapon 1 stop at 71 rather than going past it.
    for (int r = 2; r <= 75; ++r)
        click("Command1");
    EXPECT_EQ(shown(), record(lines, 71));
    click("Command2");
    EXPECT_EQ(shown(), record(lines, 70));
    // Command3 is OK: it hides the window and writes back the 568 lines without the extra weapon.
    click("Command3");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(folder.read("Weapon.dat"), stored);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(WeaponEditorTest, TypedFieldsStayWithTheirWeaponWhenStepping) {
    const std::vector<std::string> lines = weaponLines();
    folder.write("Weapon.dat", joined(lines, lines.size()));
    show();
    // Four Nexts reach weapon 5.
    for (int r = 1; r < 5; ++r)
        click("Command1");
    box(0)->setFocus();
    box(0)->selectAll();
    QTest::keyClicks(box(0), QStringLiteral("Morning Star"));
    box(7)->setFocus();
    box(7)->selectAll();
    QTest::keyClicks(box(7), QStringLiteral("12"));
    // P is Previous's access key; pressed with the focus in box 7, it leaves weapon 5 holding both
    // edits while weapon 4 is shown.
    pressAccessKey(Qt::Key_P);
    EXPECT_EQ(shown(), record(lines, 4));
    pressAccessKey(Qt::Key_N);
    QStringList expected = record(lines, 5);
    expected[0] = QStringLiteral("Morning Star");
    expected[7] = QStringLiteral("12");
    EXPECT_EQ(shown(), expected);

    // O is OK's access key.
    pressAccessKey(Qt::Key_O);
    EXPECT_FALSE(window->isVisible());
    std::vector<std::string> written = lines;
    // Weapon 5 starts at (5 - 1) × 8 = 32, so its name is index 32 and its long field is index 39.
    written[32] = "Morning Star";
    written[39] = "12";
    EXPECT_EQ(folder.read("Weapon.dat"), joined(written, written.size()));
}

TEST_F(WeaponEditorTest, MissingOrShortFileOpensWithEmptyFieldsAndOneMessage) {
    // Nothing was written, so the file is missing.
    show();
    EXPECT_EQ(messages,
              QStringList{folder.pathOf("Weapon.dat") + QStringLiteral(": file not found")});
    EXPECT_EQ(shown(), QStringList(8, QString()));
    // Showing with a missing file does not create it.
    EXPECT_TRUE(folder.entries().isEmpty());
    window->close();

    messages.clear();
    const std::vector<std::string> lines = weaponLines();
    // 100 lines are 12 whole weapons of 8 plus the name, cost, weight and type of weapon 13.
    folder.write("Weapon.dat", joined(lines, 100));
    show();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(folder.pathOf("Weapon.dat") +
                                       QStringLiteral(": the file ends after 100 of 568 lines")))
        << messages[0].toStdString();
    // Twelve Nexts reach weapon 13, whose last four boxes are empty.
    for (int r = 1; r < 13; ++r)
        click("Command1");
    QStringList expected = record(lines, 13);
    for (int f = 4; f < 8; ++f)
        expected[f] = QString();
    EXPECT_EQ(shown(), expected);
    // The short file is not rewritten.
    EXPECT_EQ(folder.read("Weapon.dat"), joined(lines, 100));
}

TEST_F(WeaponEditorTest, OkThatCannotWriteKeepsTheWindowAndTheOldFile) {
    const std::vector<std::string> lines = weaponLines();
    const std::string original = joined(lines, lines.size());
    folder.write("Weapon.dat", original);
    show();
    box(1)->setFocus();
    // A box shows a record's text from its start; the operator goes to its end to add a digit.
    QTest::keyClick(box(1), Qt::Key_End);
    // Weapon 1's cost "40" becomes "405".
    QTest::keyClicks(box(1), QStringLiteral("5"));
    {
        // OK runs while full is alive and is expected to fail to write; the block ends before the
        // checks below.
        FileSizeLimit full(100);
        click("Command3");
    }
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(folder.pathOf("Weapon.dat") + QStringLiteral(": ")))
        << messages[0].toStdString();
    EXPECT_EQ(folder.read("Weapon.dat"), original);
    // Only Weapon.dat is left in the folder, so the failed save leaves no other file behind.
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Weapon.dat")});
    // The edit stays in the box.
    EXPECT_EQ(box(1)->text(), QStringLiteral("405"));
}

// Finds the visible weapon editor among the top-level widgets, or returns nullptr when none is
// shown, which is how a hidden editor is told apart.
frmWeapon* shownWeaponEditor() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<frmWeapon*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

TEST_F(WeaponEditorTest, MainWindowButtonShowsTheHiddenEditorAsLeftAndReloadsAfterTheCloseBox) {
    const std::vector<std::string> lines = weaponLines();
    folder.write("Weapon.dat", joined(lines, lines.size()));
    // The main window is built on the same folder, and formLoad runs before show.
    frmMain main(DataFolder(folder.path()));
    main.formLoad();
    main.show();
    // Command4 on the main window shows the weapon editor.
    auto* weaponButton = main.findChild<QPushButton*>(QStringLiteral("Command4"));

    QTest::mouseClick(weaponButton, Qt::LeftButton);
    window = shownWeaponEditor();
    ASSERT_NE(window, nullptr);
    click("Command1");
    click("Command1");
    // OK hides the editor at weapon 3 and rewrites the file unchanged.
    click("Command3");
    ASSERT_EQ(shownWeaponEditor(), nullptr);

    // Shown again as it was left: weapon 3, and the file is not read again.
    std::vector<std::string> changed = lines;
    // Index 16 is weapon 3's name, at (3 - 1) × 8.
    changed[16] = "Changed Behind Its Back";
    folder.write("Weapon.dat", joined(changed, changed.size()));
    QTest::mouseClick(weaponButton, Qt::LeftButton);
    // The same window object comes back at weapon 3 with the old name, so the file was not read
    // again.
    ASSERT_EQ(shownWeaponEditor(), window);
    EXPECT_EQ(shown(), record(lines, 3));

    // After the close box the next showing loads the window and reads the file again.
    window->close();
    // After the close box, the button gives an editor that loads the file again from weapon 1.
    QTest::mouseClick(weaponButton, Qt::LeftButton);
    window = shownWeaponEditor();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(shown(), record(changed, 1));
    click("Command1");
    click("Command1");
    // Two Nexts now show the name that was changed in the file.
    EXPECT_EQ(shown(), record(changed, 3));
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
