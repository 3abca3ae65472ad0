#include "frmMixedDrinks.h"

#include "Controls.h"
#include "TextBox.h"
#include "look/Look.h"

#include "store/NumberText.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// Drinks 1 to 96 of fields 1 to 6; record 0 and field 0 of every record are never shown, but
// the file keeps them.
const RecordShape& shape = mixedDrinksShape();
const int lastRecord = shape.lastShown;
const int lastField = static_cast<int>(shape.fieldNames.size());

// The red and green are darker shades of the game's, so that a value and the counter read on
// the grey at 4.5 to 1 or more; the game's blue already does.
const QColor lightGrey(192, 192, 192);
const QColor below(160, 0, 0);
const QColor above(0, 90, 0);
const QColor zero(0, 0, 255);

} // namespace

frmMixedDrinks::frmMixedDrinks(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_records(this, folder, shape) {
    setWindowTitle(QStringLiteral("Mixed Drinks"));
    placeWindowTwips(this, 2040, 675, 6690, 5940);
    // The grey comes with black text, which a label of a value that is no number shows.
    fixBackground(this, lightGrey);
    setAutoFillBackground(true);

    Command1 = makeButton(this, "Command1", "&Next", 240, 120);
    Command2 = makeButton(this, "Command2", "&Previous", 1680, 120);

    txtCounter = makeTextBox(this, "txtCounter", 3360, 120, 1215, 495);
    txtCounter->setFrame(false);
    txtCounter->setAlignment(Qt::AlignCenter);
    QPalette counterPalette = txtCounter->palette();
    counterPalette.setColor(QPalette::Base, lightGrey);
    counterPalette.setColor(QPalette::Text, below);
    txtCounter->setPalette(counterPalette);
    txtCounter->setFont(classicFont(18, true));
    txtCounter->setText(QStringLiteral("1"));
    txtCounter->setAccessibleName(QStringLiteral("Drink Number"));

    Command3 = makeButton(this, "Command3", "&Save", 5160, 120);

    // Positions stand for the drinks themselves, so no position lies outside 1 to 96.
    Slider1 = placeControl(new QSlider(Qt::Horizontal, this), "Slider1", 240, 840, 6135, 495);
    Slider1->setRange(1, lastRecord);
    Slider1->setPageStep(10);
    Slider1->setAccessibleName(QStringLiteral("Drink"));

    for (int k = 0; k < lastField; ++k) {
        QLabel* label =
            makeLabel(this, arrayName("Label1", k), shape.fieldNames[static_cast<std::size_t>(k)],
                      960, 1800 + 480 * k, 1215, 255);
        label->setFont(classicFont(8.25, true));
        Label1.append(label);

        TextBox* box = makeTextBox(this, arrayName("txtMixed", k), 2280, 1680 + 480 * k, 615, 375);
        connect(box, &TextBox::lostFocus, this, &frmMixedDrinks::txtMixed_lostFocus);
        label->setBuddy(box);
        txtMixed.append(box);
    }
    m_records.setBoxes(txtMixed);
    // The counter shows the drink's number; a move is told to screen readers as "Drink 3 of 96".
    m_records.showPositionIn(nullptr, QStringLiteral("Drink"));

    connect(Command1, &QPushButton::clicked, this, &frmMixedDrinks::Command1_clicked);
    connect(Command2, &QPushButton::clicked, this, &frmMixedDrinks::Command2_clicked);
    connect(Command3, &QPushButton::clicked, this, &frmMixedDrinks::Command3_clicked);
    connect(Slider1, &QSlider::valueChanged, this, &frmMixedDrinks::Slider1_moved);
    finishLook(this);
}

// Reads all 97 records. The counter keeps its "1" and the labels are blue whatever drink 1
// holds; the first move colours them.
void frmMixedDrinks::formLoad() {
    m_records.load();
    {
        const QSignalBlocker quiet(Slider1);
        Slider1->setValue(1);
    }
    for (int k = 0; k < lastField; ++k)
        setTextColour(Label1[k], zero);
}

// Shows the drink the editor has moved to in the counter and the label colours.
void frmMixedDrinks::showDrink() {
    const int drink = m_records.current();
    txtCounter->setBytes(numberText(drink));
    for (int k = 0; k < lastField; ++k) {
        // A field that is no number stands out in the window's own text colour.
        const std::optional<double> value = strictNumber(m_records.table().cell(drink, k + 1));
        setTextColour(Label1[k], !value       ? palette().color(QPalette::WindowText)
                                 : *value < 0 ? below
                                 : *value > 0 ? above
                                              : zero);
    }
}

void frmMixedDrinks::txtMixed_lostFocus() {
    m_records.store();
}

void frmMixedDrinks::Command1_clicked() {
    m_records.next();
    showDrink();
    const QSignalBlocker quiet(Slider1);
    Slider1->setValue(m_records.current());
}

void frmMixedDrinks::Command2_clicked() {
    m_records.previous();
    showDrink();
    const QSignalBlocker quiet(Slider1);
    Slider1->setValue(m_records.current());
}

void frmMixedDrinks::Slider1_moved(int position) {
    m_records.moveTo(position);
    showDrink();
}

// Save leaves the window open.
void frmMixedDrinks::Command3_clicked() {
    m_records.save();
}
