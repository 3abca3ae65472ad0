/*
 * Builds the editor's command buttons, labels and text boxes as children of their parent, then
 * hands each to placeControl, which names it and places it in twips. arrayName gives the names of
 * control arrays, and the last two helpers change how a label or control looks.
 */
#include "Controls.h"

#include "TextBox.h"

#include <QLabel>
#include <QPushButton>

QString arrayName(const char* array, int index) {
    // With array "txtArmor" and index 3, the result is "txtArmor(3)".
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

QPushButton* makeButton(QWidget* parent, QAnyStringView name, QAnyStringView caption, int left,
                        int top, EnterKey enter) {
    auto* button = new QPushButton(caption.toString(), parent);
    // Clicks turns on autoDefault, by which Enter presses the button while it has the focus;
    // Ignored turns it off, and no default button is set here.
    button->setAutoDefault(enter == EnterKey::Clicks);
    return placeControl(button, name, left, top, 1215, 495);
}

QLabel* makeLabel(QWidget* parent, QAnyStringView name, QAnyStringView caption, int left, int top,
                  int width, int height) {
    return placeControl(new QLabel(caption.toString(), parent), name, left, top, width, height);
}

TextBox* makeTextBox(QWidget* parent, QAnyStringView name, int left, int top, int width,
                     int height) {
    return placeControl(new TextBox(parent), name, left, top, width, height);
}

void wrapFromTop(QLabel* label) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void setTextColour(QWidget* control, const QColor& colour) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, colour);
    control->setPalette(palette);
}
