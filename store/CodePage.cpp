/*
 * Converts between Windows-1252 bytes and Unicode. charOf and byteOf translate a single byte or
 * UTF-16 unit: bytes 0x80..0x9F go through the table, and every other byte stands for the
 * character of the same value. toDisplay and fromDisplay convert whole strings for the editors,
 * appendUtf8 encodes bytes as UTF-8, and utf8ToCodePage decodes UTF-8 back to bytes. fitsCodePage
 * runs the same checks as fromDisplay without building a result.
 */
#include "CodePage.h"

#include <array>

namespace {

// The characters of the bytes 0x80..0x9F in Windows-1252; the five unassigned bytes keep
// the C1 control character of their own value.
constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t charOf(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : char16_t(byte);
}

// Only characters outside ASCII and 0xA0..0xFF need the table search; U+20AC is at index 0, giving
// byte 0x80, and U+0100 is absent, giving nullopt.
std::optional<char> byteOf(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < high.size(); ++i)
        if (high[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

} // namespace

QString toDisplay(const std::string& bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        text[static_cast<qsizetype>(i)] = QChar(charOf(static_cast<unsigned char>(bytes[i])));
    return text;
}

namespace {

template <typename Bytes> void appendUtf8To(Bytes& out, std::string_view bytes) {
    for (const char byte : bytes) {
        const char16_t c = charOf(static_cast<unsigned char>(byte));
        // Every charOf value is below 0x10000, so three bytes are enough: byte 0x80 becomes
        // U+20AC, encoded as E2 82 AC.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

} // namespace

void appendUtf8(QByteArray& out, std::string_view bytes) {
    appendUtf8To(out, bytes);
}

void appendUtf8(std::string& out, std::string_view bytes) {
    appendUtf8To(out, bytes);
}

std::optional<char> codePageByteOf(char32_t c) {
    // Characters above U+FFFF have no byte, and this check keeps the narrowing cast from wrapping
    // them onto one that does.
    if (c > 0xFFFF)
        return std::nullopt;
    return byteOf(static_cast<char16_t>(c));
}

bool utf8ToCodePage(std::string_view utf8, std::string& out, std::string_view& missing) {
    out.clear();
    for (std::size_t k = 0; k < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[k]);
        // The sequence length comes from the lead byte alone; for "é" (C3 A9), length is 2 and c
        // starts as 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 gives 0xE9.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        // At the end of the input, a short sequence reads no further than the data it has.
        for (std::size_t more = 1; more < length && k + more < utf8.size(); ++more)
            c = (c << 6) | (static_cast<unsigned char>(utf8[k + more]) & 0x3F);
        const std::optional<char> byte = codePageByteOf(c);
        if (!byte) {
            // The caller gets the UTF-8 of the first character that has no byte, so it can name
            // it.
            missing = utf8.substr(k, length);
            return false;
        }
        out += *byte;
        k += length;
    }
    return true;
}

std::optional<std::string> fromDisplay(const QString& text) {
    std::string bytes;
    // Each UTF-16 unit gives at most one byte.
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text) {
        // A surrogate half has no byte, so any text with characters above U+FFFF makes the whole
        // conversion fail.
        std::optional<char> byte = byteOf(c.unicode());
        if (!byte)
            return std::nullopt;
        bytes += *byte;
    }
    return bytes;
}

bool fitsCodePage(const QString& text) {
    for (QChar c : text)
        if (!byteOf(c.unicode()))
            return false;
    return true;
}
