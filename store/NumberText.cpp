#include "NumberText.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The value of sign, digits and at most one "."; a number too large for a double is the
// infinity of its sign (and so outside every range a caller takes), one too small is 0.
double decimalValue(std::string_view clean) {
    double value = 0;
    const auto [end, error] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (error != std::errc::result_out_of_range)
        return error == std::errc() ? value : 0;
    const bool negative = clean.starts_with('-');
    const std::size_t digits = clean.find_first_not_of("+-0");
    const bool tooLarge = digits != std::string_view::npos && clean[digits] != '.';
    if (!tooLarge)
        return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity()
                    : std::numeric_limits<double>::infinity();
}

// Sign, digits and at most one point, the whole text; blanks around it allowed.
std::optional<double> parseDecimal(std::string_view text, std::string_view point) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    std::string clean;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        clean += text[i++];
    bool digits = false;
    bool pointSeen = false;
    while (i < text.size()) {
        if (text[i] >= '0' && text[i] <= '9') {
            clean += text[i++];
            digits = true;
        } else if (!pointSeen && !point.empty() && text.substr(i, point.size()) == point) {
            clean += '.';
            i += point.size();
            pointSeen = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    return decimalValue(std::string_view(clean).substr(clean[0] == '+' ? 1 : 0));
}

} // namespace

std::string numberText(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    std::string digits = buffer;
    bool negative = digits[0] == '-';
    if (negative)
        digits.erase(0, 1);
    if (digits.starts_with("0."))
        digits.erase(0, 1);
    if (digits == "0")
        negative = false;
    return (negative ? "-" : " ") + digits;
}

double leadingNumber(std::string_view text) {
    std::string clean;
    bool signAllowed = true;
    bool pointSeen = false;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n')
            continue;
        if (signAllowed && (c == '+' || c == '-')) {
            if (c == '-')
                clean += c;
        } else if (c >= '0' && c <= '9') {
            clean += c;
        } else if (c == '.' && !pointSeen) {
            clean += c;
            pointSeen = true;
        } else {
            break;
        }
        signAllowed = false;
    }
    return decimalValue(clean);
}

std::optional<std::int16_t> toInteger16(double value) {
    double rounded = std::nearbyint(value); // the default rounding mode sends halves to even
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return std::nullopt;
    return static_cast<std::int16_t>(rounded);
}

std::int16_t clampToInteger16(double value) {
    if (std::isnan(value))
        return 0;
    if (std::optional<std::int16_t> inRange = toInteger16(value))
        return *inRange;
    return value < 0 ? -32768 : 32767;
}

std::optional<double> strictNumber(std::string_view text) {
    return parseDecimal(text, QLocale::system().decimalPoint().toStdString());
}

std::optional<double> pointNumber(std::string_view text) {
    return parseDecimal(text, ".");
}
