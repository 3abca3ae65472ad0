#pragma once

#include "RecordEditor.h"

#include "store/DataFolder.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class TextBox;

// The weapon editor: the 71 weapons of "Weapon.dat", eight lines each (name, cost, weight,
// type, use and the short, medium and long values), one record at a time in eight boxes.
// Leaving a box keeps what was typed in the table; OK writes the whole table back and hides
// the window.
class frmWeapon final : public QWidget {
    Q_OBJECT
public:
    explicit frmWeapon(const DataFolder& folder, QWidget* parent = nullptr);

    void formLoad();

private:
    void Command1_click();
    void Command2_click();
    void Command3_click();
    void txtWeapon_lostFocus();

    RecordEditor m_records;

    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QList<QLabel*> Label1;
    QLabel* lblPosition = nullptr;
    QList<TextBox*> txtWeapon;
};
