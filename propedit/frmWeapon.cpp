/*
 * The weapon editor window builds Next, Previous and OK buttons, one labelled box for each weapon
 * field and a position label, then hands the boxes and the label to a RecordEditor. That editor
 * does the reading, moving, storing and saving. Leaving any box stores the boxes into the current
 * weapon. OK saves and hides the window.
 */
#include "frmWeapon.h"

#include "Controls.h"
#include "TextBox.h"
#include "look/Look.h"

#include <QLabel>
#include <QPushButton>

frmWeapon::frmWeapon(const DataFolder& folder, QWidget* parent)
    // Room for 76 weapons; the game's file holds 71, and only those are shown and saved.
    : QWidget(parent), m_records(this, folder, weaponShape()) {
    setWindowTitle(QStringLiteral("Weapon Editor"));
    placeWindowTwips(this, 2700, 1590, 5505, 4875);
    setFixedSize(size());

    Command1 = makeButton(this, "Command1", "&Next", 480, 120, EnterKey::Clicks);
    Command2 = makeButton(this, "Command2", "&Previous", 1800, 120, EnterKey::Clicks);
    Command3 = makeButton(this, "Command3", "&OK", 3960, 120, EnterKey::Clicks);

    const std::vector<const char*>& captions = weaponShape().fieldNames;
    for (int k = 0; k < static_cast<int>(captions.size()); ++k) {
        // Rows sit 480 twips apart from 840, so for k = 2 the row's top is 1800.
        const int top = 840 + 480 * k;
        QLabel* label = makeLabel(this, arrayName("Label1", k),
                                  captions[static_cast<std::size_t>(k)], 480, top, 1215, 375);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label1 << label;

        TextBox* box =
            makeTextBox(this, arrayName("txtWeapon", k), 1680, top, k == 0 ? 1695 : 1095, 375);
        connect(box, &TextBox::lostFocus, this, &frmWeapon::txtWeapon_lostFocus);
        label->setBuddy(box);
        txtWeapon << box;
    }
    // The list holds the boxes in field order, box k for caption k.
    m_records.setBoxes(txtWeapon);
    // Which weapon of how many, between Previous and OK.
    lblPosition = makeLabel(this, "lblPosition", "", 3060, 180, 855, 255);
    lblPosition->setAlignment(Qt::AlignCenter);
    m_records.showPositionIn(lblPosition);

    connect(Command1, &QPushButton::clicked, this, &frmWeapon::Command1_click);
    connect(Command2, &QPushButton::clicked, this, &frmWeapon::Command2_click);
    connect(Command3, &QPushButton::clicked, this, &frmWeapon::Command3_click);
    finishLook(this);
}

void frmWeapon::formLoad() {
    m_records.load();
}

void frmWeapon::txtWeapon_lostFocus() {
    m_records.store();
}

void frmWeapon::Command1_click() {
    m_records.next();
}

void frmWeapon::Command2_click() {
    m_records.previous();
}

void frmWeapon::Command3_click() {
    // A save that reports failure leaves the window open with the typed values still shown.
    if (m_records.save())
        hide();
}
