#pragma once

class QFont;
class QLabel;

// The windows were laid out for MS Sans Serif. Where it is missing, the nearest sans serif
// fonts of the same widths stand in, so captions stay inside their places.
QFont classicFont(double points, bool bold = false);

// A caption that a wider stand-in font would cut off shrinks until it fits its place (its
// width, or its width and height when it wraps).
void fitCaption(QLabel* label);

// The application's default font for every control: MS Sans Serif at 8 points.
void useClassicLook();
