#include "frmWeapon.h"

#include "Messages.h"
#include "TextBox.h"
#include "Twips.h"
#include "store/RecordFile.h"

#include <QLabel>
#include <QPushButton>

namespace {

const std::string weaponFile = "Weapon.dat";
constexpr int lastRecord = 71;
constexpr int lastField = 8;
constexpr RecordRange range{1, lastRecord, 1, lastField};

QPushButton* makeButton(QWidget* parent, const char* caption, int left, int top) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    placeTwips(button, left, top, 1215, 495);
    button->setAutoDefault(true);
    return button;
}

} // namespace

frmWeapon::frmWeapon(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_folder(folder) {
    setWindowTitle(QStringLiteral("Weapon Editor"));
    placeWindowTwips(this, 2700, 1590, 5505, 4875);
    setFixedSize(size());

    Command1 = makeButton(this, "&Next", 480, 120);
    Command2 = makeButton(this, "&Previous", 1800, 120);
    Command3 = makeButton(this, "&OK", 3960, 120);

    const char* const captions[] = {"Name", "Cost",  "Weight", "Type",
                                    "Use",  "Short", "Medium", "Long"};
    for (int k = 0; k < lastField; ++k) {
        const int top = 840 + 480 * k;
        auto* label = new QLabel(QString::fromLatin1(captions[k]), this);
        placeTwips(label, 480, top, 1215, 375);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(k));
        Label1 << label;

        auto* box = new TextBox(this);
        placeTwips(box, 1680, top, k == 0 ? 1695 : 1095, 375);
        connect(box, &TextBox::lostFocus, this, &frmWeapon::txtWeapon_lostFocus);
        box->setObjectName(QStringLiteral("txtWeapon(%1)").arg(k));
        txtWeapon << box;
    }

    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    Command3->setObjectName(QStringLiteral("Command3"));

    connect(Command1, &QPushButton::clicked, this, &frmWeapon::Command1_click);
    connect(Command2, &QPushButton::clicked, this, &frmWeapon::Command2_click);
    connect(Command3, &QPushButton::clicked, this, &frmWeapon::Command3_click);
}

void frmWeapon::formLoad() {
    const FileStatus failed = loadRecordFile(m_table, m_folder.pathOf(weaponFile), range);
    m_cursor.reset();
    showCurrent();
    // The window opens all the same, with what the file had; nothing is written before OK.
    if (failed)
        tellOperator(this, {*failed});
}

void frmWeapon::showCurrent() {
    TextBoxList boxes(txtWeapon);
    m_table.showRecord(m_cursor.current(), 1, boxes);
}

void frmWeapon::txtWeapon_lostFocus() {
    TextBoxList boxes(txtWeapon);
    m_table.storeRecord(m_cursor.current(), 1, boxes);
}

// An access key or a click that leaves the focus in a box would not store it, so each
// button stores the boxes before it acts.
void frmWeapon::Command1_click() {
    txtWeapon_lostFocus();
    m_cursor.next();
    showCurrent();
}

void frmWeapon::Command2_click() {
    txtWeapon_lostFocus();
    m_cursor.previous();
    showCurrent();
}

void frmWeapon::Command3_click() {
    txtWeapon_lostFocus();
    if (const FileStatus failed = saveRecordFile(m_table, m_folder.pathOf(weaponFile), range)) {
        tellSaveFailed(this, *failed);
        return;
    }
    hide();
}
