// Under a dark desktop theme every text that a window draws in a colour of its own stays
// readable: its pixels stand out from their background by at least 3 to 1. The colour pairs
// that the windows were designed with (blue on grey in the defaults, red, green and blue on
// the mixed drinks' grey) are the game's look and are kept as they are.
#include "EveryWindow.h"
#include "look/Look.h"
#include "tests/support/Contrast.h"

#include <QApplication>
#include <cstdlib>

namespace {

struct DesignedPair {
    QColor text;
    QColor background;
};

const QColor grey(192, 192, 192);
const DesignedPair designedPairs[] = {
    {QColor(0, 0, 255), grey}, // the defaults' boxes; a mixed drink's zero
    {QColor(255, 0, 0), grey}, // the mixed drinks' counter; a value below zero
    {QColor(0, 192, 0), grey}, // a mixed drink's value above zero
};

// Smoothed letters mix their colour with the background, so the text's measured colour is
// near its designed one rather than equal to it.
bool isNear(const QColor& measured, const QColor& designed) {
    return std::abs(measured.red() - designed.red()) <= 48 &&
           std::abs(measured.green() - designed.green()) <= 48 &&
           std::abs(measured.blue() - designed.blue()) <= 48;
}

bool isDesigned(const TextContrast& measured) {
    for (const DesignedPair& pair : designedPairs)
        if (isNear(measured.text, pair.text) && measured.background == pair.background)
            return true;
    return false;
}

class DarkTheme : public testing::TestWithParam<EveryWindowCase> {
protected:
    void SetUp() override {
        useClassicLook();
        QApplication::setPalette(darkPalette());
    }
    void TearDown() override { QApplication::setPalette(QPalette()); }
};

TEST_P(DarkTheme, TextInFixedColoursStaysReadable) {
    const ShownWindow shown(GetParam());
    QWidget* window = shown.window.get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));

    for (const ControlContrast& control : fixedColourContrasts(window)) {
        if (isDesigned(control.measured))
            continue;
        EXPECT_GE(control.measured.ratio, 3.0) << testing::PrintToString(control);
    }
}

// The measure itself: black on white is the most a screen shows, a colour on itself the
// least, and the background is what most of the area shows.
TEST(TextContrastMeasure, FindsTheTextAndItsBackground) {
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(53, 53, 53));
    for (int x = 2; x < 6; ++x)
        picture.setPixelColor(x, 4, QColor(230, 230, 230));
    picture.setPixelColor(7, 4, QColor(120, 120, 120)); // an edge of a smoothed letter
    const TextContrast measured = measureTextContrast(picture, picture.rect());
    EXPECT_EQ(measured.background, QColor(53, 53, 53));
    EXPECT_EQ(measured.text, QColor(230, 230, 230));
    // The WCAG contrast of those two greys, worked out apart from the code from their luminances
    // (0.79129 and 0.03560).
    EXPECT_NEAR(measured.ratio, 9.8281, 1e-4);
    EXPECT_NEAR(contrastRatio(QColor(230, 230, 230), QColor(53, 53, 53)), 9.8281, 1e-4);

    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(grey, grey), 1.0, 1e-9);
    // The case that made the status boxes unreadable: the theme's white on fixed grey.
    EXPECT_LT(contrastRatio(QColor(230, 230, 230), grey), 3.0);
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, DarkTheme, testing::ValuesIn(everyWindow()), everyWindowName);

} // namespace
