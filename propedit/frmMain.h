#pragma once

#include "HistoryWindow.h"
#include "WindowSlot.h"
#include "frmMixedDrinks.h"
#include "game/AgeFile.h"
#include "game/OptionFlags.h"
#include "store/DataFolder.h"

#include <QStringList>
#include <QWidget>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class LineListModel;
class TextBox;
class frmArmor;
class frmDefaults;
class frmDrinks;
class frmLevel;
class frmMonster;
class frmWeapon;

// The properties editor's first window: it switches the game's options (the flag files
// "Auto.On" and "NoBoink.dat" and the minimum age in "Age.dat"), shows the game's status
// read-only, and opens the editor windows. Every change of an option control reaches its
// file at once, so the files always hold what the controls show.
class frmMain final : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(const DataFolder& folder, QWidget* parent = nullptr);
    ~frmMain() override;

    void formLoad();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Command3_click();
    void Check1_click();
    void Check2_click();
    void Check3_gotFocus(Qt::FocusReason reason);
    void askMinimumAge();
    void txtAge_changed();
    void cmdClose_click();
    QStringList unsavedWindows() const;
    bool mayEnd();

    void switchFlag(QCheckBox* box, OptionFlag flag);
    // Writes the age file as one line; a failure is told once for a run of failing writes.
    void writeAgeFile(const char* newName, const std::string& text);
    void syncCheck3();

    DataFolder m_folder;
    OptionFlags m_options;
    AgeFile m_age;
    bool m_ageFailureTold = false;
    bool m_asking = false;
    bool m_clickOpenedPrompt = false; // its release must not toggle Check3
    bool m_quitting = false;

    QPushButton* Command1 = nullptr;
    QPushButton* cmdDrinks = nullptr;
    QPushButton* cmdLevels = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPushButton* cmdClose = nullptr;
    QPushButton* Command3 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QCheckBox* Check3 = nullptr;
    TextBox* txtAge = nullptr;
    QGroupBox* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    TextBox* txtMaintenance = nullptr;
    QLabel* Label3 = nullptr;
    TextBox* txtVersion = nullptr;
    QLabel* Label2 = nullptr;
    QListView* lstGangs = nullptr;
    LineListModel* m_gangs = nullptr;
    QLabel* Label4 = nullptr;
    TextBox* txtLottery = nullptr;

    WindowSlot<frmDefaults> m_defaults;
    WindowSlot<frmMixedDrinks> m_mixedDrinks;
    WindowSlot<frmDrinks> m_drinks;
    WindowSlot<frmLevel> m_levels;
    WindowSlot<frmArmor> m_armor;
    WindowSlot<frmWeapon> m_weapon;
    WindowSlot<frmMonster> m_monster;
    WindowSlot<HistoryWindow> m_history;
};
