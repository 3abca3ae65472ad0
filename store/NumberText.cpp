#include "NumberText.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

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
    double value = 0;
    const char* first = clean.data() + (clean[0] == '+' ? 1 : 0);
    std::from_chars(first, clean.data() + clean.size(), value);
    return value;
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
    double value = 0;
    if (std::from_chars(clean.data(), clean.data() + clean.size(), value).ec != std::errc())
        return 0;
    return value;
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
