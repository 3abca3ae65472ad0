/*
 * Exercises the monster editor window, which pairs the names in "Monster Names.dat" with four-line
 * groups in "New Monster.dat" and shows them as a list beside four boxes. Each test lays both
 * files in a temporary folder, shows the window through a WindowSlot and drives it by mouse and
 * keyboard, then compares the rewritten files with ones built from the same Monster values. A
 * box's edits belong to the monster shown when they were typed, and Command1 (OK) writes both
 * files and hides the window. The fixture inherits MessageRecorder, so the window's messages land
 * in its messages list for each test to check.
 */
#include "propedit/Messages.h"
#include "propedit/TextBox.h"
#include "propedit/WindowSlot.h"
#include "propedit/frmMonster.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OperatorStandIn.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <vector>

namespace {

// One monster as the two files hold it: the name goes to the names file, and all four fields form
// its group in the other file.
struct Monster {
    std::string name;
    std::string level;
    std::string hitPoints;
    std::string gold;
};

// Names cycle through eight and get the index appended from the ninth on, so all names differ;
// e.g. i = 9 gives "Goblin Scout 9", level 10, hit points 35 and gold 99.
std::vector<Monster> monsters(int count) {
    const char* const names[] = {"Cave Rat",  "Goblin Scout", "Bog Troll", "Grave Ghoul",
                                 "Fire Newt", "Stone Golem",  "Harpy",     "Wyvern"};
    std::vector<Monster> list;
    for (int i = 0; i < count; ++i)
        list.push_back({std::string(names[i % 8]) + (i >= 8 ? " " + std::to_string(i) : ""),
                        std::to_string(1 + i % 20), std::to_string(8 + i * 3),
                        std::to_string(i * 11 % 500)});
    return list;
}

std::string namesFile(const std::vector<Monster>& list) {
    std::vector<std::string> names;
    for (const Monster& m : list)
        names.push_back(m.name);
    return crlfLines(names);
}

// The groups as the editor writes them; firstLine replaces the name in line 1 of each.
std::string groupsFile(const std::vector<Monster>& list, const char* firstLine = nullptr) {
    std::string bytes;
    for (const Monster& m : list)
        bytes += crlfLines({firstLine ? firstLine : m.name, m.level, m.hitPoints, m.gold});
    return bytes;
}

class MonsterEditorTest : public ::testing::Test, protected MessageRecorder {
protected:
    void lay(const std::vector<Monster>& list, const char* firstLine = "stale line") {
        folder.write("Monster Names.dat", namesFile(list));
        folder.write("New Monster.dat", groupsFile(list, firstLine));
    }
    frmMonster* show() {
        window = slot.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    QListView* list() const { return window->findChild<QListView*>(QStringLiteral("List1")); }
    int entries() const { return list()->model()->rowCount(); }
    QString entry(int row) const { return list()->model()->index(row, 0).data().toString(); }
    bool noneSelected() const { return !list()->selectionModel()->hasSelection(); }
    TextBox* box(int k) const {
        return window->findChild<TextBox*>(QStringLiteral("txtMonster(%1)").arg(k));
    }
    QStringList shown() const {
        QStringList texts;
        for (int k = 0; k < 4; ++k)
            texts << box(k)->text();
        return texts;
    }
    static QStringList fieldsOf(const Monster& m) {
        return {QString::fromStdString(m.name), QString::fromStdString(m.level),
                QString::fromStdString(m.hitPoints), QString::fromStdString(m.gold)};
    }
    // Scrolling first brings the row into view, which a list of 300 entries needs before the row's
    // visual rectangle can be clicked.
    void clickEntry(int row) const {
        const QModelIndex item = list()->model()->index(row, 0);
        list()->scrollTo(item);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          list()->visualRect(item).center());
    }
    // Selecting all first makes the keys replace the box's text instead of adding to it.
    void typeInto(int k, const QString& text) const {
        box(k)->setFocus();
        box(k)->selectAll();
        QTest::keyClicks(box(k), text);
    }
    void clickOk() const {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Command1")),
                          Qt::LeftButton);
    }

    TempFolder folder;
    WindowSlot<frmMonster> slot{DataFolder(folder.path(), runBackups())};
    // Reassigned by each show and by tests that build their own slot, so the helpers query the
    // window last shown.
    frmMonster* window = nullptr;
};

