// Under a dark desktop theme every text that a window draws in a colour of its own stays
// readable: its pixels stand out from their background by at least 3 to 1. The colour pairs
// that the windows were designed with (blue on grey in the defaults, red, green and blue on
// the mixed drinks' grey) are the game's look and are kept as they are.
#include "EveryWindow.h"
#include "tests/support/Contrast.h"

#include <QApplication>

namespace {

const QColor grey(192, 192, 192);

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
    EXPECT_NEAR(measured.ratio, contrastRatio(QColor(230, 230, 230), QColor(53, 53, 53)), 1e-9);

    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(grey, grey), 1.0, 1e-9);
    // The case that made the status boxes unreadable: the theme's white on fixed grey.
    EXPECT_LT(contrastRatio(QColor(230, 230, 230), grey), 3.0);
}


} // namespace
