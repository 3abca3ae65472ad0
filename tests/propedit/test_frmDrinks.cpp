/*
 * Tests for the drink editor window. Each test writes Drinks.dat into a temporary folder, shows
 * the window through a WindowSlot, and then checks four things: what the text boxes show, what OK,
 * Escape and the mixed drinks button write or open, and which messages the recorder caught. Boxes
 * are found by pixel position worked out from twip coordinates, so the tests pin the on-screen
 * layout as well as the object names. SetUp also writes Drinks Value.dat, which lets the mixed
 * drinks window load.
 */
#include "EditorTestSupport.h"

#include "look/Twips.h"
#include "propedit/TextBox.h"
#include "propedit/WindowSlot.h"
#include "propedit/frmDrinks.h"
#include "propedit/frmMixedDrinks.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QPushButton>

namespace {

// Sixteen lines, "drink 1" to "drink 16", which is the count the editor shows; one test appends a
// seventeenth to check that extra lines are dropped.
std::vector<std::string> drinkLines() {
    std::vector<std::string> lines;
    for (int n = 1; n <= 16; ++n)
        lines.push_back("drink " + std::to_string(n));
    return lines;
}

// Builds 679 CRLF lines, each made by gameNumber from line % 5, so the argument cycles 1, 2, 3, 4,
// 0. The mixed drinks test compares the file against this again to show that nothing rewrote it.
std::string mixedDrinksFile() {
    std::string bytes;
    for (int line = 1; line <= 679; ++line)
        bytes += crlfLines({gameNumber(line % 5)});
    return bytes;
}

class DrinkEditor : public testing::Test {
protected:
    // Only the mixed drinks file is written for every test; Drinks.dat is left to each test, so
    // the missing-file test can leave it out.
    void SetUp() override { folder.write("Drinks Value.dat", mixedDrinksFile()); }

    // Activates the window after showing it so that typed keys and focus changes reach its boxes.
    frmDrinks* open() {
        frmDrinks* window = slot.show();
        activate(window);
        return window;
    }
    // Left boxes start at 120 twips and right ones at 2040, with rows 480 twips apart from 360.
    // Row 3 on the right, for example, is probed at twipsToPixels(2040) + 2, twipsToPixels(1320) +
    // 2. The extra 2 pixels land inside the box rather than on its edge. The result is null when
    // no TextBox is there, because qobject_cast yields null for another widget or for none.
    TextBox* boxAt(bool left, int row) const {
        const QPoint place(twipsToPixels(left ? 120 : 2040) + 2,
                           twipsToPixels(360 + 480 * (row - 1)) + 2);
        return qobject_cast<TextBox*>(slot.window()->childAt(place));
    }
    // Looks a button up by object name; null when the window has none of that name.
    QPushButton* button(const char* name) const {
        return slot.window()->findChild<QPushButton*>(QLatin1String(name));
    }

