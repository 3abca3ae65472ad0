#pragma once

#include "EditorFlow.h"
#include "game/WindowDocuments.h"
#include "store/DataFolder.h"

#include <QList>
#include <QWidget>

class QLabel;
class LineListModel;
class QListView;
class QPushButton;
class TextBox;

// The monster editor: the game's monsters, named one a line in "Monster Names.dat" and
// described four lines a monster in "New Monster.dat", the two files paired by position.
// Selecting a name shows its four fields; leaving a box keeps what was typed; OK writes both
// files as one and hides the window. Monsters are changed here, never added or removed.
class frmMonster final : public QWidget {
    Q_OBJECT
public:
    explicit frmMonster(const DataFolder& folder, QWidget* parent = nullptr);
    // A window deleted while a box holds the focus hides as it goes, and the box loses the
    // focus: by then the record it would store into is gone.
    ~frmMonster() override;

    void formLoad();

private:
    void List1_click();
    void txtMonster_lostFocus();
    void Command1_click();
    void showBoxesEditable();
    void showDocument();
    bool typedDiffers() const;
    QString describeRead(const FileError& problem) const;

    DataFolder m_folder;
    // Record k of its table is monster k, fields 1 to 4. The names and their records are one
    // save: a change to either is asked about once.
    MonstersDocument m_monsters;
    EditorFlow m_flow;
    // The record the boxes show, that of the selected entry; 0 while none is selected.
    int m_shownRecord = 0;

    QListView* List1 = nullptr;
    // The names as read: the list of a game with a million monsters fills in one step.
    LineListModel* m_names = nullptr;
    QList<TextBox*> txtMonster;
    QPushButton* Command1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Picture1 = nullptr;
};
