/*
 * Tests the defaults editor, whose 26 boxes each hold one line of Defaults.dat as minimum and
 * maximum pairs, each box with a spin control beside it. The tables give the boxes in file order
 * and the arrow cases; the fixture opens the window on a file written to a temporary folder and
 * looks boxes up by name in the slot's current window. Tests check how loaded text turns into
 * number text, how arrows and the Up and Down keys step a box, what OK writes or refuses, and that
 * the close box drops edits.
 */
#include "EditorTestSupport.h"

#include "propedit/SpinButton.h"
#include "propedit/TextBox.h"
#include "propedit/WindowSlot.h"
#include "propedit/frmDefaults.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QToolButton>

namespace {

// The boxes in the order of the file's lines, with the spin control beside each.
struct BoxAndSpin {
    const char* box;
    const char* spin;
};
// Index i is file line i + 1, so the two heights sit at indices 10 and 11; the spin names do not
// follow box order, as SpinButton8 beside txtMinHealth and SpinButton7 beside txtMaxHealth show.
const BoxAndSpin boxesInFileOrder[26] = {
    {"txtMinAge", "spinMinAge"},
    {"txtMaxAge", "spinMaxAge"},
    {"txtMinCharm", "SpinButton1"},
    {"txtMaxCharm", "SpinButton2"},
    {"txtMinConstitution", "SpinButton3"},
    {"txtMaxConstitution", "SpinButton4"},
    {"txtMinDexterity", "SpinButton5"},
    {"txtMaxDexterity", "SpinButton6"},
    {"txtMinHealth", "SpinButton8"},
    {"txtMaxHealth", "SpinButton7"},
    {"txtMinHeight", "SpinButton23"},
    {"txtMaxHeight", "SpinButton24"},
    {"txtMinIntelligence", "SpinButton10"},
    {"txtMaxIntelligence", "SpinButton9"},
    {"txtMinMAXHealth", "SpinButton12"},
    {"txtMaxMaxHealth", "SpinButton11"},
    {"txtMinMAXHitpoints", "SpinButton14"},
    {"txtMaxMAXHitpoints", "SpinButton13"},
    {"txtMinPocketMoney", "SpinButton16"},
    {"txtMaxPocketMoney", "SpinButton15"},
    {"txtMinStrength", "SpinButton18"},
    {"txtMaxStrength", "SpinButton17"},
    {"txtMinWeight", "SpinButton20"},
    {"txtMaxWeight", "SpinButton19"},
    {"txtMinWisdom", "SpinButton22"},
    {"txtMaxWisdom", "SpinButton21"},
};

// A file as the game writes it: number text, the last line a print item.
std::vector<std::string> gameLines() {
    // Every field is non-negative, so each shows with a leading space; the heights at indices 10
    // and 11 are 5.5 and 6.5, and the last field keeps the trailing space that OK also writes on
    // the last line.
    return {" 16",  " 65",  " 5",   " 20", " 8",   " 18",  " 3",   " 17", " 50",
            " 100", " 5.5", " 6.5", " 4",  " 19",  " 80",  " 120", " 20", " 40",
            " 100", " 500", " 6",   " 18", " 110", " 250", " 2",   " 20 "};
}
// The game file's bytes, used both to load and as the untouched file that refused or discarded
// edits must leave behind.
const std::string gameFile = crlfLines(gameLines());

// What one arrow makes of a typed text.
struct ArrowCase {
    const char* name;
    const char* box;
    const char* spin;
    const char* typed;
    // up chooses the up arrow or Up key, and false the down one; shows is the box text after that
    // single step.
    bool up;
    const char* shows;
};
const ArrowCase arrowCases[] = {
    {"up from 18", "txtMinAge", "spinMinAge", " 18", true, " 19"},
    {"down from 18", "txtMinAge", "spinMinAge", " 18", false, " 17"},
    {"down to minus", "txtMaxAge", "spinMaxAge", "0", false, "-1"},
    {"empty counts as 0", "txtMinCharm", "SpinButton1", "", true, " 1"},
    {"letters count as 0", "txtMinCharm", "SpinButton1", "abc", false, "-1"},
    {"leading number only", "txtMaxCharm", "SpinButton2", "12 apples", true, " 13"},
    {"2.5 rounds to even 2", "txtMinHealth", "SpinButton8", "2.5", true, " 3"},
    {"3.5 rounds to even 4", "txtMinHealth", "SpinButton8", "3.5", true, " 5"},
    {"top of the range stays", "txtMaxWisdom", "SpinButton21", "32767", true, " 32767"},
    {"bottom of the range stays", "txtMaxWisdom", "SpinButton21", "-32768", false, "-32768"},
    {"above the range takes the top", "txtMinWeight", "SpinButton20", "99999", false, " 32766"},
    {"below the range takes the bottom", "txtMinWeight", "SpinButton20", "-99999", true, "-32767"},
    {"height keeps its fraction", "txtMinHeight", "SpinButton23", "5.5", true, " 6.5"},
    {"height below one", "txtMaxHeight", "SpinButton24", "1.25", false, " .25"},
    {"height of letters counts as 0", "txtMaxHeight", "SpinButton24", "tall", false, "-1"},
};

class DefaultsEditor : public testing::Test {
protected:
    frmDefaults* open() {
        frmDefaults* window = slot.show();
        activate(window);
        return window;
    }
    // Looks in slot.window(), the slot's current window, so the helpers follow a window reopened
    // after a close.
    TextBox* box(const char* name) const {
        return slot.window()->findChild<TextBox*>(QLatin1String(name));
    }
    QString shown(const char* name) const { return box(name)->text(); }
    void arrow(const char* spin, bool up) const {
        auto* control = slot.window()->findChild<SpinButton*>(QLatin1String(spin));
        QTest::mouseClick(up ? control->upArrow() : control->downArrow(), Qt::LeftButton);
    }
    void clickOk() const {
        QTest::mouseClick(slot.window()->findChild<QPushButton*>(QStringLiteral("cmdOk")),
                          Qt::LeftButton);
    }
    // Entry i is the text of boxesInFileOrder[i], so the list lines up with the file's fields.
    QStringList allShown() const {
        QStringList texts;
        for (const BoxAndSpin& pair : boxesInFileOrder)
            texts << shown(pair.box);
        return texts;
    }

