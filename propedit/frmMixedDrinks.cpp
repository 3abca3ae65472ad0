#include "frmMixedDrinks.h"

#include "Look.h"
#include "Messages.h"
#include "Twips.h"

#include "store/NumberText.h"
#include "store/RecordFile.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

const std::string fileName = "Drinks Value.dat";
constexpr int lastRecord = 96;
constexpr int lastField = 6;
// Record 0 and field 0 of every record are never shown, but they are the game's and go back
// to the file unchanged.
constexpr RecordRange wholeFile{0, lastRecord, 0, lastField};

const char* const captions[] = {"Charm",        "Constitution", "Dexterity",
                                "Intelligence", "Strength",     "Wisdom"};

const QColor lightGrey(192, 192, 192);
const QColor below(255, 0, 0);
const QColor above(0, 192, 0);
const QColor zero(0, 0, 255);

QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, int left) {
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(name));
    placeTwips(button, left, 120, 1215, 495);
    return button;
}

} // namespace

frmMixedDrinks::frmMixedDrinks(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_folder(folder) {
    setWindowTitle(QStringLiteral("Mixed Drinks"));
    placeWindowTwips(this, 2040, 675, 6690, 5940);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, lightGrey);
    setPalette(windowPalette);
    setAutoFillBackground(true);

    Command1 = makeButton(this, "Command1", "&Next", 240);
    Command2 = makeButton(this, "Command2", "&Previous", 1680);

    txtCounter = new TextBox(this);
    txtCounter->setObjectName(QStringLiteral("txtCounter"));
    placeTwips(txtCounter, 3360, 120, 1215, 495);
    txtCounter->setFrame(false);
    txtCounter->setAlignment(Qt::AlignCenter);
    QPalette counterPalette = txtCounter->palette();
    counterPalette.setColor(QPalette::Base, lightGrey);
    counterPalette.setColor(QPalette::Text, QColor(255, 0, 0));
    txtCounter->setPalette(counterPalette);
    txtCounter->setFont(classicFont(18, true));
    txtCounter->setText(QStringLiteral("1"));

    Command3 = makeButton(this, "Command3", "&Save", 5160);

    // Positions stand for the drinks themselves, so no position lies outside 1 to 96.
    Slider1 = new QSlider(Qt::Horizontal, this);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setRange(1, lastRecord);
    Slider1->setPageStep(10);
    placeTwips(Slider1, 240, 840, 6135, 495);

    for (int k = 0; k < lastField; ++k) {
        auto* label = new QLabel(QLatin1String(captions[k]), this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(k));
        label->setFont(classicFont(8.25, true));
        placeTwips(label, 960, 1800 + 480 * k, 1215, 255);
        Label1.append(label);

        auto* box = new TextBox(this);
        box->setObjectName(QStringLiteral("txtMixed(%1)").arg(k));
        placeTwips(box, 2280, 1680 + 480 * k, 615, 375);
        connect(box, &TextBox::lostFocus, this, &frmMixedDrinks::txtMixed_lostFocus);
        txtMixed.append(box);
    }
    m_boxes = TextBoxList(txtMixed);

    connect(Command1, &QPushButton::clicked, this, &frmMixedDrinks::Command1_clicked);
    connect(Command2, &QPushButton::clicked, this, &frmMixedDrinks::Command2_clicked);
    connect(Command3, &QPushButton::clicked, this, &frmMixedDrinks::Command3_clicked);
    connect(Slider1, &QSlider::valueChanged, this, &frmMixedDrinks::Slider1_moved);
}

// The boxes outlive the table while the window is torn down; a focus change then must not
// store into it.
frmMixedDrinks::~frmMixedDrinks() {
    for (TextBox* box : txtMixed)
        disconnect(box, nullptr, this, nullptr);
}

// Reads all 97 records. The counter keeps its "1" and the labels are blue whatever drink 1
// holds; the first move colours them. A missing or short file leaves the missing cells empty
// and says so once.
void frmMixedDrinks::formLoad() {
    const FileStatus failed = loadRecordFile(m_table, m_folder.pathOf(fileName), wholeFile);

    m_table.showRecord(1, 1, m_boxes);
    m_cursor.reset();
    {
        const QSignalBlocker quiet(Slider1);
        Slider1->setValue(1);
    }
    for (int k = 0; k < lastField; ++k)
        setLabelColour(k, zero);
    if (failed)
        tellOperator(this, {*failed});
}

void frmMixedDrinks::setLabelColour(int k, const QColor& colour) {
    QPalette labelPalette = Label1[k]->palette();
    labelPalette.setColor(QPalette::WindowText, colour);
    Label1[k]->setPalette(labelPalette);
}

void frmMixedDrinks::showDrink() {
    const int drink = m_cursor.current();
    txtCounter->setBytes(numberText(drink));
    m_table.showRecord(drink, 1, m_boxes);
    for (int k = 0; k < lastField; ++k) {
        // A field that is no number stands out in the window's own text colour.
        const std::optional<double> value = strictNumber(m_table.cell(drink, k + 1));
        setLabelColour(k, !value       ? palette().color(QPalette::WindowText)
                          : *value < 0 ? below
                          : *value > 0 ? above
                                       : zero);
    }
}

// Next, Previous, the slider and Save store the boxes first: an access key presses a
// button without taking the focus from the box that was typed into.
void frmMixedDrinks::txtMixed_lostFocus() {
    m_table.storeRecord(m_cursor.current(), 1, m_boxes);
}

void frmMixedDrinks::Command1_clicked() {
    txtMixed_lostFocus();
    m_cursor.next();
    showDrink();
    const QSignalBlocker quiet(Slider1);
    Slider1->setValue(m_cursor.current());
}

void frmMixedDrinks::Command2_clicked() {
    txtMixed_lostFocus();
    m_cursor.previous();
    showDrink();
    const QSignalBlocker quiet(Slider1);
    Slider1->setValue(m_cursor.current());
}

void frmMixedDrinks::Slider1_moved(int position) {
    txtMixed_lostFocus();
    m_cursor.moveTo(position);
    showDrink();
}

void frmMixedDrinks::Command3_clicked() {
    txtMixed_lostFocus();
    if (const FileStatus failed = saveRecordFile(m_table, m_folder.pathOf(fileName), wholeFile))
        tellSaveFailed(this, *failed);
}
