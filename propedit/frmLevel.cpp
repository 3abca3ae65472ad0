#include "frmLevel.h"

#include "Controls.h"
#include "LineBoxes.h"
#include "Look.h"
#include "TextBox.h"

#include <QLabel>
#include <QPushButton>

namespace {

const std::string fileName = "Level.dat";
constexpr int lineCount = 20;

enum class Column { Left, Right };

struct Place {
    int box;   // index in txtLevel, the file's line less one
    int label; // index in Label1
    Column column;
    int row;
    const char* caption;
};

// The game keeps "Additional Levels" on line 1, so its box stands last, below level 19.
// Listed from top to bottom, the left column first, which is also the order of Tab.
constexpr Place places[lineCount] = {
    {1, 0, Column::Left, 1, "Level 1"},     {2, 19, Column::Left, 2, "Level 2"},
    {3, 18, Column::Left, 3, "Level 3"},    {4, 17, Column::Left, 4, "Level 4"},
    {5, 16, Column::Left, 5, "Level 5"},    {6, 15, Column::Left, 6, "Level 6"},
    {7, 14, Column::Left, 7, "Level 7"},    {8, 13, Column::Left, 8, "Level 8"},
    {9, 12, Column::Left, 9, "Level 9"},    {10, 11, Column::Left, 10, "Level 10"},
    {11, 10, Column::Right, 1, "Level 11"}, {12, 9, Column::Right, 2, "Level 12"},
    {13, 8, Column::Right, 3, "Level 13"},  {14, 7, Column::Right, 4, "Level 14"},
    {15, 6, Column::Right, 5, "Level 15"},  {16, 5, Column::Right, 6, "Level 16"},
    {17, 4, Column::Right, 7, "Level 17"},  {18, 3, Column::Right, 8, "Level 18"},
    {19, 2, Column::Right, 9, "Level 19"},  {0, 1, Column::Right, 10, "Additional Levels"},
};

} // namespace

frmLevel::frmLevel(const DataFolder& folder, QWidget* parent)
    : QWidget(parent), m_folder(folder), txtLevel(lineCount), Label1(lineCount) {
    setWindowTitle(QStringLiteral("Level Editor"));
    placeWindowTwips(this, 1890, 660, 7125, 5940);

    for (const Place& place : places) {
        const bool left = place.column == Column::Left;
        const int y = 240 + 480 * (place.row - 1);

        const bool lowered = left && place.row <= 3;
        QLabel* label =
            makeLabel(this, arrayName("Label1", place.label), place.caption, left ? 120 : 3000,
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
    finishLook(this);
}

void frmLevel::formLoad() {
    loadLineBoxes(this, m_folder.pathOf(fileName), txtLevel, m_guard);
}

void frmLevel::cmdOK_clicked() {
    if (saveLineBoxes(this, m_folder.pathOf(fileName), txtLevel, m_guard))
        hide();
}