    TempFolder folder;
    MessageRecorder recorder;
    // Members are built in declaration order, so the folder and recorder exist before the slot
    // that takes the folder's path, and they are destroyed after it.
    WindowSlot<frmDefaults> slot{DataFolder(folder.path(), runBackups())};
};

TEST_F(DefaultsEditor, ShowsEachValueAsNumberText) {
    folder.write("Defaults.dat",
                 crlfLines({"18", "-3",  "  7 ", "+4", "2.5", "3.5", "0",      "-0",    "1",
                            "2",  "5.5", "70",   "3",  "4",   "5",   "6",      "7",     "8",
                            "9",  "10",  "11",   "12", "13",  "14",  "-32768", "32767 "}));
    open();
    // Loaded text becomes number text: a space before non-negative numbers, + and surrounding
    // spaces dropped, -0 shown as 0, and whole-number fields rounded half to even, so 2.5 shows 2
    // and 3.5 shows 4, while the height keeps 5.5.
    EXPECT_EQ(allShown(),
              QStringList({" 18", "-3",   " 7",  " 4",  " 2",  " 4",  " 0",     " 0",    " 1",
                           " 2",  " 5.5", " 70", " 3",  " 4",  " 5",  " 6",     " 7",    " 8",
                           " 9",  " 10",  " 11", " 12", " 13", " 14", "-32768", " 32767"}));
    EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(DefaultsEditor, EachSpinControlStepsTheBoxOnItsOwnSide) {
    folder.write("Defaults.dat", gameFile);
    open();
    const QStringList before = allShown();
    for (std::size_t i = 0; i < std::size(boxesInFileOrder); ++i) {
        SCOPED_TRACE(boxesInFileOrder[i].spin);
        arrow(boxesInFileOrder[i].spin, true);
        QStringList expected = before;
        // Each arrow up adds 1 to its own box only: " 5.5" becomes " 6.5" and " 100" becomes "
        // 101".
        expected[static_cast<int>(i)] =
            QLatin1Char(' ') +
            QString::number(before[static_cast<int>(i)].trimmed().toDouble() + 1);
        EXPECT_EQ(allShown(), expected);
        // Down then restores the exact text, so the next pass starts again from the file's values.
        arrow(boxesInFileOrder[i].spin, false);
        EXPECT_EQ(allShown(), before);
    }
}

TEST_F(DefaultsEditor, AnArrowStartsFromTheTextOfItsBox) {
    folder.write("Defaults.dat", gameFile);
    open();
    for (const ArrowCase& c : arrowCases) {
        SCOPED_TRACE(c.name);
        // All cases share one window; each types its own start text first, so no earlier step
        // carries over.
        typeInto(box(c.box), QLatin1String(c.typed));
        arrow(c.spin, c.up);
        EXPECT_EQ(shown(c.box), QLatin1String(c.shows));
    }
}

// Up and Down in a box are its arrows from the keyboard: the same rounding, the same limits,
// the same stored value, and the focus stays in the box.
TEST_F(DefaultsEditor, UpAndDownInABoxStepItAsItsArrowsDo) {
    folder.write("Defaults.dat", gameFile);
    open();
    for (const ArrowCase& c : arrowCases) {
        SCOPED_TRACE(c.name);
        typeInto(box(c.box), QLatin1String(c.typed));
        // The arrow's result is taken first, then the box is retyped so the key starts from the
        // same text.
        arrow(c.spin, c.up);
        const QString byArrow = shown(c.box);

        box(c.box)->setFocus();
        typeInto(box(c.box), QLatin1String(c.typed));
        QTest::keyClick(box(c.box), c.up ? Qt::Key_Up : Qt::Key_Down);
        EXPECT_EQ(shown(c.box), byArrow);
        EXPECT_EQ(shown(c.box), QLatin1String(c.shows));
        EXPECT_TRUE(box(c.box)->hasFocus());
    }
    // The stored values follow the keys too: OK writes what the last key left.
    typeInto(box("txtMinAge"), QStringLiteral("41"));
    // From 41, Up gives 42, which must be the first line OK writes.
    QTest::keyClick(box("txtMinAge"), Qt::Key_Up);
    clickOk();
    const std::optional<std::string> written = folder.read("Defaults.dat");
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->starts_with(" 42\r\n")) << *written;
}

TEST_F(DefaultsEditor, OkWritesWhatTheBoxesShowAndHides) {
    folder.write("Defaults.dat", gameFile);
    frmDefaults* window = open();
    typeInto(box("txtMinAge"), QStringLiteral("30")); // no arrow follows
    typeInto(box("txtMaxAge"), QStringLiteral("30"));
    // Typed 30, then one arrow up, makes 31.
    arrow("spinMaxAge", true);
    typeInto(box("txtMinCharm"), QStringLiteral("2"));
    typeInto(box("txtMaxCharm"), QStringLiteral(" 4 "));
    typeInto(box("txtMinConstitution"), QStringLiteral("32767"));
    typeInto(box("txtMinHeight"), QStringLiteral("5.25"));
    typeInto(box("txtMaxHeight"), QStringLiteral("70"));
    typeInto(box("txtMinWisdom"), QStringLiteral("9")); // a minimum above its maximum
    typeInto(box("txtMaxWisdom"), QStringLiteral("-3"));
    clickOk();

    // Typed values are written as shown: " 4 " becomes " 4", a minimum above its maximum is
    // written as typed, and the last line keeps its trailing space.
    EXPECT_EQ(folder.read("Defaults.dat"),
              crlfLines({" 30",  " 31",   " 2",  " 4",  " 32767", " 18",  " 3",   " 17", " 50",
                         " 100", " 5.25", " 70", " 4",  " 19",    " 80",  " 120", " 20", " 40",
                         " 100", " 500",  " 6",  " 18", " 110",   " 250", " 9",   "-3 "}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(recorder.messages.empty());

    // Hidden, not unloaded: the next showing reads nothing and shows what was written.
    folder.write("Defaults.dat", crlfLines({" 1"}));
    // The same window object comes back, still holding the written values rather than the one-line
    // file's.
    EXPECT_EQ(slot.show(), window);
    EXPECT_EQ(shown("txtMinAge"), QStringLiteral(" 30"));
    EXPECT_EQ(shown("txtMinConstitution"), QStringLiteral(" 32767"));
    EXPECT_EQ(shown("txtMinHeight"), QStringLiteral(" 5.25"));
    EXPECT_EQ(shown("txtMaxWisdom"), QStringLiteral("-3"));
}

// OK takes what the file can hold and nothing else: a value it cannot is refused, naming its
// box and why, the window stays with the edits and the file keeps its bytes.
TEST_F(DefaultsEditor, OkRefusesAValueTheFileCannotHold) {
    struct Case {
        const char* box;
        const char* typed;
        const char* why;
    };
    // Empty text and a trailing word are refused here, even though a load or an arrow counts them
    // as 0.
    const Case cases[] = {
        {"txtMinCharm", "2.5", "not a whole number from -32768 to 32767"},
        {"txtMinConstitution", "40000", "not a whole number from -32768 to 32767"},
        {"txtMaxWeight", "-32769", "not a whole number from -32768 to 32767"},
        {"txtMinAge", "", "not a whole number from -32768 to 32767"},
        {"txtMaxCharm", "12 apples", "not a whole number from -32768 to 32767"},
        {"txtMinHeight", "tall", "a height is a number"},
    };
    folder.write("Defaults.dat", gameFile);
    frmDefaults* window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        const QString before = shown(c.box);
        typeInto(box(c.box), QLatin1String(c.typed));
        // Cleared before each OK, so the count covers only this OK's message.
        recorder.messages.clear();
        clickOk();
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].startsWith(QLatin1String(c.box) + QLatin1String(": \"") +
                                                    QLatin1String(c.typed) + QLatin1String("\": ") +
                                                    QLatin1String(c.why)))
            << recorder.messages[0].toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(shown(c.box), QLatin1String(c.typed));
        EXPECT_EQ(folder.read("Defaults.dat"), gameFile);
        // Restoring the box's earlier text means the next case's OK meets only its own bad value.
        typeInto(box(c.box), before);
    }
}

