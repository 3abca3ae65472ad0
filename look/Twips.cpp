/*
 * Turns twips of the classic layout into pixels at the look's scale and places controls and
 * top-level windows by them.
 */
#include "Twips.h"

#include "Scale.h"

#include <QWidget>

int twipsToPixels(int twips) {
    // 1500 twips make 100 pixels at scale 1 and 200 at scale 2.
    return scaledPixels(twips / 15.0);
}

void placeTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                        twipsToPixels(height));
}

void placeWindowTwips(QWidget* window, int left, int top, int width, int height) {
    window->move(twipsToPixels(left), twipsToPixels(top));
    window->resize(twipsToPixels(width), twipsToPixels(height));
}
