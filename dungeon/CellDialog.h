#pragma once

#include "game/DungeonDocument.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QSpinBox;

// The cell dialog of Enter and F2: the monster and item numbers and the two stretch marks of
// one cell, titled "Cell 37 (row 7, column 4)". The focus starts in the Monster box with its
// value selected, so a number typed and Enter set the monster. OK keeps the dialog open while
// a number is one that a cell line cannot hold, and says so.
class CellDialog final : public QDialog {
    Q_OBJECT
public:
    CellDialog(int cellNumber, const CellCodes& codes, QWidget* parent = nullptr);

    CellCodes codes() const;

public slots:
    void accept() override;

private:
    QSpinBox* spnMonster = nullptr;
    QSpinBox* spnItem = nullptr;
    QCheckBox* chkTall = nullptr;
    QCheckBox* chkWide = nullptr;
    QLabel* lblProblem = nullptr;
};
