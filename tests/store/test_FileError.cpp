#include "store/FileError.h"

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

} // namespace