TEST_F(MonsterEditorTest, OpensWithNothingSelectedAndOkRewritesBothFilesPaired) {
    const std::vector<Monster> five = monsters(5);
    lay(five);
    folder.write("New Monster.dat", *folder.read("New Monster.dat") + "trailing\r\nlines\r\n");
    show();
    EXPECT_EQ(messages, QStringList{folder.pathOf("New Monster.dat") +
                                    QStringLiteral(" line 21: 22 lines where the 5 names of "
                                                   "\"Monster Names.dat\", four lines a monster, "
                                                   "need 20; the game never reads the rest")});
    messages.clear();
    // The title as the window system shows it: no mark of unsaved edits after a load.
    EXPECT_EQ(window->windowHandle()->title(), QStringLiteral("Monster Editor"));
    EXPECT_TRUE(window->findChild<QLabel*>(QStringLiteral("Label1"))->wordWrap());
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("Picture1"))->pixmap().isNull());
    ASSERT_EQ(entries(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(entry(i), QString::fromStdString(five[i].name));
    // With nothing selected the four boxes are empty.
    EXPECT_TRUE(noneSelected());
    EXPECT_EQ(shown(), QStringList(4, QString()));

    // OK with no edits still rewrites both files, replacing each "stale line" with its monster's
    // name, and hides the window.
    clickOk();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(folder.read("Monster Names.dat"), namesFile(five));
    EXPECT_EQ(folder.read("New Monster.dat"), groupsFile(five));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MonsterEditorTest, TypedFieldsStayWithTheMonsterThatWasShown) {
    const std::vector<Monster> five = monsters(5);
    lay(five, nullptr);
    show();
    clickEntry(1);
    EXPECT_EQ(shown(), fieldsOf(five[1]));
    // Box 2 is hit points and box 3 below is gold.
    typeInto(2, QStringLiteral("77"));
    // The click takes the focus from the box before it selects another monster.
    clickEntry(3);
    EXPECT_EQ(shown(), fieldsOf(five[3]));
    typeInto(3, QStringLiteral("1200"));
    // Back to the list with the keyboard, then on with the arrow keys.
    QTest::keyClick(box(3), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), list());
    // Up twice goes from monster 3 to monster 1, which still shows the "77" typed while it was
    // shown.
    QTest::keyClick(list(), Qt::Key_Up);
    QTest::keyClick(list(), Qt::Key_Up);
    QStringList second = fieldsOf(five[1]);
    second[2] = QStringLiteral("77");
    EXPECT_EQ(shown(), second);
    // Down twice returns to monster 3 with its "1200".
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Down);
    QStringList fourth = fieldsOf(five[3]);
    fourth[3] = QStringLiteral("1200");
    EXPECT_EQ(shown(), fourth);

    clickOk();
    std::vector<Monster> expected = five;
    expected[1].hitPoints = "77";
    expected[3].gold = "1200";
    // Neither edit touches a name, so the names file comes back as it was laid down.
    EXPECT_EQ(folder.read("Monster Names.dat"), namesFile(five));
    EXPECT_EQ(folder.read("New Monster.dat"), groupsFile(expected));
}

TEST_F(MonsterEditorTest, FirstArrowKeySelectsTheFirstMonster) {
    const std::vector<Monster> three = monsters(3);
    lay(three);
    show();
    list()->setFocus();
    EXPECT_TRUE(noneSelected());
    // With no selection, Down picks the first row rather than the second.
    QTest::keyClick(list(), Qt::Key_Down);
    EXPECT_EQ(shown(), fieldsOf(three[0]));
}

TEST_F(MonsterEditorTest, RenamedMonsterKeepsItsOldListEntryUntilTheNextLoad) {
    const std::vector<Monster> three = monsters(3);
    lay(three, nullptr);
    show();
    clickEntry(2);
    typeInto(0, QStringLiteral("Fen Wyrm"));
    clickOk();
    std::vector<Monster> renamed = three;
    renamed[2].name = "Fen Wyrm";
    EXPECT_EQ(folder.read("Monster Names.dat"), namesFile(renamed));
    EXPECT_EQ(folder.read("New Monster.dat"), groupsFile(renamed));

    // Shown again after OK, the window keeps its state: the list still says "Bog Troll" while box
    // 0 still holds the typed name.
    show();
    EXPECT_EQ(entry(2), QStringLiteral("Bog Troll"));
    EXPECT_EQ(box(0)->text(), QStringLiteral("Fen Wyrm"));
    // Only after the close box does the next showing reload the list from the files.
    window->close();
    show();
    EXPECT_EQ(entry(2), QStringLiteral("Fen Wyrm"));
}