    // The slot is declared after the folder because its DataFolder takes folder.path(); members
    // are built in declaration order and destroyed in reverse, so the window goes before the
    // folder.
    TempFolder folder;
    MessageRecorder recorder;
    WindowSlot<frmDrinks> slot{DataFolder(folder.path(), runBackups())};
};

TEST_F(DrinkEditor, TheRightColumnEndsWithLinesSixteenFifteenAndFourteen) {
    folder.write("Drinks.dat", crlfLines(drinkLines()));
    open();
    const int leftColumn[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int rightColumn[] = {9, 10, 11, 12, 13, 16, 15, 14};
    for (int row = 1; row <= 8; ++row) {
        for (bool left : {true, false}) {
            // Picks the expected line for this cell; for example, right column row 6 gives 16, so
            // the box must read "drink 16" and be named Text1(15).
            const int line = (left ? leftColumn : rightColumn)[row - 1];
            SCOPED_TRACE(line);
            TextBox* box = boxAt(left, row);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QStringLiteral("drink %1").arg(line));
            EXPECT_EQ(box->objectName(), QStringLiteral("Text1(%1)").arg(line - 1));
        }
    }
    // A complete file raises no message.
    EXPECT_TRUE(recorder.messages.empty());
}

// Padding spaces, an empty line, quotes with a comma, and bytes beyond ASCII must all come back
// byte for byte. The seventeenth line in the file is absent from the expected bytes, so a save
// writes only the sixteen box texts.
TEST_F(DrinkEditor, OkWritesEveryTextBackUnchangedAndDropsFurtherLines) {
    std::vector<std::string> lines = drinkLines();
    lines[0] = "  Ale  ";
    lines[8] = "";
    lines[13] = "Dragon's \"Breath\", neat";
    lines[15] = "Caf\xe9 \x80\x9d\xff";
    folder.write("Drinks.dat", crlfLines(lines) + "drink 17\r\n");
    frmDrinks* window = open();
    // OK both saves and hides the window; the window object stays alive, so isVisible can still be
    // asked.
    QTest::mouseClick(button("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(folder.read("Drinks.dat"), crlfLines(lines));
    EXPECT_FALSE(window->isVisible());
}

// Escape pressed inside a box does the same as OK: it writes the file and hides the window.
TEST_F(DrinkEditor, EscapeSavesAndHidesAsOkDoes) {
    folder.write("Drinks.dat", crlfLines(drinkLines()));
    frmDrinks* window = open();
    TextBox* lowest = boxAt(false, 8);
    lowest->setFocus(Qt::MouseFocusReason);
    // The expected file holds "Moonshine" alone on that line, so the typed text replaced the box's
    // old text.
    typeInto(lowest, QStringLiteral("Moonshine"));
    QTest::keyClick(lowest, Qt::Key_Escape);
    std::vector<std::string> lines = drinkLines();
    lines[13] = "Moonshine";
    EXPECT_EQ(folder.read("Drinks.dat"), crlfLines(lines));
    EXPECT_FALSE(window->isVisible());
}

// The mixed drinks button opens a second window while this one stays visible, and it saves neither
// file.
TEST_F(DrinkEditor, MixedDrinksOpensBesideWithTheEditsUnsaved) {
    folder.write("Drinks.dat", crlfLines(drinkLines()));
    frmDrinks* window = open();
    typeInto(boxAt(true, 1), QStringLiteral("Stout"));
    // No mixed drinks window exists before the first press; it is made on demand.
    EXPECT_EQ(window->mixedDrinks(), nullptr);
    QTest::mouseClick(button("Command1"), Qt::LeftButton);

    frmMixedDrinks* mixed = window->mixedDrinks();
    ASSERT_NE(mixed, nullptr);
    EXPECT_TRUE(mixed->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(boxAt(true, 1)->text(), QStringLiteral("Stout"));
    // The typed "Stout" is still only in the box; Drinks.dat keeps its original bytes.
    EXPECT_EQ(folder.read("Drinks.dat"), crlfLines(drinkLines()));
    EXPECT_EQ(folder.read("Drinks Value.dat"), mixedDrinksFile());

    // A second press brings the same window forward; it does not load again.
    mixed->findChild<TextBox*>(QStringLiteral("txtMixed(0)"))->setText(QStringLiteral("kept"));
    // The second press must return the very same pointer and keep "kept".
    QTest::mouseClick(button("Command1"), Qt::LeftButton);
    EXPECT_EQ(window->mixedDrinks(), mixed);
    EXPECT_EQ(mixed->findChild<TextBox*>(QStringLiteral("txtMixed(0)"))->text(),
              QStringLiteral("kept"));
    EXPECT_TRUE(recorder.messages.empty());
}

// Without Drinks.dat, exactly one message names the full path followed by ": file not found", the
// boxes stay empty, and opening does not create the file.
TEST_F(DrinkEditor, AMissingFileLeavesEmptyBoxesAndSaysSoOnce) {
    open();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages[0],
              folder.pathOf("Drinks.dat") + QStringLiteral(": file not found"));
    EXPECT_EQ(boxAt(true, 1)->text(), QString());
    EXPECT_FALSE(folder.exists("Drinks.dat"));
}

} // namespace
