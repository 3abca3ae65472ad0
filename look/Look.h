#pragma once

class QColor;
class QFont;
class QLabel;
class QWidget;

// The windows were laid out for MS Sans Serif. Where it is missing, the nearest sans serif
// fonts of the same widths stand in, so captions stay inside their places. The size is given
// in points of the classic layout and grows with the look's scale (look/Scale.h).
QFont classicFont(double points, bool bold = false);

// A caption that a wider stand-in font would cut off shrinks until it fits its place (its
// width, or its width and height when it wraps).
void fitCaption(QLabel* label);

// The same for every caption of a window: labels, buttons, check boxes and frame titles.
void fitCaptions(QWidget* window);

// The application's default font for every control: MS Sans Serif at 8 points, at the look's
// scale.
void useClassicLook();

// The contrast ratio of two colours by their relative luminance, from 1 (the same) to 21
// (black and white), as accessibility guidelines measure it.
double contrastRatio(const QColor& first, const QColor& second);

// A colour that a window fixes comes with its partner, so the text reads the same under any
// desktop theme: a fixed text colour gets the background it reads on, and a fixed
// background gets black text.
void fixTextColour(QWidget* control, const QColor& text);
void fixBackground(QWidget* control, const QColor& background);

// The control that has the focus when the window opens shows its focus mark, as it does
// after a Tab; otherwise Space could switch a check box with no visible cue.
void showFocusMarkFromTheStart(QWidget* window);

// What every window does once its controls are made: its captions fit their places, the
// focus mark shows from the start and the window keeps on the screen.
void finishLook(QWidget* window);
