#pragma once

#include "look/Twips.h"

#include <QAnyStringView>
#include <QString>

class QColor;
class QLabel;
class QPushButton;
class QWidget;
class TextBox;

// Every window of the properties editor makes its controls here: each one is named as the
// window's description names it and placed in twips inside its parent.

template <class Control>
Control* placeControl(Control* control, QAnyStringView name, int left, int top, int width,
                      int height) {
    control->setObjectName(name);
    placeTwips(control, left, top, width, height);
    return control;
}

// Item k of a control array is named "txtArmor(k)".
QString arrayName(const char* array, int index);

enum class EnterKey { Ignored, Clicks };

// A command button; all of them are 1215 by 495. Where Enter clicks, it presses the button
// that has the focus, as Space does; no button is ever the default one.
QPushButton* makeButton(QWidget* parent, QAnyStringView name, QAnyStringView caption, int left,
                        int top, EnterKey enter = EnterKey::Ignored);

QLabel* makeLabel(QWidget* parent, QAnyStringView name, QAnyStringView caption, int left, int top,
                  int width, int height);

TextBox* makeTextBox(QWidget* parent, QAnyStringView name, int left, int top, int width,
                     int height);

// A caption of several lines, read from the top left as a paragraph.
void wrapFromTop(QLabel* label);

void setTextColour(QWidget* control, const QColor& colour);
