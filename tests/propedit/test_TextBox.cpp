/*
 * Checks the text box that edits one line of a game file. It keeps the line's bytes through a
 * read, a showing and a write, and shows them through the game's code page. It refuses characters
 * that page lacks, keeps pasted line breaks out, and signals when focus leaves it.
 */
#include "propedit/TextBox.h"
#include "store/CodePage.h"
#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(TextBox, EveryByteSurvivesAReadAShowingAndAWrite) {
    std::string line;
    // Every byte value except CR goes into the line, LF among them, and the file line then ends in
    // CRLF.
    for (int b = 0; b < 256; ++b)
        if (b != '\r')
            line += static_cast<char>(b);
    line += std::string(40000, 'z'); // longer than a text box takes by default
    TempFolder folder;
    folder.write("Monster Names.dat", line + "\r\n");

    LineReader reader;
    // Here open and close return false when they succeed, so ASSERT_FALSE demands that the file
    // was reached and, for the writer, closed.
    ASSERT_FALSE(reader.open(folder.pathOf("Monster Names.dat")));
    TextBox box;
    box.setBytes(reader.readLine());
    reader.close();

    LineWriter writer;
    ASSERT_FALSE(writer.open(folder.pathOf("Monster Names.dat"), runBackups()));
    writer.writeLine(box.bytes());
    ASSERT_FALSE(writer.close());
    EXPECT_EQ(folder.read("Monster Names.dat"), line + "\r\n");
}

TEST(TextBox, ShowsTheGamesCodePage) {
    TextBox box;
    box.setBytes("Caf\xe9 \x80 \x9f");
    // 0x80 and 0x9F show as the euro sign and Y with diaeresis, which a Latin-1 reading would not
    // give.
    EXPECT_EQ(box.text(), QStringLiteral("Caf\u00e9 \u20ac \u0178"));
}

TEST(TextBox, RefusesCharactersTheCodePageCannotHold) {
    TextBox box;
    box.show();
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("Orc"));
    QApplication::clipboard()->setText(QStringLiteral("\u4e2d"));
    box.paste();
    // Raw key presses carrying only text: the first character is dropped while the space and é go
    // in, and the paste before added nothing.
    for (QChar typed : QStringLiteral("\u0416 \u00e9")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
        QApplication::sendEvent(&box, &press);
    }
    EXPECT_EQ(box.text(), QStringLiteral("Orc \u00e9"));
    EXPECT_EQ(box.bytes(), "Orc \xe9");
}

// A line break that goes into a box splits the line when the game reads the file, so no way
// in lets one through; a LF the file's line already had stays, and the box takes typing.
struct BreakCase {
    const char* name;
    std::string before; // the line as the file gave it
    QString pasted;
    std::string after;
};

void PrintTo(const BreakCase& c, std::ostream* out) {
    *out << c.name;
}

class TextBoxLineBreaks : public testing::TestWithParam<BreakCase> {};

TEST_P(TextBoxLineBreaks, APastedLineBreakDoesNotGoIn) {
    TextBox box;
    box.show();
    box.setFocus();
    box.setBytes(GetParam().before);
    // Moves the cursor to the end without selecting, so the paste appends instead of replacing.
    box.end(false);
    QApplication::clipboard()->setText(GetParam().pasted);
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.bytes(), GetParam().after);
    // A key typed after the paste still goes in, so keeping the break out left the box taking
    // input.
    QTest::keyClicks(&box, QStringLiteral("z"));
    EXPECT_EQ(box.bytes(), GetParam().after + "z");
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, TextBoxLineBreaks,
    testing::Values(BreakCase{"CrLfBetweenTwoLevels", "", QStringLiteral("P1\r\nP2"), ""},
                    BreakCase{"ANumberAndACr", " 5", QStringLiteral("7\r"), " 5"},
                    BreakCase{"ALoneLf", "Orc", QStringLiteral(" a\nb"), "Orc"},
                    BreakCase{"ALfBesideOneFromTheFile", "a\nb", QStringLiteral("\n"), "a\nb"},
                    BreakCase{"TextWithoutBreaksGoesIn", "a\nb", QStringLiteral(" P1 P2"),
                              "a\nb P1 P2"}),
    [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(TextBox, ReportsLeavingTheBox) {
    QWidget window;
    auto* first = new TextBox(&window);
    auto* second = new TextBox(&window);
    int left = 0;
    // Counts lostFocus; one Tab from the first box to the second must emit it exactly once.
    QObject::connect(first, &TextBox::lostFocus, [&] { ++left; });
    window.show();
    QApplication::setActiveWindow(&window);
    first->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(left, 1);
}

} // namespace
