#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// The game's files are 8-bit text in Windows-1252. The five bytes that code page leaves
// unassigned map to the C1 control characters of the same value, so every byte 0..255
// survives a showing in a box and a writing back unchanged.

QString toDisplay(const std::string& bytes);

// Appends the bytes' text as UTF-8, as toDisplay(bytes).toUtf8() would, without the detour.
void appendUtf8(QByteArray& out, std::string_view bytes);
void appendUtf8(std::string& out, std::string_view bytes);

// The code page's byte for a character, if it has one.
std::optional<char> codePageByteOf(char32_t c);

// Valid UTF-8 as the code page's bytes into `out`, as fromDisplay(QString::fromUtf8(utf8))
// would; false, with the UTF-8 of the first character the code page cannot hold in
// `missing`, when one cannot be held.
bool utf8ToCodePage(std::string_view utf8, std::string& out, std::string_view& missing);

// Nothing when the text holds a character the code page cannot hold.
std::optional<std::string> fromDisplay(const QString& text);

// True when every character of the text has a byte in the code page.
bool fitsCodePage(const QString& text);