TEST_F(DefaultsEditor, FieldsAfterTheTwentySixthAreDropped) {
    // Two lines past the 26 that OK must not write back.
    folder.write("Defaults.dat", gameFile + crlfLines({" 99", "extra"}));
    open();
    clickOk();
    EXPECT_EQ(folder.read("Defaults.dat"), gameFile);
}

TEST_F(DefaultsEditor, FieldsThatAreNoNumberLoadAsZeroAndAreNamedInOneMessage) {
    // Fields 3, 5, 7 and 11, counted from 1, hold letters, a number above 32767, nothing, and
    // letters in a height; field 4 is a valid 20.
    folder.write("Defaults.dat",
                 crlfLines({" 16",  " 65",  "abc",  " 20", " 40000", " 18",  "",     " 17", " 50",
                            " 100", "tall", " 6.5", " 4",  " 19",    " 80",  " 120", " 20", " 40",
                            " 100", " 500", " 6",   " 18", " 110",   " 250", " 2",   " 20 "}));
    open();
    EXPECT_EQ(shown("txtMinCharm"), QStringLiteral(" 0"));
    EXPECT_EQ(shown("txtMinConstitution"), QStringLiteral(" 0"));
    EXPECT_EQ(shown("txtMinDexterity"), QStringLiteral(" 0"));
    EXPECT_EQ(shown("txtMinHeight"), QStringLiteral(" 0"));
    EXPECT_EQ(shown("txtMaxCharm"), QStringLiteral(" 20"));
    EXPECT_EQ(shown("txtMaxHeight"), QStringLiteral(" 6.5"));
    // All four bad fields share one message, which begins at the first of them and quotes each
    // one's text.
    ASSERT_EQ(recorder.messages.size(), 1);
    const QString& message = recorder.messages[0];
    EXPECT_TRUE(message.startsWith(folder.pathOf("Defaults.dat") + QStringLiteral(" line 3")))
        << message.toStdString();
    for (const char* part :
         {"Defaults.dat line 3", "\"abc\"", "line 5", "\"40000\"", "line 7", "line 11", "\"tall\""})
        EXPECT_TRUE(message.contains(QLatin1String(part)))
            << part << " in " << message.toStdString();
    EXPECT_FALSE(message.contains(QLatin1String("line 4")));
}

