#include "NumberText.h"

#include <QLocale>
#include <charconv>
#include <cmath>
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

constexpr int significantDigits = 15;

// A finite number's size rounded to 15 significant digits: the digits without the zeros at
// their end, and the power of ten of the first digit. Zero gives "0" and 0.
struct Rounded {
    std::string digits;
    int exponent = 0;
};

Rounded roundedSize(double value) {
    char buffer[32];
    // to_chars ignores the regional settings that printf follows.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::scientific, significantDigits - 1);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = scientific.find('e'); // "d.dddddddddddddde+XX"
    Rounded rounded;
    // Appended rather than concatenated, which GCC 12 warns about wrongly (its bug 105329).
    rounded.digits.assign(1, scientific[0]);
    rounded.digits += scientific.substr(2, e - 2);
    const std::string_view power = scientific.substr(e + 1);
    std::from_chars(power.data() + (power[0] == '+' ? 1 : 0), power.data() + power.size(),
                    rounded.exponent);
    while (rounded.digits.size() > 1 && rounded.digits.back() == '0')
        rounded.digits.pop_back();
    return rounded;
}

} // namespace

bool fitsNumberText(double value) {
    return std::isfinite(value) && roundedSize(value).exponent < significantDigits;
}

std::string numberText(double value) {
    if (std::isnan(value))
        value = 0;
    const bool negative = value < 0;
    if (!fitsNumberText(value))
        return (negative ? "-" : " ") + std::string(significantDigits, '9');
    const auto [digits, exponent] = roundedSize(value);
    if (digits == "0")
        return " 0";
    std::string text(1, negative ? '-' : ' ');
    const auto wholeDigits = static_cast<std::size_t>(exponent + 1);
    if (exponent < 0) {
        text += '.';
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    } else if (digits.size() <= wholeDigits) {
        text += digits;
        text.append(wholeDigits - digits.size(), '0');
    } else {
        text += digits.substr(0, wholeDigits);
        text += '.';
        text += digits.substr(wholeDigits);
    }
    return text;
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
