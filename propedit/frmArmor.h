#pragma once

#include "RecordEditor.h"

#include "store/DataFolder.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class TextBox;

// The armor editor: the 13 armors of "Armor.dat", four lines each (name, cost, weight,
// class), one record at a time in four boxes. Leaving a box keeps what was typed in the
// table; OK writes the whole table back and hides the window.
class frmArmor final : public QWidget {
    Q_OBJECT
public:
    explicit frmArmor(const DataFolder& folder, QWidget* parent = nullptr);

    void formLoad();

private:
    void Command1_click();
    void Command2_click();
    void Command3_click();
    void txtArmor_lostFocus();

    RecordEditor m_records;

    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblPosition = nullptr;
    QList<TextBox*> txtArmor;
};
