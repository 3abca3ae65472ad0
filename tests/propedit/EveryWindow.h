#pragma once

#include "EditorTestSupport.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

// The game folder the tests of every window's looks open the windows (editorWindows()) on:
// its files hold long, negative and wide texts, the kind that shows what a window cuts off or
// paints unreadably.
inline void layGameFiles(const TempFolder& folder) {
    folder.write("Auto.On", "");
    folder.write("Age.dat", crlfLines({"21"}));
    folder.write("Maint.dat", crlfLines({"Tue 11/04/1997 03:30 AM"}));
    folder.write("Version.dat", crlfLines({"1.24 beta"}));
    folder.write("Winning.Lotto", crlfLines({"3", "17", "22", "5", "40"}));
    folder.write("Gangs.dat", crlfLines({"The Crimson Wolves", "Night Owls"}));

    std::vector<std::string> defaults(26, " 18");
    defaults[0] = "-1234";
    defaults[18] = " 32767";
    defaults[10] = " 5.5";
    folder.write("Defaults.dat", crlfLines(defaults));

    std::vector<std::string> levels;
    for (int n = 0; n < 20; ++n)
        levels.push_back("Level name " + std::to_string(n));
    folder.write("Level.dat", crlfLines(levels));
    std::vector<std::string> drinks;
    for (int n = 0; n < 16; ++n)
        drinks.push_back("Drink " + std::to_string(n));
    folder.write("Drinks.dat", crlfLines(drinks));

    // Drink 2 holds each kind of value, so Next colours every label a different way.
    std::vector<std::string> mixed;
    for (int record = 0; record <= 96; ++record)
        for (int field = 0; field <= 6; ++field)
            mixed.push_back(record != 2  ? " 0"
                            : field == 1 ? "-3"
                            : field == 2 ? " 4"
                            : field == 3 ? "none"
                                         : " 0");
    folder.write("Drinks Value.dat", crlfLines(mixed));

    folder.write("Armor.dat", crlfLines({"Leather Jerkin", " 100", " 15", " 8", "Chain Mail",
                                         " 400", " 40", " 5"}));
    folder.write("Weapon.dat", crlfLines({"Two-Handed Sword", " 1500", " 12", "Sword", "Two hands",
                                          " 1", " 2", " 3"}));
    folder.write("Monster Names.dat", crlfLines({"Giant Rat", "Cave Troll"}));
    folder.write("New Monster.dat",
                 crlfLines({"Giant Rat", " 5", " 2", " 1", "Cave Troll", " 40", " 9", " 6"}));
}

// Opens the window as the tests of its looks picture it: the mixed drinks after Next, when
// their labels carry the colours of drink 2's values.
inline std::unique_ptr<QWidget> openToLook(const EditorWindow& window, const DataFolder& folder) {
    std::unique_ptr<QWidget> opened = window.open(folder);
    if (window.className == "frmMixedDrinks")
        opened->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    return opened;
}

inline std::string everyWindowName(const testing::TestParamInfo<EditorWindow>& info) {
    return info.param.className;
}

// The case's window, opened on a folder of the files above and shown; its messages are
// kept, not shown. Wait for it with QTest::qWaitForWindowExposed(shown.window.get()).
struct ShownWindow {
    explicit ShownWindow(const EditorWindow& c) {
        layGameFiles(folder);
        window = openToLook(c, DataFolder(folder.path(), runBackups()));
        window->show();
    }
    TempFolder folder;
    MessageRecorder messages;
    std::unique_ptr<QWidget> window;
};