TEST_F(MonsterEditorTest, TypingBeforeAnyMonsterIsSelectedSavesNothing) {
    const std::vector<Monster> three = monsters(3);
    lay(three, nullptr);
    show();
    // Text typed before any selection is dropped from the boxes.
    typeInto(0, QStringLiteral("Nobody"));
    typeInto(1, QStringLiteral("99"));
    EXPECT_EQ(shown(), QStringList(4)); // the boxes belong to no monster and take nothing
    clickEntry(0);
    EXPECT_EQ(shown(), fieldsOf(three[0]));
    // OK then writes both files unchanged.
    clickOk();
    EXPECT_EQ(folder.read("Monster Names.dat"), namesFile(three));
    EXPECT_EQ(folder.read("New Monster.dat"), groupsFile(three));
}

TEST_F(MonsterEditorTest, ListSizesFromNoneToMoreThan256AllComeBack) {
    // Each count gets its own folder and slot, with window pointed at that slot's window so the
    // fixture's helpers query it; 300 goes past 256 entries.
    for (const int count : {0, 1, 300}) {
        SCOPED_TRACE(count);
        TempFolder caseFolder;
        const std::vector<Monster> list = monsters(count);
        caseFolder.write("Monster Names.dat", namesFile(list));
        caseFolder.write("New Monster.dat", groupsFile(list));
        WindowSlot<frmMonster> own{DataFolder(caseFolder.path(), runBackups())};
        window = own.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_EQ(this->entries(), count);
        if (count > 0) {
            // The first key selects the first monster, End then the last.
            this->list()->setFocus();
            QTest::keyClick(this->list(), Qt::Key_Down);
            // Down selects the first monster and End the last, which is "Grave Ghoul 299" for a
            // count of 300.
            QTest::keyClick(this->list(), Qt::Key_End);
            // Box 1 is the level.
            typeInto(1, QStringLiteral("20"));
            std::vector<Monster> edited = list;
            edited.back().level = "20";
            EXPECT_EQ(shown(), fieldsOf(edited.back()));
            clickOk();
            EXPECT_EQ(caseFolder.read("Monster Names.dat"), namesFile(list));
            EXPECT_EQ(caseFolder.read("New Monster.dat"), groupsFile(edited));
        } else {
            // With no monsters OK writes two empty files.
            clickOk();
            EXPECT_EQ(caseFolder.read("Monster Names.dat"), std::string());
            EXPECT_EQ(caseFolder.read("New Monster.dat"), std::string());
        }
        EXPECT_FALSE(window->isVisible());
    }
    // No count, not even an empty list, brings a message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(MonsterEditorTest, ShortMonsterFileLoadsEmptyFieldsAndSaysSo) {
    const std::vector<Monster> five = monsters(5);
    // Two whole groups of four lines plus "Bog Troll" and "9" leave 10 of the 20 lines: the third
    // monster lacks hit points and gold, and monsters 4 and 5 have nothing.
    const std::string groups =
        groupsFile(five).substr(0, groupsFile(monsters(2)).size()) + crlfLines({"Bog Troll", "9"});
    folder.write("Monster Names.dat", namesFile(five));
    folder.write("New Monster.dat", groups);
    show();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              folder.pathOf("New Monster.dat") +
                  QStringLiteral(" ends after 10 of 20 lines; the last 2 "
                                 "fields of \"Bog Troll\" and the monsters after it are "
                                 "empty."));
    EXPECT_EQ(entries(), 5);
    clickEntry(2);
    // Monster 2 shows its name and level from the file and two empty boxes.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Bog Troll"), QStringLiteral("9"), QString(),
                                    QString()}));
    clickEntry(4);
    // Monster 4's name comes from the names file even though its group is absent.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Fire Newt"), QString(), QString(), QString()}));
    // Showing a short file leaves it as it was.
    EXPECT_EQ(folder.read("New Monster.dat"), groups);
}

