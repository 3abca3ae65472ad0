#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the game writes numbers into its files and boxes, and how text becomes a number.

// A blank before zero and positive numbers, a minus before negative ones, then the digits;
// a fraction with "." and at most 15 significant digits, no trailing zeros, no 0 before the
// point: " 7", "-32768", " .5", "-.5".
std::string numberText(double value);

// The number the text begins with; blanks, tabs and line feeds anywhere are skipped, "." is
// the point, 0 when it begins with none.
double leadingNumber(std::string_view text);

// Rounds to the nearest whole number, a half to the even neighbour; nothing when the result
// lies outside -32768..32767.
std::optional<std::int16_t> toInteger16(double value);

// The same, taking the nearest end of the range for a number outside it.
std::int16_t clampToInteger16(double value);

// The number that the whole text spells (blanks around it allowed), with the decimal
// separator of the system's regional settings; nothing for a text that is no number.
std::optional<double> strictNumber(std::string_view text);

// The same with "." as the point whatever the regional settings, as the game writes numbers.
std::optional<double> pointNumber(std::string_view text);
