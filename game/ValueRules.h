#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What a cell of the game's tables may hold. The windows' boxes and OK, the import, its dry
// run and the data check all ask these rules, so they cannot disagree about a value.

// The game keeps its whole numbers in 16 bits.
inline constexpr int smallestInteger16 = -32768;
inline constexpr int largestInteger16 = 32767;

// The whole number the text spells (blanks around it allowed, "." as the point), when it lies
// from -32768 to 32767.
std::optional<std::int16_t> wholeInteger16(std::string_view text);

// Why a text cannot be written as one line of a game file: a carriage return would end the
// line there. Nothing when it can.
std::optional<std::string> lineTextProblem(std::string_view text);

// A file's lines as a writer produces them, one at a time, each without its line end.
using LineSink = std::function<void(std::string_view)>;
using EachLine = std::function<void(const LineSink&)>;
// A table's cell by record and field, counted as the table's description counts them.
using CellAt = std::function<std::string_view(int record, int field)>;
