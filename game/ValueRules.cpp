/*
 * Checks cell text against the game's rules: a 16-bit whole number, or text fit for one line.
 */
#include "ValueRules.h"

#include "store/NumberText.h"

#include <cmath>

std::optional<std::int16_t> wholeInteger16(std::string_view text) {
    const std::optional<double> number = pointNumber(text);
    // 2.5 or 40000 gives nothing; 2.0 gives 2.
    if (!number || std::floor(*number) != *number || *number < smallestInteger16 ||
        *number > largestInteger16)
        return std::nullopt;
    return static_cast<std::int16_t>(*number);
}

std::optional<std::string> lineTextProblem(std::string_view text) {
    if (text.find('\r') != std::string_view::npos)
        return "a carriage return would end the line";
    return std::nullopt;
}