// Two fields of five megabytes make a message of a few lines, as fast as short ones do.
TEST_F(DefaultsEditor, AHugeFieldIsQuotedShortInTheLoadMessage) {
    // 5 << 20 is 5242880 x's, so with first and last the field has 5242889 characters, the count
    // the message reports.
    const std::string huge = "first" + std::string(5 << 20, 'x') + "last";
    std::vector<std::string> lines = gameLines();
    // Fields 3 and 11: one whole-number field and one height.
    lines[2] = huge;
    lines[10] = huge;
    folder.write("Defaults.dat", crlfLines(lines));
    open();
    ASSERT_EQ(recorder.messages.size(), 1);
    const QString& message = recorder.messages[0];
    // The message stays under 400 characters, quoting each field by its start, an ellipsis and its
    // end, followed by its length.
    EXPECT_LT(message.size(), 400) << message.toStdString();
    EXPECT_EQ(message.count(QStringLiteral("\"firstxxx")), 2) << message.toStdString();
    EXPECT_EQ(message.count(QStringLiteral("xxx\u2026xxx")), 2) << message.toStdString();
    EXPECT_EQ(message.count(QStringLiteral("xxxlast\" (5242889 characters)")), 2)
        << message.toStdString();
}

// A height goes through load and OK in the game's number form, and reads back as the number
// the box showed: never in a form with an exponent, which the game reads as another number.
struct HeightCase {
    const char* name;
    const char* field;
    const char* shows;
};

