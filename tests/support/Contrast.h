#pragma once

#include "look/Look.h" // contrastRatio

#include <QColor>
#include <QPalette>
#include <QString>
#include <ostream>
#include <vector>

class QImage;
class QRect;
class QWidget;

// A dark desktop theme: light text on dark windows and boxes, as a sysop's dark theme sets.
QPalette darkPalette();

// How text stands out in one area of a picture: the area's most common colour is taken as
// the background, and the pixel that differs most from it as the text.
struct TextContrast {
    QColor background;
    QColor text;
    double ratio = 1;
};
TextContrast measureTextContrast(const QImage& picture, const QRect& area);

// A control of a window that fixes a colour of its own (its own palette, or one it takes
// from a parent that fixes colours) and shows text, with the contrast of that text as the
// window's picture shows it.
struct ControlContrast {
    QString control;
    TextContrast measured;
    bool largeText = false; // 18 points or more, or 14 points bold: 3 to 1 is enough
};

// Every shown control of the window that shows text (a label's caption, a box's text, a
// button's caption) drawn in a colour set below the application's palette. The window must
// be shown and hold the texts to measure; it is pictured once.
std::vector<ControlContrast> fixedColourContrasts(QWidget* window);

void PrintTo(const ControlContrast& control, std::ostream* out);
