/*
 * Checks the number texts the game reads and writes. numberText writes a leading blank or a minus,
 * drops the zero before a point, keeps at most 15 significant digits and never uses an exponent.
 * leadingNumber reads the number a text starts with, and pointNumber, strictNumber, toInteger16
 * and clampToInteger16 are checked alongside. GermanCLocale switches the C library to a comma
 * decimal point, to show that neither locale changes these texts.
 */
#include "store/NumberText.h"
#include "tests/support/TempFolder.h"

#include <QLocale>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct TextCase {
    double value;
    const char* text;
};

TEST(NumberText, WritesTheGamesNumberForm) {
    // 1.0 / 3 shows the limit: fifteen threes after the point. 0.1 + 0.2 lies slightly above .3,
    // but 15 digits round it to " .3". -0.0 is written without a minus.
    const TextCase cases[] = {
        {0, " 0"},
        {7, " 7"},
        {-1, "-1"},
        {-32768, "-32768"},
        {32767, " 32767"},
        {0.5, " .5"},
        {-0.5, "-.5"},
        {5.5, " 5.5"},
        {2.25, " 2.25"},
        {-0.0, " 0"},
        {100, " 100"},
        {1.0 / 3, " .333333333333333"},
        {123456.5, " 123456.5"},
        // Numbers that printf's shortest form would give an exponent.
        {0.00001, " .00001"},
        {-0.00001234, "-.00001234"},
        {1e-20, " .00000000000000000001"},
        {123456789012345, " 123456789012345"},
        {-999999999999999, "-999999999999999"},
        {1e14, " 100000000000000"},
        {12345678901.2345, " 12345678901.2345"},
        // The 16th significant digit rounds away.
        {0.1 + 0.2, " .3"},
        {1234567890.123456789, " 1234567890.12346"},
        {999999999999999.4, " 999999999999999"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

// Beyond 15 whole digits a number has no text without an exponent that keeps its value:
// such a number does not fit, and numberText gives the nearest end rather than "1e+15",
// "inf" or "nan", which the game reads as other numbers.
TEST(NumberText, NumbersTooLargeToWriteDoNotFit) {
    const double infinity = std::numeric_limits<double>::infinity();
    // A null text means only fits is checked. NaN has no nearest end and becomes " 0".
    const struct {
        double value;
        bool fits;
        const char* text;
    } cases[] = {
        {999999999999999, true, " 999999999999999"},
        {999999999999999.5, false, " 999999999999999"}, // 15 digits round it to 10^15
        {1e15, false, " 999999999999999"},
        {123456789012345678.0, false, " 999999999999999"},
        {-1e300, false, "-999999999999999"},
        {infinity, false, " 999999999999999"},
        {-infinity, false, "-999999999999999"},
        {std::numeric_limits<double>::quiet_NaN(), false, " 0"},
        {std::numeric_limits<double>::denorm_min(), true, nullptr},
        {-std::numeric_limits<double>::max(), false, "-999999999999999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fitsNumberText(c.value), c.fits) << c.value;
        if (c.text) {
            EXPECT_EQ(numberText(c.value), c.text) << c.value;
        }
    }
}

// What OK writes is numberText of leadingNumber of the box, and the box shows numberText of
// what was read: the text must come back unchanged, or OK alone changes the game's value.
TEST(NumberText, ReadsBackAsTheNumberItShows) {
    const double values[] = {
        0.00001,
        1e-20,
        -1e-300,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        0.1,
        1.0 / 3,
        -2.0 / 3,
        123456789012345,
        98765.4321098765,
        999999999999999,
        5.5,
        -32768.5,
    };
    for (const double value : values) {
        const std::string text = numberText(value);
        // Only blank, minus, point and digits may appear, so no exponent, inf or nan.
        EXPECT_EQ(text.find_first_not_of(" -.0123456789"), std::string::npos) << text;
        const double back = leadingNumber(text);
        // Writing the read-back value must give the same text, and pointNumber must read it as
        // leadingNumber does.
        EXPECT_EQ(numberText(back), text) << value;
        EXPECT_EQ(pointNumber(text), back) << text;
        EXPECT_NEAR(back, value, std::fabs(value) * 5e-15) << text;
    }
}

// The C library in a German locale, built for the test from the system's locale definitions
// into a scratch folder: its decimal point is a comma, as printf and strtod then use it.
class GermanCLocale final {
public:
    // Builds de_DE.UTF-8 into the scratch folder with a 60-second limit, points LOCPATH there and
    // switches the C library to it. If any step fails, active() stays false.
    GermanCLocale() {
        const std::string built = m_folder.path().toStdString() + "/de_DE.UTF-8";
        const std::string command =
            "timeout 60 localedef -i de_DE -f UTF-8 '" + built + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            ADD_FAILURE() << "localedef could not build de_DE.UTF-8 (Debian package locales)";
            return;
        }
        ::setenv("LOCPATH", m_folder.path().toLocal8Bit().constData(), 1);
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        EXPECT_TRUE(m_active) << "the C library did not take the built locale";
    }
    // Restores the "C" locale and drops LOCPATH, so later tests see a dot again.
    ~GermanCLocale() {
        std::setlocale(LC_ALL, "C");
        ::unsetenv("LOCPATH");
    }
    // Copying is deleted so only one object undoes the global locale change.
    GermanCLocale(const GermanCLocale&) = delete;
    GermanCLocale& operator=(const GermanCLocale&) = delete;
    bool active() const { return m_active; }

private:
    TempFolder m_folder;
    bool m_active = false;
};

// Neither Qt's region nor the C library's puts a comma into the game's numbers.
TEST(NumberText, PointIsAlwaysADotWhateverTheRegion) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(numberText(6.5), " 6.5");
    {
        GermanCLocale german;
        ASSERT_TRUE(german.active());
        // This confirms the C library now uses a comma, so the dots checked below come from these
        // functions themselves.
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
        EXPECT_EQ(numberText(6.5), " 6.5");
        EXPECT_EQ(numberText(-0.25), "-.25");
        EXPECT_EQ(numberText(1.0 / 3), " .333333333333333");
        EXPECT_EQ(leadingNumber(" 6.5"), 6.5);
        EXPECT_EQ(pointNumber("-1.5"), -1.5);
    }
    QLocale::setDefault(saved);
}

struct LeadingCase {
    const char* text;
    double value;
};

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith) {
    // Blanks, tabs and line ends between digits are skipped, so " 1 2x" reads 12 and "\t7\n1"
    // reads 71. Reading stops at a second point or sign and at an "e", and text without a leading
    // digit reads 0.
    const LeadingCase cases[] = {
        {" 1 2x", 12}, {"abc", 0},   {"", 0},        {"-4.5abc", -4.5}, {"+3", 3},   {"-", 0},
        {".", 0},      {" .5", 0.5}, {"1.2.3", 1.2}, {"\t7\n1", 71},    {"30", 30},  {" 18", 18},
        {"-3", -3},    {"2-3", 2},   {"--1", 0},     {"1e3", 1},        {"- 7", -7},
    };
    for (const LeadingCase& c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(LeadingNumber, ReadsBackEveryWholeNumberItsTextWrites) {
    for (int x = -32768; x <= 32767; ++x)
        ASSERT_EQ(leadingNumber(numberText(x)), x);
}

TEST(ToInteger16, RoundsHalfToEvenAndRefusesOutOfRange) {
    // Halves round to even. A value out of range after rounding, like 32767.5 becoming 32768,
    // gives no result. clampToInteger16 gives the nearest end instead and rounds 12.5 to 12 the
    // same way.
    const struct {
        double in;
        std::optional<std::int16_t> out;
    } cases[] = {
        {2.5, 2},           {3.5, 4}, {-2.5, -2},    {0.5, 0},       {-0.5, 0}, {32767.4, 32767},
        {-32768.4, -32768}, {1.6, 2}, {32767.5, {}}, {-32768.6, {}}, {1e9, {}}, {-1e9, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(toInteger16(c.in), c.out) << c.in;
    EXPECT_EQ(toInteger16(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    EXPECT_EQ(clampToInteger16(1e9), 32767);
    EXPECT_EQ(clampToInteger16(-40000), -32768);
    EXPECT_EQ(clampToInteger16(12.5), 12);
}

TEST(Numbers, TooManyDigitsAreTooLargeNotZero) {
    // 400 nines exceed the largest double, so leadingNumber gives a signed infinity rather than 0.
    // A 1 at the 401st decimal place is below the smallest double and reads as 0.
    const std::string nines(400, '9');
    const std::string tiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(leadingNumber(nines), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber("-" + nines), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(clampToInteger16(leadingNumber(nines)), 32767);
    EXPECT_EQ(toInteger16(leadingNumber(nines)), std::nullopt);
    EXPECT_EQ(pointNumber(nines), std::numeric_limits<double>::infinity());
    EXPECT_EQ(leadingNumber(tiny), 0.0);
    EXPECT_EQ(pointNumber("-" + tiny), 0.0);
}

TEST(StrictNumber, TakesOnlyAWholeNumberText) {
    // The whole text must be a number. Blanks at either end and a plus are allowed, but an inner
    // blank, trailing letters, a lone sign, blanks only or an exponent give no result.
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"-1", -1.0}, {"0", 0.0}, {" 3", 3.0}, {"3 ", 3.0}, {"+2", 2.0}, {"", {}},
        {"abc", {}},  {"1x", {}}, {"-", {}},   {"1 2", {}}, {"  ", {}},  {"1e3", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(strictNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(StrictNumber, UsesTheSystemsDecimalSeparator) {
    // The system's decimal point is spliced in, so strictNumber follows it while pointNumber keeps
    // reading a dot.
    const std::string point = QLocale::system().decimalPoint().toStdString();
    EXPECT_EQ(strictNumber("-1" + point + "5"), -1.5);
    EXPECT_EQ(pointNumber("-1.5"), -1.5);
}

} // namespace
