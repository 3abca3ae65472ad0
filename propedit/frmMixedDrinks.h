#pragma once

#include "RecordEditor.h"

#include "store/DataFolder.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;
class TextBox;

// The mixed drink editor: for each of 96 mixed drinks a signed value of six attributes, from
// "Drinks Value.dat". It shows one drink at a time; a label turns red, green or blue by the
// sign of its value. Save writes the whole file and leaves the window open.
class frmMixedDrinks final : public QWidget {
    Q_OBJECT
public:
    explicit frmMixedDrinks(const DataFolder& folder, QWidget* parent = nullptr);

    void formLoad();

private:
    void Command1_clicked();
    void Command2_clicked();
    void Command3_clicked();
    void Slider1_moved(int position);
    void txtMixed_lostFocus();

    void showDrink();

    RecordEditor m_records;

    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    TextBox* txtCounter = nullptr;
    QSlider* Slider1 = nullptr;
    QList<QLabel*> Label1;
    QList<TextBox*> txtMixed;
};
