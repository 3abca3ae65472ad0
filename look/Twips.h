#pragma once

class QWidget;

// Window and control places are measured in twips, 15 to a pixel at 96 dots per inch;
// Qt scales the pixels for other screens.
constexpr int twipsToPixels(int twips) {
    return (twips + 7) / 15;
}

// Places a control inside its parent's client area.
void placeTwips(QWidget* widget, int left, int top, int width, int height);

// Places a top-level window on the screen; width and height are its client area.
void placeWindowTwips(QWidget* window, int left, int top, int width, int height);
