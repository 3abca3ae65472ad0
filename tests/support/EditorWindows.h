#pragma once

#include "game/WindowTables.h"
#include "propedit/ChangeQuestion.h"
#include "propedit/HistoryWindow.h"
#include "propedit/TextBox.h"
#include "propedit/WindowSlot.h"
#include "propedit/frmArmor.h"
#include "propedit/frmDefaults.h"
#include "propedit/frmDrinks.h"
#include "propedit/frmLevel.h"
#include "propedit/frmMain.h"
#include "propedit/frmMixedDrinks.h"
#include "propedit/frmMonster.h"
#include "propedit/frmWeapon.h"
#include "store/Backups.h"
#include "store/DataFolder.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The one way tests build a window: made on the game folder and loaded, as the main window
// does before it shows one.
template <class W> std::unique_ptr<W> loadedWindow(const DataFolder& folder) {
    auto window = std::make_unique<W>(folder);
    window->formLoad();
    return window;
}

// A window kept as the main window keeps an editor (WindowSlot), whatever its class: shown
// loads it when it is not loaded, the close box unloads it.
class ShownSlot {
public:
    virtual ~ShownSlot() = default;
    virtual QWidget* show() = 0;
    // The loaded window, or null when it is not loaded.
    virtual QWidget* window() const = 0;
};

template <class W> class SlotOf final : public ShownSlot {
public:
    explicit SlotOf(const DataFolder& folder) : m_slot(folder) {}
    QWidget* show() override { return m_slot.show(); }
    QWidget* window() const override { return m_slot.window(); }

private:
    WindowSlot<W> m_slot;
};

