/*
 * Builds the fixed-size armor editor: buttons, four captioned boxes, a note and a position label,
 * all placed in twips. A RecordEditor holds the armor table; formLoad fills it, leaving any box
 * stores the boxes into the current record, Next and Previous move between records, and OK saves.
 * The boxes are handed to the editor only once all four exist.
 */
#include "frmArmor.h"

#include "Controls.h"
#include "TextBox.h"
#include "look/Look.h"

#include <QLabel>
#include <QPushButton>

frmArmor::frmArmor(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_records(this, folder, armorShape()) {
    setWindowTitle(QStringLiteral("Armor Editor"));
    placeWindowTwips(this, 2115, 1755, 6690, 3360);
    // Fixes the window at the size placeWindowTwips gave it, so the frame cannot resize it.
    setFixedSize(size());

    Command1 = makeButton(this, "Command1", "&Next", 480, 240, EnterKey::Clicks);
    Command2 = makeButton(this, "Command2", "&Previous", 1920, 240, EnterKey::Clicks);
    Command3 = makeButton(this, "Command3", "&OK", 5160, 240, EnterKey::Clicks);

    // The four captions are the shape's first four field names, so the shape needs at least four.
    const std::vector<const char*>& captions = armorShape().fieldNames;
    Label1 = makeLabel(this, "Label1", captions[0], 480, 960, 1215, 255);
    Label2 = makeLabel(this, "Label2", captions[1], 480, 1440, 1215, 255);
    Label3 = makeLabel(this, "Label3", captions[2], 480, 1920, 1215, 255);
    Label4 = makeLabel(this, "Label4", captions[3], 480, 2520, 1215, 255);
    Label5 = makeLabel(this, "Label5", "The lower number the better for class of armor. ", 3360,
                       960, 2535, 2175);
    const auto look = [](QLabel* label, const QColor& colour, double points) {
        wrapFromTop(label);
        fixTextColour(label, colour);
        label->setFont(classicFont(points, true));
        fitCaption(label);
    };
    for (QLabel* label : {Label1, Label2, Label3, Label4})
        look(label, QColor(0, 0, 255), 8.25);
    look(Label5, QColor(0, 255, 0), 18);

    struct Place {
        int top;
        int width;
    };
    const Place places[] = {{960, 1575}, {1440, 975}, {1920, 975}, {2400, 975}};
    for (const Place& place : places) {
        // The name's index is the list's size before the append, so the boxes are numbered 0 to 3
        // in creation order.
        auto* box = makeTextBox(this, arrayName("txtArmor", static_cast<int>(txtArmor.size())),
                                1680, place.top, place.width, 375);
        connect(box, &TextBox::lostFocus, this, &frmArmor::txtArmor_lostFocus);
        txtArmor << box;
    }
    m_records.setBoxes(txtArmor);
    // Which armor of how many, between Previous and OK.
    lblPosition = makeLabel(this, "lblPosition", "", 3240, 300, 1815, 255);
    lblPosition->setAlignment(Qt::AlignCenter);
    m_records.showPositionIn(lblPosition);
    // Label k+1 becomes the buddy of box k, pairing each caption with its field.
    for (int k = 0; k < 4; ++k)
        QList<QLabel*>{Label1, Label2, Label3, Label4}[k]->setBuddy(txtArmor[k]);

    connect(Command1, &QPushButton::clicked, this, &frmArmor::Command1_click);
    connect(Command2, &QPushButton::clicked, this, &frmArmor::Command2_click);
    connect(Command3, &QPushButton::clicked, this, &frmArmor::Command3_click);
    finishLook(this);
}

void frmArmor::formLoad() {
    m_records.load();
}

// Any one box losing focus stores every box into the current record.
void frmArmor::txtArmor_lostFocus() {
    m_records.store();
}

void frmArmor::Command1_click() {
    m_records.next();
}

void frmArmor::Command2_click() {
    m_records.previous();
}

// A failed save leaves the window shown, its edits kept.
void frmArmor::Command3_click() {
    if (m_records.save())
        hide();
}
