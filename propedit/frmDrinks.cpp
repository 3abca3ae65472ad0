#include "frmDrinks.h"

#include "Controls.h"
#include "LineBoxes.h"
#include "TextBox.h"
#include "look/Look.h"

#include "game/LineList.h"

#include <QPushButton>
#include <QShortcut>

namespace {

constexpr int lineCount = 16;

struct Place {
    int box; // index in Text1, the file's line less one
    bool left;
    int row;
};

// The right column holds lines 9 to 13 and then 16, 15 and 14, from top to bottom, the way
// the game's own editor always laid them out. Listed in the order of Tab.
constexpr Place places[lineCount] = {
    {0, true, 1},   {1, true, 2},   {2, true, 3},   {3, true, 4},   {4, true, 5},   {5, true, 6},
    {6, true, 7},   {7, true, 8},   {8, false, 1},  {9, false, 2},  {10, false, 3}, {11, false, 4},
    {12, false, 5}, {15, false, 6}, {14, false, 7}, {13, false, 8},
};

} // namespace

frmDrinks::frmDrinks(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_lines(this, folder, LineList::drinks()), m_ownMixedDrinks(folder),
      Text1(lineCount) {
    setWindowTitle(QStringLiteral("Drink Editor"));
    placeWindowTwips(this, 2445, 1095, 5610, 4335);

    for (const Place& place : places) {
        Text1[place.box] = makeTextBox(this, arrayName("Text1", place.box), place.left ? 120 : 2040,
                                       360 + 480 * (place.row - 1), 1575, 375);
        // The boxes have no labels: a screen reader names each by its line of the file.
        Text1[place.box]->setAccessibleName(QString::fromStdString(
            LineList::drinks().lineNames()[static_cast<std::size_t>(place.box)]));
    }

    cmdOK = makeButton(this, "cmdOK", "&OK", 3960, 480);
    connect(cmdOK, &QPushButton::clicked, this, &frmDrinks::cmdOK_clicked);

    Command1 = makeButton(this, "Command1", "&Mixed Drinks", 3960, 1200);
    connect(Command1, &QPushButton::clicked, this, &frmDrinks::Command1_clicked);

    // OK is the window's cancel button: Escape presses it, and so saves and hides.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdOK, &QPushButton::click);
    m_lines.setBoxes(Text1);
    finishLook(this);
}

void frmDrinks::formLoad() {
    m_lines.load();
}

void frmDrinks::cmdOK_clicked() {
    if (m_lines.save())
        hide();
}

// Shows the mixed drink editor beside this one; the boxes here stay as they are, unsaved.
void frmDrinks::Command1_clicked() {
    m_mixedDrinks->show();
}
