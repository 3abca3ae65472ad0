#pragma once

#include "WindowSlot.h"
#include "frmMixedDrinks.h"

#include "LineBoxes.h"
#include "store/DataFolder.h"

#include <QList>
#include <QWidget>

class QPushButton;
class TextBox;

// The drink editor: the 16 lines of "Drinks.dat" as free text, one box a line, and the door
// to the mixed drink editor.
class frmDrinks final : public QWidget {
    Q_OBJECT
public:
    explicit frmDrinks(const DataFolder& folder, QWidget* parent = nullptr);

    void formLoad();

    // The mixed drink editor, or null while it is not loaded.
    frmMixedDrinks* mixedDrinks() const { return m_mixedDrinks->window(); }

    // The mixed drink editor lives on when this window is closed: the program keeps it in a
    // slot of its own and lends it here.
    void shareMixedDrinks(WindowSlot<frmMixedDrinks>& slot) { m_mixedDrinks = &slot; }

private:
    void cmdOK_clicked();
    void Command1_clicked();

    LineBoxes m_lines;
    WindowSlot<frmMixedDrinks> m_ownMixedDrinks;
    WindowSlot<frmMixedDrinks>* m_mixedDrinks = &m_ownMixedDrinks;
    QList<TextBox*> Text1; // box k shows line k + 1
    QPushButton* cmdOK = nullptr;
    QPushButton* Command1 = nullptr;
};
