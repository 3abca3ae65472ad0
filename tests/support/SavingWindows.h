#pragma once

#include "propedit/TextBox.h"
#include "propedit/frmArmor.h"
#include "propedit/frmDefaults.h"
#include "propedit/frmDrinks.h"
#include "propedit/frmLevel.h"
#include "propedit/frmMixedDrinks.h"
#include "propedit/frmMonster.h"
#include "propedit/frmWeapon.h"
#include "store/DataFolder.h"
#include "tests/support/TempFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// Every editor window that writes files, for tests that type into one and save it: the
// files it writes with their bytes before the test (in the order it writes and replaces them), the
// box typed into and what is typed at its end, and the button that saves.
struct SavingWindow {
    std::string name;
    std::vector<std::pair<std::string, std::string>> files;
    std::function<std::unique_ptr<QWidget>(const DataFolder&)> make;
    const char* box;
    const char* typed;
    const char* saveButton; // nullptr: Escape saves
    bool hidesOnSave;
    bool choosesFromList; // the monster editor shows nothing until a monster is chosen
};

inline void PrintTo(const SavingWindow& window, std::ostream* out) {
    *out << window.name;
}

template <typename W> std::unique_ptr<QWidget> loadedWindow(const DataFolder& folder) {
    auto window = std::make_unique<W>(folder);
    window->formLoad();
    return window;
}

inline const std::vector<SavingWindow>& savingWindows() {
    static const std::vector<SavingWindow> windows = {
        {"Armor",
         {{"Armor.dat", numberedLines("armor line ", 52)}},
         loadedWindow<frmArmor>,
         "txtArmor(1)",
         "Q",
         "Command3",
         true,
         false},
        {"Weapon",
         {{"Weapon.dat", numberedLines("weapon line ", 71 * 8)}},
         loadedWindow<frmWeapon>,
         "txtWeapon(1)",
         "Q",
         "Command3",
         true,
         false},
        {"Monster",
         {{"Monster Names.dat", numberedLines("monster ", 3)},
          {"New Monster.dat", numberedLines("monster field ", 12)}},
         loadedWindow<frmMonster>,
         // The name, which both files hold: a file whose bytes stay is not replaced.
         "txtMonster(0)",
         "Q",
         "Command1",
         true,
         true},
        {"Level",
         {{"Level.dat", numberedLines("level ", 20)}},
         loadedWindow<frmLevel>,
         "txtLevel(0)",
         "Q",
         "cmdOK",
         true,
         false},
        {"Drinks",
         {{"Drinks.dat", numberedLines("drink ", 16)}},
         loadedWindow<frmDrinks>,
         "Text1(0)",
         "Q",
         "cmdOK",
         true,
         false},
        {"MixedDrinks",
         {{"Drinks Value.dat", numberLines(97 * 7, -300)}},
         loadedWindow<frmMixedDrinks>,
         "txtMixed(0)",
         "Q",
         "Command3",
         false,
         false},
        {"Defaults",
         {{"Defaults.dat", numberLines(26, 10)}},
         loadedWindow<frmDefaults>,
         "txtMinAge",
         "7",
         "cmdOk",
         true,
         false},
    };
    return windows;
}

// Shows the window (again), chooses its first entry where it has a list, and types the
// case's text at the end of its box. False (with the failure recorded) when a step did not
// happen.
inline bool showAndTypeAgain(QWidget* form, const SavingWindow& window) {
    form->show();
    QApplication::setActiveWindow(form);
    if (!QTest::qWaitForWindowActive(form)) {
        ADD_FAILURE() << window.name << " did not become active";
        return false;
    }
    if (window.choosesFromList) {
        auto* list = form->findChild<QAbstractItemView*>(QStringLiteral("List1"));
        if (!list || list->model()->rowCount() == 0) {
            ADD_FAILURE() << window.name << " has no entry to choose";
            return false;
        }
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
    }
    auto* box = form->findChild<TextBox*>(QLatin1String(window.box));
    if (!box ||
        (window.saveButton && !form->findChild<QPushButton*>(QLatin1String(window.saveButton)))) {
        ADD_FAILURE() << window.name << " lacks " << window.box << " or its save button";
        return false;
    }
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QLatin1String(window.typed));
    return true;
}

// Makes the window on the folder, shows it and types into it as above. Gives the window, or
// none when a step did not happen.
inline std::unique_ptr<QWidget> showAndType(const SavingWindow& window, const DataFolder& folder) {
    std::unique_ptr<QWidget> form = window.make(folder);
    if (!showAndTypeAgain(form.get(), window))
        return nullptr;
    return form;
}

inline TextBox* typedBox(QWidget* form, const SavingWindow& window) {
    return form->findChild<TextBox*>(QLatin1String(window.box));
}

// Presses the window's save button, or Escape in its box where Escape saves.
inline void pressSave(QWidget* form, const SavingWindow& window) {
    if (window.saveButton)
        QTest::mouseClick(form->findChild<QPushButton*>(QLatin1String(window.saveButton)),
                          Qt::LeftButton);
    else
        QTest::keyClick(typedBox(form, window), Qt::Key_Escape);
}
