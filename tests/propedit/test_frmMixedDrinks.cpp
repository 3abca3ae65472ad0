/*
 * Drives the mixed-drink editor window through its widgets against a temporary "Drinks Value.dat"
 * of 97 seven-line records, checking the drink counter, the slider, the six value boxes and the
 * colours of their labels. Each test writes the file first and then opens the window through the
 * fixture's WindowSlot, so the window reads what that test laid down. The fixture's helpers find
 * widgets by object name under the slot's window, and fieldsOf rebuilds a drink's expected texts
 * from the same generator the file came from. Messages the window reports are collected by the
 * fixture's recorder and checked in each test.
 */
#include "EditorTestSupport.h"

#include "propedit/TextBox.h"
#include "propedit/WindowSlot.h"
#include "propedit/frmMixedDrinks.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

const QColor red(160, 0, 0);  // a darker shade of the game's red, readable on the grey
const QColor green(0, 90, 0); // a darker shade of the game's green, readable on the grey
const QColor blue(0, 0, 255);

// 97 records of 7 lines. Record 0 and field 0 are kept by the window without being shown;
// drink 2 holds one value of each kind the labels tell apart.
std::vector<std::string> valueLines() {
    std::vector<std::string> lines;
    // Each record is 7 lines, so the file has 97 × 7 = 679 lines and record r starts at index 7r;
    // field values run from -3 to 3, e.g. record 1 field 1 gives (1 + 1) % 7 - 3 = -1.
    for (int record = 0; record <= 96; ++record) {
        lines.push_back(record == 0 ? "header" : "price " + std::to_string(record * 5));
        for (int field = 1; field <= 6; ++field) {
            const int value = (record + field) % 7 - 3;
            lines.push_back(gameNumber(value));
        }
    }
    // Drink 2 gets a positive, a negative, a zero, an empty line, a non-number and a zero with a
    // leading space, overwriting indices 7 × 2 + 1 = 15 to 20.
    const char* drinkTwo[] = {" 3", "-1", "0", "", "abc", " 0"};
    for (int field = 1; field <= 6; ++field)
        lines[static_cast<std::size_t>(7 * 2 + field)] = drinkTwo[field - 1];
    return lines;
}

class MixedDrinkEditor : public testing::Test {
protected:
    frmMixedDrinks* open() {
        frmMixedDrinks* window = slot.show();
        activate(window);
        return window;
    }
    template <class W> W* find(const QString& name) const {
        return slot.window()->findChild<W*>(name);
    }
    TextBox* box(int k) const { return find<TextBox>(QStringLiteral("txtMixed(%1)").arg(k)); }
    // Reads the text colour from the label's palette, which is what the window changes to mark the
    // kind of value beside it.
    QColor labelColour(int k) const {
        return find<QLabel>(QStringLiteral("Label1(%1)").arg(k))
            ->palette()
            .color(QPalette::WindowText);
    }
    // The counter's text is compared exactly, so a leading space such as the one in " 2" matters.
    QString counter() const { return find<TextBox>(QStringLiteral("txtCounter"))->text(); }
    QSlider* slider() const { return find<QSlider>(QStringLiteral("Slider1")); }
    void click(const char* button) const {
        QTest::mouseClick(find<QPushButton>(QLatin1String(button)), Qt::LeftButton);
    }
    // The six boxes as the operator reads them.
    QStringList shown() const {
        QStringList texts;
        for (int k = 0; k < 6; ++k)
            texts << box(k)->text();
        return texts;
    }
    // Regenerates the whole file and picks drink n's six value lines at 7n + 1 to 7n + 6, so drink
    // 2 yields the texts written at indices 15 to 20.
    static QStringList fieldsOf(int drink) {
        const std::vector<std::string> lines = valueLines();
        QStringList texts;
        for (int field = 1; field <= 6; ++field)
            texts << QString::fromStdString(lines[static_cast<std::size_t>(7 * drink + field)]);
        return texts;
    }

    TempFolder folder;
    MessageRecorder recorder;
    // The slot is built on the temporary folder, so each window it shows reads and writes the
    // files the test placed there.
    WindowSlot<frmMixedDrinks> slot{DataFolder(folder.path(), runBackups())};
};