class DefaultsHeights : public DefaultsEditor, public testing::WithParamInterface<HeightCase> {};

TEST_P(DefaultsHeights, LoadThenOkKeepsTheValue) {
    std::vector<std::string> lines = gameLines();
    // Index 10 is txtMinHeight and 11 is txtMaxHeight; the maximum gets the same number with a
    // minus sign, which takes the place of the leading space in the shown text.
    lines[10] = GetParam().field;
    lines[11] = std::string("-") + GetParam().field;
    folder.write("Defaults.dat", crlfLines(lines));
    open();
    const QString shows = QLatin1String(GetParam().shows);
    EXPECT_EQ(shown("txtMinHeight"), shows);
    EXPECT_EQ(shown("txtMaxHeight"), QLatin1Char('-') + shows.mid(1));
    clickOk();
    EXPECT_TRUE(recorder.messages.empty());
    // OK writes the shown forms, not the loaded ones: 70.2500 becomes 70.25.
    lines[10] = GetParam().shows;
    lines[11] = '-' + std::string(GetParam().shows).substr(1);
    const std::string written = crlfLines(lines);
    EXPECT_EQ(folder.read("Defaults.dat"), written);

    // Loaded again, the written file comes back byte for byte.
    slot.window()->close();
    // After the close, open shows a window that loads the written file again, and OK must write
    // the same bytes.
    letClosedWindowsGo();
    open();
    clickOk();
    EXPECT_EQ(folder.read("Defaults.dat"), written);
}

// 1234567890.123456789 shows as 1234567890.12346, rounded to 15 significant digits, and a 15-digit
// whole number stays whole; zeros before the point go, as .5 and .00001 show.
INSTANTIATE_TEST_SUITE_P(
    Heights, DefaultsHeights,
    testing::Values(
        HeightCase{"a_hundred_thousandth", ".00001", " .00001"},
        HeightCase{"a_tiny_fraction", "0.000000000000000000001234", " .000000000000000000001234"},
        HeightCase{"fifteen_digits", "123456789012345", " 123456789012345"},
        HeightCase{"sixteen_significant_digits_round", "1234567890.123456789", " 1234567890.12346"},
        HeightCase{"zeros_after_the_fraction_go", "70.2500", " 70.25"},
        HeightCase{"a_half", "0.5", " .5"}),
    [](const testing::TestParamInfo<HeightCase>& info) { return std::string(info.param.name); });

// A height of 16 or more whole digits has no number text that keeps its value: OK names the
// box and its text and writes nothing, whether the operator typed it or the file held it.
struct TooLargeCase {
    const char* name;
    std::string text;
    bool typed;
};

class DefaultsTooLargeHeights : public DefaultsEditor,
                                public testing::WithParamInterface<TooLargeCase> {};

