#include "frmLevel.h"

#include "Controls.h"
#include "LineBoxes.h"
#include "TextBox.h"
#include "look/Look.h"

#include "game/LineList.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int lineCount = 20;

enum class Column { Left, Right };

struct Place {
    int box;   // index in txtLevel, the file's line less one
    int label; // index in Label1
    Column column;
    int row;
};

// The game keeps "Additional Levels" on line 1, so its box stands last, below level 19.
// Listed from top to bottom, the left column first, which is also the order of Tab.
// Each box's caption is its line's name: "Level 1" to "Level 19", "Additional Levels".
constexpr Place places[lineCount] = {
    {1, 0, Column::Left, 1},    {2, 19, Column::Left, 2},   {3, 18, Column::Left, 3},
    {4, 17, Column::Left, 4},   {5, 16, Column::Left, 5},   {6, 15, Column::Left, 6},
    {7, 14, Column::Left, 7},   {8, 13, Column::Left, 8},   {9, 12, Column::Left, 9},
    {10, 11, Column::Left, 10}, {11, 10, Column::Right, 1}, {12, 9, Column::Right, 2},
    {13, 8, Column::Right, 3},  {14, 7, Column::Right, 4},  {15, 6, Column::Right, 5},
    {16, 5, Column::Right, 6},  {17, 4, Column::Right, 7},  {18, 3, Column::Right, 8},
    {19, 2, Column::Right, 9},  {0, 1, Column::Right, 10},
};

} // namespace

frmLevel::frmLevel(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_lines(this, folder, LineList::levels()), txtLevel(lineCount),
      Label1(lineCount) {
    setWindowTitle(QStringLiteral("Level Editor"));
    placeWindowTwips(this, 1890, 660, 7125, 5940);

    const LineList levels = LineList::levels();
    for (const Place& place : places) {
        const bool left = place.column == Column::Left;
        const int y = 240 + 480 * (place.row - 1);

        const bool lowered = left && place.row <= 3;
        QLabel* label =
            makeLabel(this, arrayName("Label1", place.label),
                      levels.lineNames()[static_cast<std::size_t>(place.box)], left ? 120 : 3000,
                      lowered ? y + 120 : y, 1215, place.box == 0 ? 375 : 255);
        label->setFont(classicFont(8.25, true));
        fixTextColour(label, QColor(0, 0, 255));
        if (place.box == 0)
            label->setWordWrap(true); // two lines high, "Additional" above "Levels"
        fitCaption(label);
        Label1[place.label] = label;

        txtLevel[place.box] =
            makeTextBox(this, arrayName("txtLevel", place.box), left ? 1440 : 4440, y, 1095, 375);
        label->setBuddy(txtLevel[place.box]);
    }

    cmdOK = makeButton(this, "cmdOK", "&OK", 5760, 240);
    connect(cmdOK, &QPushButton::clicked, this, &frmLevel::cmdOK_clicked);
    m_lines.setBoxes(txtLevel);
    finishLook(this);
}

void frmLevel::formLoad() {
    m_lines.load();
}

void frmLevel::cmdOK_clicked() {
    if (m_lines.save())
        hide();
}
