/*
 * Measures text contrast in a picture of a window. `measureTextContrast` takes the most common
 * colour in an area as the background and the colour contrasting most with it as the text.
 * `fixedColourContrasts` grabs the window and measures each visible control showing text whose
 * palette was set on it or on an ancestor up to the window. It marks each as large text or not.
 * `darkPalette` supplies a dark palette with light text, and `PrintTo` formats a result for
 * failure messages.
 */
#include "Contrast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QRect>
#include <QWidget>
#include <cmath>
#include <map>

QPalette darkPalette() {
    const QColor window(53, 53, 53);
    const QColor text(230, 230, 230);
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(35, 35, 35));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    palette.setColor(QPalette::Light, QColor(90, 90, 90));
    palette.setColor(QPalette::Midlight, QColor(70, 70, 70));
    palette.setColor(QPalette::Mid, QColor(45, 45, 45));
    palette.setColor(QPalette::Dark, QColor(25, 25, 25));
    palette.setColor(QPalette::Shadow, Qt::black);
    return palette;
}

namespace {

// Whether the control's colours come from anywhere but the application's palette: its own
// palette, or a parent's that it inherits.
bool fixesColour(const QWidget* widget, const QWidget* window) {
    // Walks up through the parents and stops after the window, so a palette set above the window
    // does not count.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_SetPalette))
            return true;
        if (w == window)
            break;
    }
    return false;
}

// Only labels, line edits and buttons with non-empty text are measured.
bool showsText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().isEmpty();
    if (const auto* box = qobject_cast<const QLineEdit*>(widget))
        return !box->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->text().isEmpty();
    return false;
}

} // namespace

TextContrast measureTextContrast(const QImage& picture, const QRect& area) {
    // Only the part inside the picture is counted. An area wholly outside gives no counts and
    // returns the default result.
    const QRect inside = area.intersected(picture.rect());
    std::map<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y) | 0xff000000u];
    TextContrast result;
    if (counts.empty())
        return result;
    // The background is the most frequent colour. On a tie the map order keeps the smaller colour
    // value, since only a larger count replaces it.
    QRgb background = counts.begin()->first;
    for (const auto& [colour, count] : counts)
        if (count > counts[background])
            background = colour;
    result.background = QColor::fromRgb(background);
    // Text starts as the background, so a single-colour area reports the background as text with
    // the default ratio.
    result.text = result.background;
    for (const auto& [colour, count] : counts) {
        const double ratio = contrastRatio(QColor::fromRgb(colour), result.background);
        if (ratio > result.ratio) {
            result.ratio = ratio;
            result.text = QColor::fromRgb(colour);
        }
    }
    return result;
}

std::vector<ControlContrast> fixedColourContrasts(QWidget* window) {
    const QImage picture = window->grab().toImage();
    // The picture may be drawn at a device pixel ratio other than 1.
    const double scale = picture.devicePixelRatio();
    std::vector<ControlContrast> found;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || !fixesColour(widget, window) || !showsText(widget))
            continue;
        // The widget's place in window coordinates, before scaling.
        const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
        const QRect scaled(std::lround(place.x() * scale), std::lround(place.y() * scale),
                           std::lround(place.width() * scale), std::lround(place.height() * scale));
        const QFont font = widget->font();
        // Large text is at least 18 points, or at least 14 points in bold. A font sized in pixels
        // reports a negative point size and is never large.
        const bool large = font.pointSizeF() >= 18 || (font.pointSizeF() >= 14 && font.bold());
        found.push_back({widget->objectName(), measureTextContrast(picture, scaled), large});
    }
    return found;
}

void PrintTo(const ControlContrast& control, std::ostream* out) {
    *out << control.control.toStdString() << ": text " << control.measured.text.name().toStdString()
         << " on " << control.measured.background.name().toStdString() << ", "
         << control.measured.ratio << ":1" << (control.largeText ? " (large text)" : "");
}