TEST_P(DefaultsTooLargeHeights, OkWritesNothingAndNamesTheBox) {
    const TooLargeCase& c = GetParam();
    std::vector<std::string> lines = gameLines();
    // A loaded case puts the text into the file's minimum height; a typed case loads the game file
    // as is and then types it.
    if (!c.typed)
        lines[10] = c.text;
    const std::string file = crlfLines(lines);
    folder.write("Defaults.dat", file);
    frmDefaults* window = open();
    const QString text = QString::fromStdString(c.text);
    // Only the first 20 characters after the opening quote are checked, so the check holds however
    // the message shortens a long text.
    const QString quotedStart = QLatin1Char('"') + text.left(20);
    if (c.typed) {
        EXPECT_TRUE(recorder.messages.empty());
        typeInto(box("txtMinHeight"), text);
    } else {
        ASSERT_EQ(recorder.messages.size(), 1);
        EXPECT_TRUE(recorder.messages[0].startsWith(QLatin1String("Defaults.dat line 11: ")) &&
                    recorder.messages[0].contains(quotedStart))
            << recorder.messages[0].toStdString();
        recorder.messages.clear();
    }
    // Either way, the box shows the text as it stands, unrounded.
    EXPECT_EQ(shown("txtMinHeight"), text);
    arrow("SpinButton23", true); // no number text for the sum either: the box stays
    EXPECT_EQ(shown("txtMinHeight"), text);

    clickOk();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages[0].startsWith(QLatin1String("txtMinHeight: ") + quotedStart))
        << recorder.messages[0].toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(folder.read("Defaults.dat"), file);

    // Fifteen whole digits are accepted: OK hides the window and writes them as field 11 with a
    // leading space.
    typeInto(box("txtMinHeight"), QStringLiteral("999999999999999"));
    clickOk();
    EXPECT_FALSE(window->isVisible());
    lines[10] = " 999999999999999";
    EXPECT_EQ(folder.read("Defaults.dat"), crlfLines(lines));
}

// 1000000000000000 is 10 to the 15, the smallest number with 16 whole digits.
INSTANTIATE_TEST_SUITE_P(
    Heights, DefaultsTooLargeHeights,
    testing::Values(TooLargeCase{"typed_ten_to_the_fifteen", "1000000000000000", true},
                    TooLargeCase{"typed_eighteen_digits", "123456789012345678", true},
                    TooLargeCase{"loaded_eighteen_digits", "123456789012345678", false},
                    TooLargeCase{"loaded_four_hundred_nines", std::string(400, '9'), false}),
    [](const testing::TestParamInfo<TooLargeCase>& info) { return std::string(info.param.name); });

TEST_F(DefaultsEditor, AMissingOrShortFileLoadsZerosAndSaysSoOnce) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        const char* says;
    };
    // The ten-line file holds fields 1 to 10, so txtMinHealth, field 9, shows 50, while
    // txtMaxWisdom, field 26, shows 0.
    const Case cases[] = {
        {"missing", std::nullopt, "Defaults.dat: file not found"},
        {"ten lines",
         crlfLines({" 16", " 65", " 5", " 20", " 8", " 18", " 3", " 17", " 50", " 100"}),
         "fewer than 26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, recorder and slot, so each load and its single message
        // stand apart.
        TempFolder here;
        MessageRecorder messages;
        if (c.file)
            here.write("Defaults.dat", *c.file);
        WindowSlot<frmDefaults> defaults{DataFolder(here.path(), runBackups())};
        frmDefaults* window = defaults.show();
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].contains(QLatin1String(c.says)))
            << messages.messages[0].toStdString();
        const auto* minHealth = window->findChild<TextBox*>(QStringLiteral("txtMinHealth"));
        const auto* maxWisdom = window->findChild<TextBox*>(QStringLiteral("txtMaxWisdom"));
        EXPECT_EQ(minHealth->text(), QLatin1String(c.file ? " 50" : " 0"));
        EXPECT_EQ(maxWisdom->text(), QStringLiteral(" 0"));
        // A missing file stays missing, with read giving no value, and a short file keeps its
        // bytes.
        EXPECT_EQ(here.read("Defaults.dat"), c.file); // nothing written before OK
    }
}

// An arrow's step is an edit like typing (CloseBoxOfEachWindow): the close box loses it.
TEST_F(DefaultsEditor, AnArrowStepIsLostWithTheCloseBox) {
    folder.write("Defaults.dat", gameFile);
    frmDefaults* window = open();
    arrow("spinMinAge", true);
    // The step alone marks the window modified.
    EXPECT_TRUE(window->isWindowModified());
    window->close();
    letClosedWindowsGo();
    EXPECT_EQ(folder.read("Defaults.dat"), gameFile);
    open();
    // The reopened window loads the file, so the stepped 17 is gone; 16 and 65 are the file's
    // first two fields.
    EXPECT_EQ(shown("txtMinAge"), QStringLiteral(" 16"));
    EXPECT_EQ(shown("txtMaxAge"), QStringLiteral(" 65"));
}

} // namespace
