#pragma once

#include "EditorTestSupport.h"
#include "game/WindowTables.h"
#include "propedit/ChangeQuestion.h"
#include "propedit/HistoryWindow.h"
#include "propedit/frmArmor.h"
#include "propedit/frmDefaults.h"
#include "propedit/frmDrinks.h"
#include "propedit/frmLevel.h"
#include "propedit/frmMain.h"
#include "propedit/frmMixedDrinks.h"
#include "propedit/frmMonster.h"
#include "propedit/frmWeapon.h"
#include "store/Backups.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <QPushButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Every window of the properties editor, loaded from a game folder whose files hold long,
// negative and wide texts, the kind that shows what a window cuts off or paints unreadably.
struct EveryWindowCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(const DataFolder&)> open;
};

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

template <class W> std::unique_ptr<QWidget> openLoaded(const DataFolder& folder) {
    auto window = std::make_unique<W>(folder);
    window->formLoad();
    return window;
}

// Backups of the folder's files as two runs kept them, one armor kept twice in its run, so
// the history window has runs, files and differences to show.
inline void layBackups(const DataFolder& folder) {
    const QString root = Backups::ofThisRun().folderOf(folder.folder());
    const auto keep = [&root](const char* run, const char* file, const std::string& bytes) {
        const QString runFolder = root + QLatin1Char('/') + QLatin1String(run);
        QDir().mkpath(runFolder);
        QFile kept(runFolder + QLatin1Char('/') + QLatin1String(file));
        if (kept.open(QIODevice::WriteOnly))
            kept.write(bytes.data(), static_cast<qint64>(bytes.size()));
    };
    keep("2026-12-01T09-15-00.000Z", "Gangs.dat", crlfLines({"The Crimson Wolves"}));
    keep("2026-12-02T22-40-30.500Z", "Age.dat", crlfLines({"18"}));
    keep("2026-12-02T22-40-30.500Z", "Armor.dat",
         crlfLines({"Leather Jerkin", " 90", " 15", " 8", "Chain Mail", " 400", " 40", " 5"}));
    keep("2026-12-02T22-40-30.500Z", "Armor.dat.2",
         crlfLines({"Leather Jerkin of the Far North", " 100", " 15", " 8"}));
}

inline const std::vector<EveryWindowCase>& everyWindow() {
    static const std::vector<EveryWindowCase> cases = {
        {"frmMain", openLoaded<frmMain>},
        {"frmDefaults", openLoaded<frmDefaults>},
        {"frmLevel", openLoaded<frmLevel>},
        {"frmDrinks", openLoaded<frmDrinks>},
        {"frmMixedDrinks",
         [](const DataFolder& folder) {
             // After Next the labels carry the colours of drink 2's values.
             std::unique_ptr<QWidget> window = openLoaded<frmMixedDrinks>(folder);
             window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
             return window;
         }},
        {"frmArmor", openLoaded<frmArmor>},
        {"frmWeapon", openLoaded<frmWeapon>},
        {"frmMonster", openLoaded<frmMonster>},
        {"HistoryWindow",
         [](const DataFolder& folder) {
             layBackups(folder);
             return openLoaded<HistoryWindow>(folder);
         }},
        {"ChangeQuestion",
         [](const DataFolder& folder) -> std::unique_ptr<QWidget> {
             // The armor file as read, as the game rewrote it and as the window would write
             // it: one field each changed, and one by both.
             GameRecords read(armorShape());
             read.read(folder);
             GameRecords game = read;
             game.table().setCell(1, 2, " 99");
             game.table().setCell(2, 1, "Chain Mail of the Ancient Northern Kings");
             GameRecords window = read;
             window.table().setCell(1, 2, " 120");
             window.table().setCell(2, 4, "-12");
             const TableMerge merge =
                 compareRecords(armorShape(), read.table(), game.table(), window.table());
             return std::make_unique<ChangeQuestion>(
                 nullptr, QStringList{folder.pathOf("Armor.dat")}, merge);
         }},
    };
    return cases;
}

inline std::string everyWindowName(const testing::TestParamInfo<EveryWindowCase>& info) {
    return info.param.name;
}

inline void PrintTo(const EveryWindowCase& window, std::ostream* out) {
    *out << window.name;
}

// The case's window, opened on a folder of the files above and shown; its messages are
// kept, not shown. Wait for it with QTest::qWaitForWindowExposed(shown.window.get()).
struct ShownWindow {
    explicit ShownWindow(const EveryWindowCase& c) {
        layGameFiles(folder);
        window = c.open(DataFolder(folder.path()));
        window->show();
    }
    TempFolder folder;
    MessageRecorder messages;
    std::unique_ptr<QWidget> window;
};
