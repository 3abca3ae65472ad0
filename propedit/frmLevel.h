#pragma once

#include "LineBoxes.h"
#include "store/DataFolder.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class TextBox;

// The level editor: the 20 lines of "Level.dat" as free text, one box a line. Line 1 is the
// entry for "Additional Levels", lines 2 to 20 those of levels 1 to 19.
class frmLevel final : public QWidget {
    Q_OBJECT
public:
    explicit frmLevel(const DataFolder& folder, QWidget* parent = nullptr);

    void formLoad();

private:
    void cmdOK_clicked();

    LineBoxes m_lines;
    QList<TextBox*> txtLevel; // box k shows line k + 1
    QList<QLabel*> Label1;
    QPushButton* cmdOK = nullptr;
};
