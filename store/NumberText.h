#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How the game writes numbers into its files and boxes, and how text becomes a number.

// A blank before zero and positive numbers, a minus before negative ones, then the digits;
// a fraction with "." and at most 15 significant digits, no trailing zeros, no 0 before the
// point, never an exponent: " 7", "-32768", " .5", "-.5", " .00001". A number that does not
// fit (below) gives the nearest end, " 999999999999999" or "-999999999999999", and NaN " 0";
// a caller that must not change a value asks fitsNumberText first.
std::string numberText(double value);

// True when numberText writes the number without changing more than its 16th significant
// digit: a finite number whose size, rounded to 15 significant digits, is below 10^15. A
// whole number of up to 15 digits is written digit for digit; a larger one would need
// zeros that are no digits of it, or an exponent that the game does not read.
bool fitsNumberText(double value);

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
