/*
 * Tests two helpers from FileError.h. quotedForMessage wraps a text in double quotes and cuts a
 * long one down to its first and last 28 characters around a single marker byte, adding the
 * length. describe renders a FileError as the text shown to the operator. The quote cases put the
 * limit between 60 and 61 characters; describe is checked on a table of errors with and without a
 * path and a line number.
 */
#include "store/FileError.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

struct QuoteCase {
    const char* name;
    std::string text;
    std::string quotedAs;
};

void PrintTo(const QuoteCase& c, std::ostream* out) {
    *out << c.name;
}

class QuotedForMessage : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedForMessage, KeepsAShortTextAndElidesTheMiddleOfALongOne) {
    EXPECT_EQ(quotedForMessage(GetParam().text), GetParam().quotedAs);
}

const std::string sixty(60, 'x');
const std::string head = "Grand Dragon of the Eastern "; // 28 characters
const std::string tail = " who guards the ninth vault."; // 28 characters

// Head and tail are 28 each, so with Hills the text has 61 characters, the shortest that is
// elided. The large one counts 5 << 20 = 5242880 plus 56, giving 5242936.
INSTANTIATE_TEST_SUITE_P(
    Texts, QuotedForMessage,
    testing::Values(QuoteCase{"empty", "", "\"\""}, QuoteCase{"short", "abc", "\"abc\""},
                    QuoteCase{"sixty_characters_whole", sixty, '"' + sixty + '"'},
                    QuoteCase{"sixty_one_characters_elided", head + "Hills" + tail,
                              '"' + head + '\x85' + tail + "\" (61 characters)"},
                    QuoteCase{"five_megabytes_elided", head + std::string(5 << 20, '9') + tail,
                              '"' + head + '\x85' + tail + "\" (5242936 characters)"},
                    QuoteCase{"line_ends_and_high_bytes_kept", "a\nb\xe9", "\"a\nb\xe9\""}),
    [](const testing::TestParamInfo<QuoteCase>& info) { return std::string(info.param.name); });

// The windows and kelvarn-data tell an error in these words; the system's reason comes in
// UTF-8, a quoted value in the game's code page.
TEST(FileErrorDescribe, NamesThePathTheLineAndTheReasonReadAsTheyAreWritten) {
    using Kind = FileError::Kind;
    // Fields follow FileError's order: kind, file name, reason, line and path. A line of 0 leaves
    // the line out, and without a path the file name is shown.
    const struct {
        const char* name;
        FileError error;
        QString described;
    } cases[] = {
        {"path and line",
         {Kind::BadValue, "Defaults.dat", "not a whole number", 4, "/srv/game/Defaults.dat"},
         QStringLiteral("/srv/game/Defaults.dat line 4: not a whole number")},
        {"name where the path is not known",
         {Kind::NotFound, "Armor.dat", "file not found"},
         QStringLiteral("Armor.dat: file not found")},
        {"system reason in UTF-8",
         {Kind::NoPermission, "Age.dat", "cannot be read (Permission non accord\xc3\xa9\x65)", 0,
          "/srv/j\xc3\xa9u/Age.dat"},
         QStringLiteral("/srv/j\u00e9u/Age.dat: cannot be read (Permission non accord\u00e9e)")},
        {"game bytes in the code page",
         {Kind::BadValue, "Armor.dat", "\"Caf\xe9 \x80\" is no number", 2, "/g/Armor.dat"},
         QStringLiteral("/g/Armor.dat line 2: \"Caf\u00e9 \u20ac\" is no number")},
        {"name in the code page",
         {Kind::ReadFailed, "Caf\xe9.dat", "cannot be read"},
         QStringLiteral("Caf\u00e9.dat: cannot be read")},
    };
    // The case name is streamed on a mismatch, since the loop itself shows no index.
    for (const auto& c : cases)
        EXPECT_EQ(describe(c.error), c.described) << c.name;
}

} // namespace