// Backups of the folder's files as two runs kept them, one armor kept twice in its run, so
// the history window has runs, files and differences to show.
inline void layBackups(const DataFolder& folder) {
    const QString root = runBackups().folderOf(folder.folder());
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

// The change question over the folder's armor file as read, as the game rewrote it and as the
// window would write it: one field each changed, and one by both.
inline std::unique_ptr<QWidget> armorChangeQuestion(const DataFolder& folder) {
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
    return std::make_unique<ChangeQuestion>(nullptr, QStringList{folder.pathOf("Armor.dat")},
                                            merge);
}

// Every window of the properties editor: how a test builds and loads one from a game folder,
// and, for the windows that write game files, what they save. A test that types into one and
// saves it lays the files with their bytes (in the order the window writes and replaces
// them), types at the end of the box and presses the button that saves.
struct EditorWindow {
    std::string name;      // names the cases of the saving windows' tables: "Armor"
    std::string className; // names the cases of the tables of every window: "frmArmor"
    std::function<std::unique_ptr<QWidget>(const DataFolder&)> open;
    std::function<std::unique_ptr<ShownSlot>(const DataFolder&)> slot; // none: not an editor
    // What it saves; no files for a window that writes none of the game's files.
    std::vector<std::pair<std::string, std::string>> files = {};
    const char* box = nullptr;
    int boxLine = 0; // the line of the first file that the box shows
    const char* typed = nullptr;
    const char* saveButton = nullptr; // nullptr: Escape saves
    bool hidesOnSave = false;
    bool choosesFromList = false; // the monster editor shows nothing until a monster is chosen
};

inline void PrintTo(const EditorWindow& window, std::ostream* out) {
    *out << window.name;
}

template <class W> EditorWindow editorOf(std::string name, std::string className) {
    EditorWindow window;
    window.name = std::move(name);
    window.className = std::move(className);
    window.open = loadedWindow<W>;
    window.slot = [](const DataFolder& folder) -> std::unique_ptr<ShownSlot> {
        return std::make_unique<SlotOf<W>>(folder);
    };
    return window;
}

inline const std::vector<EditorWindow>& editorWindows() {
    static const std::vector<EditorWindow> windows = [] {
        std::vector<EditorWindow> all;
        all.push_back(editorOf<frmMain>("Main", "frmMain"));

        EditorWindow defaults = editorOf<frmDefaults>("Defaults", "frmDefaults");
        defaults.files = {{"Defaults.dat", numberLines(26, 10)}};
        defaults.box = "txtMinAge";
        defaults.typed = "7";
        defaults.saveButton = "cmdOk";
        defaults.hidesOnSave = true;
        all.push_back(defaults);

        EditorWindow level = editorOf<frmLevel>("Level", "frmLevel");
        level.files = {{"Level.dat", numberedLines("level ", 20)}};
        level.box = "txtLevel(0)";
        level.typed = "Q";
        level.saveButton = "cmdOK";
        level.hidesOnSave = true;
        all.push_back(level);

        EditorWindow drinks = editorOf<frmDrinks>("Drinks", "frmDrinks");
        drinks.files = {{"Drinks.dat", numberedLines("drink ", 16)}};
        drinks.box = "Text1(0)";
        drinks.typed = "Q";
        drinks.saveButton = "cmdOK";
        drinks.hidesOnSave = true;
        all.push_back(drinks);

        EditorWindow mixed = editorOf<frmMixedDrinks>("MixedDrinks", "frmMixedDrinks");
        mixed.files = {{"Drinks Value.dat", numberLines(97 * 7, -300)}};
        mixed.box = "txtMixed(0)";
        mixed.boxLine = 8; // drink 1's first value
        mixed.typed = "Q";
        mixed.saveButton = "Command3";
        all.push_back(mixed);

        EditorWindow armor = editorOf<frmArmor>("Armor", "frmArmor");
        armor.files = {{"Armor.dat", numberedLines("armor line ", 52)}};
        armor.box = "txtArmor(1)";
        armor.boxLine = 1;
        armor.typed = "Q";
        armor.saveButton = "Command3";
        armor.hidesOnSave = true;
        all.push_back(armor);

        EditorWindow weapon = editorOf<frmWeapon>("Weapon", "frmWeapon");
        weapon.files = {{"Weapon.dat", numberedLines("weapon line ", 71 * 8)}};
        weapon.box = "txtWeapon(1)";
        weapon.boxLine = 1;
        weapon.typed = "Q";
        weapon.saveButton = "Command3";
        weapon.hidesOnSave = true;
        all.push_back(weapon);

        EditorWindow monster = editorOf<frmMonster>("Monster", "frmMonster");
        monster.files = {{"Monster Names.dat", numberedLines("monster ", 3)},
                         {"New Monster.dat", numberedLines("monster field ", 12)}};
        // The name, which both files hold: a file whose bytes stay is not replaced.
        monster.box = "txtMonster(0)";
        monster.typed = "Q";
        monster.saveButton = "Command1";
        monster.hidesOnSave = true;
        monster.choosesFromList = true;
        all.push_back(monster);

        EditorWindow history = editorOf<HistoryWindow>("History", "HistoryWindow");
        history.open = [](const DataFolder& folder) {
            layBackups(folder);
            return loadedWindow<HistoryWindow>(folder);
        };
        all.push_back(history);

        EditorWindow question;
        question.name = question.className = "ChangeQuestion";
        question.open = armorChangeQuestion;
        all.push_back(question);
        return all;
    }();
    return windows;
}

// The windows that write game files.
inline const std::vector<EditorWindow>& savingWindows() {
    static const std::vector<EditorWindow> windows = [] {
        std::vector<EditorWindow> saving;
        for (const EditorWindow& window : editorWindows())
            if (window.box)
                saving.push_back(window);
        return saving;
    }();
    return windows;
}

// The saving windows and, after the drink editor, the drink editor saved by Escape.
inline std::vector<EditorWindow> savingWays() {
    std::vector<EditorWindow> ways;
    for (const EditorWindow& window : savingWindows()) {
        ways.push_back(window);
        if (window.name == "Drinks") {
            EditorWindow byEscape = window;
            byEscape.name = "DrinksByEscape";
            byEscape.saveButton = nullptr;
            ways.push_back(byEscape);
        }
    }
    return ways;
}

inline const EditorWindow& editorWindow(std::string_view className) {
    for (const EditorWindow& window : editorWindows())
        if (window.className == className)
            return window;
    throw std::invalid_argument(std::string(className));
}

// Lays the window's files with the bytes of its row.
inline void layFiles(const TempFolder& folder, const EditorWindow& window) {
    for (const auto& [name, bytes] : window.files)
        folder.write(name, bytes);
}

// Shows the window (again) and chooses its first entry where it has a list, so that its box
// shows a line of its file. False (with the failure recorded) when a step did not happen.
inline bool showAndChoose(QWidget* form, const EditorWindow& window) {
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
    return true;
}

// Shows the window as above and types the case's text at the end of its box.
inline bool showAndTypeAgain(QWidget* form, const EditorWindow& window) {
    if (!showAndChoose(form, window))
        return false;
    auto* box = form->findChild<TextBox*>(QLatin1String(window.box));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClicks(box, QLatin1String(window.typed));
    return true;
}

// Makes the window on the folder, shows it and types into it as above. Gives the window, or
// none when a step did not happen.
inline std::unique_ptr<QWidget> showAndType(const EditorWindow& window, const DataFolder& folder) {
    std::unique_ptr<QWidget> form = window.open(folder);
    if (!showAndTypeAgain(form.get(), window))
        return nullptr;
    return form;
}

inline TextBox* typedBox(QWidget* form, const EditorWindow& window) {
    return form->findChild<TextBox*>(QLatin1String(window.box));
}

// Presses the window's save button, or Escape in its box where Escape saves.
inline void pressSave(QWidget* form, const EditorWindow& window) {
    if (window.saveButton)
        QTest::mouseClick(form->findChild<QPushButton*>(QLatin1String(window.saveButton)),
                          Qt::LeftButton);
    else
        QTest::keyClick(typedBox(form, window), Qt::Key_Escape);
}

// The files as the window writes them when nothing else changed them: typed into and saved
// in a folder of its own.
inline std::map<std::string, std::string> writtenAfterTyping(const EditorWindow& window) {
    TempFolder folder;
    layFiles(folder, window);
    std::map<std::string, std::string> written;
    const std::unique_ptr<QWidget> form =
        showAndType(window, DataFolder(folder.path(), runBackups()));
    if (!form)
        return written;
    pressSave(form.get(), window);
    for (const auto& [name, bytes] : window.files)
        written[name] = folder.read(name).value_or("(gone)");
    return written;
}
