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

// Nothing when the text holds a character the code page cannot hold.
std::optional<std::string> fromDisplay(const QString& text);

// True when every character of the text has a byte in the code page.
bool fitsCodePage(const QString& text);
