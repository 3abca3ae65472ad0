#include "store/CodePage.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <iconv.h>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The character the C library's own Windows-1252 converter gives the byte, or nothing where
// that converter finds the byte unassigned.
std::optional<char32_t> referenceCharacter(unsigned char byte) {
    const iconv_t converter = iconv_open("UTF-32LE", "CP1252");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "the C library has no Windows-1252 converter";
        return std::nullopt;
    }
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* inAt = in;
    char* outAt = reinterpret_cast<char*>(out);
    std::size_t inLeft = sizeof in;
    std::size_t outLeft = sizeof out;
    const std::size_t done = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    const int error = errno;
    iconv_close(converter);
    if (done == static_cast<std::size_t>(-1)) {
        EXPECT_EQ(error, EILSEQ) << "the converter failed for another reason";
        return std::nullopt;
    }
    EXPECT_EQ(outLeft, 0u);
    return char32_t(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

// A byte of 0x80..0x9F, where Windows-1252 and Latin-1 differ.
struct HighByte {
    unsigned char byte;
    bool unassigned; // one of the five bytes Windows-1252 leaves without a character
};

void PrintTo(const HighByte& c, std::ostream* out) {
    char name[8];
    std::snprintf(name, sizeof name, "0x%02X", c.byte);
    *out << name;
}

std::vector<HighByte> highBytes() {
    std::vector<HighByte> bytes;
    for (int byte = 0x80; byte <= 0x9F; ++byte) {
        const bool unassigned =
            byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
        bytes.push_back({static_cast<unsigned char>(byte), unassigned});
    }
    return bytes;
}

class CodePageHighByte : public testing::TestWithParam<HighByte> {};

// Each byte is shown as the C library's Windows-1252 converter reads it; the five bytes it
// leaves unassigned show as the C1 control of their own value. Either way the character
// goes back to the same byte.
TEST_P(CodePageHighByte, ShowsAsWindows1252AndGoesBackToItsByte) {
    const HighByte& c = GetParam();
    const std::string byte(1, static_cast<char>(c.byte));
    const QString shown = toDisplay(byte);
    ASSERT_EQ(shown.size(), 1);

    const std::optional<char32_t> reference = referenceCharacter(c.byte);
    EXPECT_EQ(reference.has_value(), !c.unassigned) << "the converter disagrees about the byte";
    const char32_t expected = reference.value_or(c.byte);
    EXPECT_EQ(char32_t(shown[0].unicode()), expected)
        << std::hex << "U+" << int(shown[0].unicode()) << " instead of U+" << int(expected);

    EXPECT_EQ(fromDisplay(shown), byte);
    EXPECT_TRUE(fitsCodePage(shown));
}

INSTANTIATE_TEST_SUITE_P(Bytes, CodePageHighByte, testing::ValuesIn(highBytes()),
                         [](const testing::TestParamInfo<HighByte>& info) {
                             char name[8];
                             std::snprintf(name, sizeof name, "x%02X", info.param.byte);
                             return std::string(name);
                         });

// The Latin-1 characters that share their byte with a character of 0x80..0x9F elsewhere
// are not taken for it: U+0089 is not the byte 0x89, whose character is the per mille sign.
TEST(CodePage, RefusesTheC1ControlsOfAssignedBytes) {
    for (const HighByte& c : highBytes()) {
        const QString control(QChar(char16_t(c.byte)));
        EXPECT_EQ(fitsCodePage(control), c.unassigned) << std::hex << int(c.byte);
    }
}

// The UTF-8 written straight from the bytes is that of their shown characters: one, two and
// three bytes long (0x41, 0xE9, 0x80 as the euro sign), for every byte value.
TEST(CodePage, WritesEveryByteAsTheUtf8OfItsCharacter) {
    std::string every;
    for (int byte = 0; byte <= 0xFF; ++byte)
        every += static_cast<char>(byte);
    QByteArray written("before:");
    appendUtf8(written, every);
    EXPECT_EQ(written, "before:" + toDisplay(every).toUtf8());
    std::string text("before:");
    appendUtf8(text, every);
    EXPECT_EQ(QByteArray::fromStdString(text), written);
}

// UTF-8 read back into the code page gives every byte again; each character the code page
// cannot hold is refused, the first of them named, whatever the length of its UTF-8.
TEST(CodePage, ReadsUtf8BackIntoItsBytes) {
    std::string every;
    for (int byte = 0; byte <= 0xFF; ++byte)
        every += static_cast<char>(byte);
    std::string utf8;
    appendUtf8(utf8, every);
    std::string bytes;
    std::string_view missing;
    ASSERT_TRUE(utf8ToCodePage(utf8, bytes, missing));
    EXPECT_EQ(bytes, every);

    const struct {
        const char* utf8;
        const char* missing;
    } refused[] = {
        {"ab\u0100cd", "\u0100"},                  // two bytes: Latin A with macron
        {"\u20ac and \u2192 or \u2190", "\u2192"}, // three bytes; the euro sign fits
        {"monster \U0001F409", "\U0001F409"},      // four bytes
        {"\u0089", "\u0089"},                      // a C1 control whose byte is assigned
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(utf8ToCodePage(c.utf8, bytes, missing)) << c.utf8;
        EXPECT_EQ(missing, c.missing) << c.utf8;
        EXPECT_EQ(fromDisplay(QString::fromUtf8(c.utf8)), std::nullopt) << c.utf8;
    }
    const struct {
        char32_t character;
        std::optional<char> byte;
    } characters[] = {{U'A', 'A'},
                      {U'\u20ac', '\x80'},
                      {U'\u00e9', '\xe9'},
                      {U'\u0081', '\x81'},
                      {U'\u0089', std::nullopt},
                      {U'\u2192', std::nullopt},
                      {U'\U0001F409', std::nullopt}};
    for (const auto& c : characters)
        EXPECT_EQ(codePageByteOf(c.character), c.byte) << int(c.character);
}

} // namespace