// The message names the first monster whose fields the file lacks, and how many of them;
// a name of any length is quoted by its ends.
TEST_F(MonsterEditorTest, TheShortFileMessageCountsTheMissingFieldsOfTheFirstShortMonster) {
    const std::vector<Monster> three = monsters(3);
    std::vector<Monster> longName = three;
    // "Lord", 100,000 "o"s and "rd" make 100,006 characters, the count the message gives.
    longName[2].name = "Lord" + std::string(100000, 'o') + "rd";
    // eight holds the first two groups, 8 of the 12 lines that three monsters need.
    const std::string eight = groupsFile(monsters(2));
    // The count covers level, hit points and gold only: with none of the group's lines, or its
    // name line alone, 3 fields are missing, and with one missing the message says "the last
    // field".
    const struct {
        const char* name;
        std::vector<Monster> list;
        std::string groups;
        QString says;
    } cases[] = {
        {"none of its lines", three, eight,
         QStringLiteral("New Monster.dat ends after 8 of 12 lines; the last 3 fields of \"Bog "
                        "Troll\" and the monsters after it are empty.")},
        {"its name line only", three, eight + crlfLines({"Bog Troll"}),
         QStringLiteral("New Monster.dat ends after 9 of 12 lines; the last 3 fields of \"Bog "
                        "Troll\" and the monsters after it are empty.")},
        {"all but its last field", three, eight + crlfLines({"Bog Troll", "3", "14"}),
         QStringLiteral("New Monster.dat ends after 11 of 12 lines; the last field of \"Bog "
                        "Troll\" and the monsters after it are empty.")},
        {"a name of 100,000 characters", longName, eight,
         QStringLiteral("New Monster.dat ends after 8 of 12 lines; the last 3 fields of "
                        "\"Lordoooooooooooooooooooooooo\u2026oooooooooooooooooooooooooord\" "
                        "(100006 characters) and the monsters after it are empty.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        caseFolder.write("Monster Names.dat", namesFile(c.list));
        caseFolder.write("New Monster.dat", c.groups);
        // Clearing before each show leaves only this case's message.
        messages.clear();
        WindowSlot<frmMonster> editor{DataFolder(caseFolder.path(), runBackups())};
        editor.show();
        // The expected path is built from the case folder and a slash, since the strings hold only
        // the file name.
        EXPECT_EQ(messages, QStringList{caseFolder.path() + QLatin1Char('/') + c.says});
    }
}

// Clearing the list's selection leaves the boxes showing a monster: what is typed into them
// afterwards still goes into that monster.
struct DeselectCase {
    const char* name;
    std::function<void(QListView*)> clear;
};

// Runs the test once per DeselectCase, each with its own way of clearing the selection.
class MonsterDeselection : public MonsterEditorTest,
                           public testing::WithParamInterface<DeselectCase> {};

TEST_P(MonsterDeselection, TypingAfterwardsIsKeptForTheShownMonster) {
    const std::vector<Monster> three = monsters(3);
    lay(three, nullptr);
    show();
    // Monster 1 is selected and its level set to 17 before the selection is cleared.
    clickEntry(1);
    typeInto(1, QStringLiteral("17"));
    GetParam().clear(list());
    ASSERT_TRUE(noneSelected());
    EXPECT_EQ(shown()[1], QStringLiteral("17"));
    // Typed with no selection, "99" still goes into monster 1's hit points, unlike in a window
    // where nothing was ever selected.
    typeInto(2, QStringLiteral("99"));
    clickOk();

    std::vector<Monster> expected = three;
    expected[1].level = "17";
    expected[1].hitPoints = "99";
    EXPECT_EQ(folder.read("New Monster.dat"), groupsFile(expected));
    EXPECT_EQ(folder.read("Monster Names.dat"), namesFile(three));
}

// Each case's name becomes the suffix of its test's name.
INSTANTIATE_TEST_SUITE_P(
    Ways, MonsterDeselection,
    testing::Values(DeselectCase{"ClickOnTheEmptyPartOfTheList",
                                 [](QListView* list) {
                                     // With three entries, a point near the bottom of the viewport
                                     // hits no row, so the click clears the selection.
                                     QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                                       QPoint(10, list->viewport()->height() - 5));
                                 }},
                    DeselectCase{"CtrlClickOnTheSelectedEntry",
                                 [](QListView* list) {
                                     // A control-click on the selected row 1 toggles it off.
                                     QTest::mouseClick(
                                         list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                         list->visualRect(list->model()->index(1, 0)).center());
                                 }}),
    [](const testing::TestParamInfo<DeselectCase>& info) { return std::string(info.param.name); });

TEST_F(MonsterEditorTest, MissingFilesAreToldInOneMessage) {
    // No files were laid, so both are missing.
    show();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0],
              folder.pathOf("Monster Names.dat") + QStringLiteral(": file not found\n") +
                  folder.pathOf("New Monster.dat") + QStringLiteral(": file not found"));
    EXPECT_EQ(entries(), 0);
    // The folder stays empty: showing the window creates neither file.
    EXPECT_TRUE(folder.entries().isEmpty());
}

} // namespace
