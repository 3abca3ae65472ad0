#include "Scale.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double classicPixels = 11; // 8.25 points at 96 dots per inch
constexpr double classicDpi = 96;
// The stand-in fonts run a few per cent wider than the classic one, so that some captions
// shrink to fit at the classic size. A grown window draws its text a twentieth smaller than
// the grown layout, which leaves every caption the room to show at its full size.
constexpr double grownTextShare = 0.95;

double logicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : classicDpi;
}

double pixelsOf(const QFont& font) {
    return font.pointSizeF() > 0 ? font.pointSizeF() * logicalDpi() / 72 : font.pixelSize();
}

std::optional<double>& chosenScale() {
    static std::optional<double> scale;
    return scale;
}

} // namespace

double scaleForFontPixels(double pixels) {
    return std::max(1.0, std::round(pixels / classicPixels * 4) / 4);
}

double lookScale() {
    std::optional<double>& scale = chosenScale();
    if (!scale)
        scale = scaleForFontPixels(pixelsOf(QFontDatabase::systemFont(QFontDatabase::GeneralFont)));
    return *scale;
}

void followDesktopFont(const QFont& font) {
    chosenScale() = scaleForFontPixels(pixelsOf(font));
}

int scaledPixels(double pixels) {
    return static_cast<int>(std::lround(pixels * lookScale()));
}

double scaledPoints(double points) {
    const double scale = lookScale();
    return points * (scale > 1 ? scale * grownTextShare : 1) * classicDpi / logicalDpi();
}
