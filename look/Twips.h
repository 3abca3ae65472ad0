#pragma once

class QWidget;

// Window and control places are measured in twips, 15 to a pixel at 96 dots per inch and the
// classic font size; they grow with the look's scale (look/Scale.h). Qt scales the pixels
// further for screens it scales itself.
int twipsToPixels(int twips);

// Places a control inside its parent's client area.
void placeTwips(QWidget* widget, int left, int top, int width, int height);

// Places a top-level window on the screen; width and height are its client area.
void placeWindowTwips(QWidget* window, int left, int top, int width, int height);
