#include "frmArmor.h"

#include "Look.h"
#include "Messages.h"
#include "TextBox.h"
#include "Twips.h"
#include "store/RecordFile.h"

#include <QLabel>
#include <QPushButton>

namespace {

const std::string armorFile = "Armor.dat";
constexpr int lastRecord = 13;
constexpr int lastField = 4;
constexpr RecordRange range{1, lastRecord, 1, lastField};

QPushButton* makeButton(QWidget* parent, const char* caption, int left, int top) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    placeTwips(button, left, top, 1215, 495);
    button->setAutoDefault(true);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* caption, int left, int top, int width, int height,
                  QColor colour, double points) {
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    placeTwips(label, left, top, width, height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setFont(classicFont(points, true));
    fitCaption(label);
    return label;
}

} // namespace

frmArmor::frmArmor(const DataFolder& folder, QWidget* parent) : QWidget(parent), m_folder(folder) {
    setWindowTitle(QStringLiteral("Armor Editor"));
    placeWindowTwips(this, 2115, 1755, 6690, 3360);
    setFixedSize(size());

    Command1 = makeButton(this, "&Next", 480, 240);
    Command2 = makeButton(this, "&Previous", 1920, 240);
    Command3 = makeButton(this, "&OK", 5160, 240);

    const QColor blue(0, 0, 255);
    Label1 = makeLabel(this, "Armor Name", 480, 960, 1215, 255, blue, 8.25);
    Label2 = makeLabel(this, "Cost", 480, 1440, 1215, 255, blue, 8.25);
    Label3 = makeLabel(this, "Weight", 480, 1920, 1215, 255, blue, 8.25);
    Label4 = makeLabel(this, "Class", 480, 2520, 1215, 255, blue, 8.25);
    Label5 = makeLabel(this, "The lower number the better for class of armor. ", 3360, 960, 2535,
                       2175, QColor(0, 255, 0), 18);

    struct Place {
        int top;
        int width;
    };
    const Place places[] = {{960, 1575}, {1440, 975}, {1920, 975}, {2400, 975}};
    for (const Place& place : places) {
        auto* box = new TextBox(this);
        placeTwips(box, 1680, place.top, place.width, 375);
        connect(box, &TextBox::lostFocus, this, &frmArmor::txtArmor_lostFocus);
        box->setObjectName(QStringLiteral("txtArmor(%1)").arg(txtArmor.size()));
        txtArmor << box;
    }

    const std::pair<QWidget*, const char*> names[] = {
        {Command1, "Command1"}, {Command2, "Command2"}, {Command3, "Command3"}, {Label1, "Label1"},
        {Label2, "Label2"},     {Label3, "Label3"},     {Label4, "Label4"},     {Label5, "Label5"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    connect(Command1, &QPushButton::clicked, this, &frmArmor::Command1_click);
    connect(Command2, &QPushButton::clicked, this, &frmArmor::Command2_click);
    connect(Command3, &QPushButton::clicked, this, &frmArmor::Command3_click);
}

void frmArmor::formLoad() {
    const FileStatus failed = loadRecordFile(m_table, m_folder.pathOf(armorFile), range);
    m_cursor.reset();
    showCurrent();
    // The window opens all the same, with what the file had; nothing is written before OK.
    if (failed)
        tellOperator(this, {*failed});
}

void frmArmor::showCurrent() {
    TextBoxList boxes(txtArmor);
    m_table.showRecord(m_cursor.current(), 1, boxes);
}

void frmArmor::txtArmor_lostFocus() {
    TextBoxList boxes(txtArmor);
    m_table.storeRecord(m_cursor.current(), 1, boxes);
}

// An access key or a click that leaves the focus in a box would not store it, so each
// button stores the boxes before it acts.
void frmArmor::Command1_click() {
    txtArmor_lostFocus();
    m_cursor.next();
    showCurrent();
}

void frmArmor::Command2_click() {
    txtArmor_lostFocus();
    m_cursor.previous();
    showCurrent();
}

void frmArmor::Command3_click() {
    txtArmor_lostFocus();
    if (const FileStatus failed = saveRecordFile(m_table, m_folder.pathOf(armorFile), range)) {
        tellSaveFailed(this, *failed);
        return;
    }
    hide();
}