TEST_F(MixedDrinkEditor, LoadsDrinkOneWithBlueLabelsAndTheFirstMoveColoursThem) {
    folder.write("Drinks Value.dat", crlfLines(valueLines()));
    frmMixedDrinks* window = open();
    // At the first showing the counter reads "1" with no leading space, unlike the " 2" that Next
    // produces below.
    EXPECT_EQ(counter(), QStringLiteral("1"));
    EXPECT_EQ(slider()->value(), 1);
    EXPECT_EQ(shown(), fieldsOf(1));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(labelColour(k), blue) << k; // drink 1 holds -2 .. 3, yet all are blue

    // Command1 is Next; moving recolours the labels from the values now shown.
    click("Command1");
    EXPECT_EQ(counter(), QStringLiteral(" 2"));
    EXPECT_EQ(slider()->value(), 2);
    EXPECT_EQ(shown(), fieldsOf(2));
    const QColor normal = window->palette().color(QPalette::WindowText);
    // Drink 2's values " 3", "-1", "0", "", "abc", " 0" map to green, red, blue, the window's own
    // text colour twice, and blue: positive, negative, zero, then empty and non-numeric.
    const QColor expected[] = {green, red, blue, normal, normal, blue};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(labelColour(k), expected[k]) << k;
    // These checks keep the empty and non-numeric cases from passing by sharing one of the three
    // marked colours.
    EXPECT_NE(normal, red);
    EXPECT_NE(normal, green);
    EXPECT_NE(normal, blue);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(MixedDrinkEditor, MovesStayBetweenDrinkOneAndNinetySix) {
    folder.write("Drinks Value.dat", crlfLines(valueLines()));
    open();
    // Each step acts and then names the drink that counter, slider and boxes must all agree on;
    // the steps run in order, each starting where the one before left off.
    struct Step {
        const char* name;
        std::function<void()> act;
        int drink;
    };
    // Previous at drink 1 and Next at drink 96 leave the drink unchanged, Page Down lowers the
    // slider by a page (95 to 85), and out-of-range values given to setValue end up at 96 and 1.
    const Step steps[] = {
        {"Previous on drink 1", [&] { click("Command2"); }, 1},
        {"slider End key", [&] { QTest::keyClick(slider(), Qt::Key_End); }, 96},
        {"Next on drink 96", [&] { click("Command1"); }, 96},
        {"Previous", [&] { click("Command2"); }, 95},
        {"slider Page Down", [&] { QTest::keyClick(slider(), Qt::Key_PageDown); }, 85},
        {"slider past the top", [&] { slider()->setValue(500); }, 96},
        {"slider below 1", [&] { slider()->setValue(-5); }, 1},
        {"slider Home key",
         [&] {
             // Moving away from drink 1 first makes Home's return to 1 a visible change.
             slider()->setValue(40);
             QTest::keyClick(slider(), Qt::Key_Home);
         },
         1},
        {"slider Right key", [&] { QTest::keyClick(slider(), Qt::Key_Right); }, 2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        // After any move the counter carries a leading space, even back at drink 1.
        EXPECT_EQ(counter(), QLatin1Char(' ') + QString::number(step.drink));
        EXPECT_EQ(slider()->value(), step.drink);
        EXPECT_EQ(shown(), fieldsOf(step.drink));
    }
}

TEST_F(MixedDrinkEditor, ATypedValueIsStoredIntoTheDrinkShown) {
    folder.write("Drinks Value.dat", crlfLines(valueLines()));
    open();
    // Moving to drink 2 first puts the typed value into a record other than the one shown next.
    click("Command1");
    // The access key presses Next while the focus stays in the box.
    box(2)->setFocus(Qt::MouseFocusReason);
    typeInto(box(2), QStringLiteral("-7"));
    pressAccessKey(box(2), Qt::Key_N);
    EXPECT_TRUE(box(2)->hasFocus());
    // The edit was stored into drink 2 before the move, and the boxes now show drink 3 untouched.
    EXPECT_EQ(counter(), QStringLiteral(" 3"));
    EXPECT_EQ(shown(), fieldsOf(3));

    // Command2 is Previous; returning to drink 2 shows the stored "-7" and colours its label red
    // as a negative.
    click("Command2");
    EXPECT_EQ(box(2)->text(), QStringLiteral("-7"));
    EXPECT_EQ(labelColour(2), red);

    // Leaving a box by Tab stores it too; the label keeps its colour until the next showing.
    box(5)->setFocus(Qt::MouseFocusReason);
    typeInto(box(5), QStringLiteral(" 2"));
    QTest::keyClick(box(5), Qt::Key_Tab);
    // Blue is the colour drink 2's " 0" got at its last showing; Tab stores " 2" without
    // recolouring.
    EXPECT_EQ(labelColour(5), blue);
    // Right and then Left reshows drink 2, which is what recolours the label green for the
    // positive " 2".
    QTest::keyClick(slider(), Qt::Key_Right);
    QTest::keyClick(slider(), Qt::Key_Left);
    EXPECT_EQ(box(5)->text(), QStringLiteral(" 2"));
    EXPECT_EQ(labelColour(5), green);
}

TEST_F(MixedDrinkEditor, SaveWritesAllRecordsAndStaysOnTheDrink) {
    const std::vector<std::string> lines = valueLines();
    folder.write("Drinks Value.dat", crlfLines(lines) + "left over\r\n");
    frmMixedDrinks* window = open();
    EXPECT_EQ(recorder.messages,
              QStringList{folder.pathOf("Drinks Value.dat") +
                          QStringLiteral(" line 680: 680 lines where 97 mixed drinks of 7 lines "
                                         "need 679; the game never reads the rest")});
    recorder.messages.clear();
    // Command3 is Save: the rewritten file drops the extra line but keeps record 0's header and
    // the prices.
    click("Command3");
    EXPECT_EQ(folder.read("Drinks Value.dat"), crlfLines(lines)); // 679 lines, record 0 too
    EXPECT_TRUE(window->isVisible());

    QTest::keyClick(slider(), Qt::Key_End);
    box(0)->setFocus(Qt::MouseFocusReason);
    // Box 0 is field 1, so the edit on drink 96 lands at index 7 × 96 + 1 = 673.
    typeInto(box(0), QStringLiteral("-12"));
    // The S access key saves while the edit is still in the box, and the written file holds it.
    pressAccessKey(box(0), Qt::Key_S);
    std::vector<std::string> edited = lines;
    edited[7 * 96 + 1] = "-12";
    EXPECT_EQ(folder.read("Drinks Value.dat"), crlfLines(edited));
    EXPECT_TRUE(window->isVisible());
    // Saving keeps the window on drink 96.
    EXPECT_EQ(counter(), QStringLiteral(" 96"));
    EXPECT_EQ(box(0)->text(), QStringLiteral("-12"));
    EXPECT_TRUE(recorder.messages.empty());
}

// Besides what every window does at its close box (CloseBoxOfEachWindow): an edit stored into
// another drink is lost too, and the next showing starts again at drink 1, its labels blue.
TEST_F(MixedDrinkEditor, AfterTheCloseBoxTheNextShowingStartsAgainAtDrinkOne) {
    folder.write("Drinks Value.dat", crlfLines(valueLines()));
    frmMixedDrinks* window = open();
    click("Command1");
    // "99" typed into drink 2 is stored by the second Next, but only in the window and not in the
    // file.
    typeInto(box(0), QStringLiteral("99"));
    click("Command1");
    // Closing by the close box writes nothing, so the file still matches what was laid down.
    window->close();
    letClosedWindowsGo();
    EXPECT_EQ(folder.read("Drinks Value.dat"), crlfLines(valueLines()));

    // A fresh showing reloads, so drink 2 comes back with its values from the file and not "99".
    open();
    EXPECT_EQ(counter(), QStringLiteral("1"));
    EXPECT_EQ(slider()->value(), 1);
    EXPECT_EQ(shown(), fieldsOf(1));
    EXPECT_EQ(labelColour(0), blue);
    click("Command1");
    EXPECT_EQ(shown(), fieldsOf(2));
}

TEST_F(MixedDrinkEditor, AShortFileLoadsWhatItHasAndSaysSoOnce) {
    std::vector<std::string> lines = valueLines();
    // 17 lines: record 0, drink 1, and drink 2's first two fields " 3" and "-1".
    lines.resize(7 * 2 + 3); // ends inside drink 2
    folder.write("Drinks Value.dat", crlfLines(lines));
    open();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith(folder.pathOf("Drinks Value.dat")));
    EXPECT_EQ(shown(), fieldsOf(1));
    // Drink 2 shows the two values that were read; the four fields past the file's end are empty.
    click("Command1");
    EXPECT_EQ(shown(), QStringList({QStringLiteral(" 3"), QStringLiteral("-1"), QString(),
                                    QString(), QString(), QString()}));
    // Loading a short file does not rewrite it.
    EXPECT_EQ(folder.read("Drinks Value.dat"), crlfLines(lines));
}

} // namespace
