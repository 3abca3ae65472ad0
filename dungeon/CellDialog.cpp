/*
 * Builds the cell dialog from one cell's codes and gives the edited codes back through codes(),
 * which reads the widgets as they stand. Each number box comes from numberRow with its range,
 * label and note; the check boxes hold the two stretch marks. lblProblem stays empty until
 * accept() finds a number that canHoldCode refuses, and then holds the reason while the dialog
 * stays open.
 */
#include "CellDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A number box with its note beside it; the label names the box for screen readers.
QSpinBox* numberRow(QFormLayout* form, const QString& label, const QString& note, int value,
                    const QString& name) {
    auto* box = new QSpinBox;
    box->setObjectName(name);
    // The range only bounds the box; numbers inside it that a line cannot hold, such as 13, are
    // refused by accept().
    box->setRange(0, 256);
    box->setValue(value);
    auto* row = new QHBoxLayout;
    row->addWidget(box);
    row->addWidget(new QLabel(note));
    row->addStretch();
    auto* caption = new QLabel(label);
    // The buddy lets the label's & letter move the focus to the box.
    caption->setBuddy(box);
    form->addRow(caption, row);
    // The note is also set as the description, so a screen reader tells it with the box and not
    // only beside it.
    box->setAccessibleDescription(note);
    return box;
}

} // namespace

CellDialog::CellDialog(int cellNumber, const CellCodes& codes, QWidget* parent) : QDialog(parent) {
    setWindowTitle(cellPlaceName(cellNumber));
    auto* form = new QFormLayout;
    spnMonster = numberRow(form, QStringLiteral("&Monster:"),
                           QStringLiteral("0 for none; 1 to 256 except 13, 26 and 120, which a "
                                          "line cannot hold"),
                           codes.monster, QStringLiteral("spnMonster"));
    spnItem = numberRow(form, QStringLiteral("&Item:"),
                        QStringLiteral("0 for none; 1 is an exit, 2 a drop; not 13, 26 or 120"),
                        codes.item, QStringLiteral("spnItem"));
    chkTall = new QCheckBox(QStringLiteral("&Tall: reaches the cell below"));
    chkTall->setObjectName(QStringLiteral("chkTall"));
    chkTall->setChecked(codes.tall);
    chkWide = new QCheckBox(QStringLiteral("&Wide: reaches the next column"));
    chkWide->setObjectName(QStringLiteral("chkWide"));
    chkWide->setChecked(codes.wide);
    form->addRow(chkTall);
    form->addRow(chkWide);
    lblProblem = new QLabel;
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    form->addRow(lblProblem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CellDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CellDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    spnMonster->setFocus();
    spnMonster->selectAll();
}

CellCodes CellDialog::codes() const {
    return {spnMonster->value(), spnItem->value(), chkTall->isChecked(), chkWide->isChecked()};
}

void CellDialog::accept() {
    // Monster is checked before Item, so when both are refused the message and the focus go to
    // Monster first.
    for (QSpinBox* box : {spnMonster, spnItem}) {
        if (canHoldCode(box->value()))
            continue;
        // Each refusal replaces the text, so only the number that holds the focus is named.
        lblProblem->setText(QStringLiteral("A cell line cannot hold %1.").arg(box->value()));
        box->setFocus();
        box->selectAll();
        // Leaving without QDialog::accept keeps the dialog open, with the refused number selected
        // so typing replaces it.
        return;
    }
    QDialog::accept();
}
