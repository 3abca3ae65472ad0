// The history window over real backups: what it lists, what it shows of a backup against the
// file now, and Restore, which asks first, keeps the file it replaces and leaves an open
// editor of that file to ask before it writes over it.
#include "EditorTestSupport.h"
#include "propedit/HistoryWindow.h"
#include "propedit/WindowSlot.h"
#include "propedit/frmArmor.h"
#include "propedit/frmMain.h"
#include "store/Backups.h"
#include "store/KeptFiles.h"
#include "tests/support/EditorWindows.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimeZone>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const olderRun = "2026-12-01T09-15-00.000Z";
const char* const newerRun = "2026-12-02T22-40-30.500Z";

// The 13 armor records, record 2's cost as given.
std::string armorFile(const std::string& secondCost) {
    std::vector<std::string> lines;
    for (int record = 1; record <= 13; ++record) {
        lines.push_back(std::string("Armor ").append(std::to_string(record)));
        lines.push_back(record == 2 ? secondCost : gameNumber(10 * record));
        lines.push_back(gameNumber(record));
        lines.push_back(gameNumber(20 - record));
    }
    return crlfLines(lines);
}

// A run's start as the operator reads it: in local time.
QString localTimeOf(int day, int hour, int minute, int second) {
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second), QTimeZone::utc())
        .toLocalTime()
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class HistoryWindowTest : public testing::Test, protected MessageRecorder {
protected:
    HistoryWindowTest() {
        game.write("Armor.dat", armorFile(" 25"));
        game.write("Age.dat", crlfLines({"21"}));
        keep(olderRun, "Armor.dat", armorFile(" 20"));
        keep(newerRun, "Age.dat", crlfLines({"18"}));
        keep(newerRun, "Auto.On", "");
        keep(newerRun, "Armor.dat", armorFile(" 25"));
        keep(newerRun, "Armor.dat.2", armorFile(" 30"));
    }

    void keep(const char* run, const char* file, const std::string& bytes) const {
        const QString folder =
            runBackups().folderOf(game.path()) + QLatin1Char('/') + QLatin1String(run);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile kept(folder + QLatin1Char('/') + QLatin1String(file));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    HistoryWindow* open() {
        window = loadedWindow<HistoryWindow>(DataFolder(game.path(), runBackups()));
        window->show();
        activate(window.get());
        return window.get();
    }

    QTreeWidget* backups() const {
        return window->findChild<QTreeWidget*>(QStringLiteral("lstBackups"));
    }

    // Chooses a run's file with a click, as the operator does.
    void choose(int run, int file) const {
        QTreeWidgetItem* item = backups()->topLevelItem(run)->child(file);
        ASSERT_TRUE(item);
        backups()->scrollToItem(item);
        QTest::mouseClick(backups()->viewport(), Qt::LeftButton, {},
                          backups()->visualItemRect(item).center());
        ASSERT_EQ(backups()->currentItem(), item);
    }

    // The rows of the differences as they read: record, field, backup, now.
    std::vector<QStringList> shownChanges() const {
        auto* changes = window->findChild<QTreeWidget*>(QStringLiteral("lstChanges"));
        std::vector<QStringList> rows;
        for (int k = 0; k < changes->topLevelItemCount(); ++k) {
            QStringList row;
            for (int column = 0; column < 4; ++column)
                row << changes->topLevelItem(k)->text(column);
            rows.push_back(row);
        }
        return rows;
    }

    QPushButton* restoreButton() const {
        return window->findChild<QPushButton*>(QStringLiteral("cmdRestore"));
    }

    std::vector<KeptFile> listing() const { return keptFilesOf(runBackups(), game.path()); }

    TempFolder game;
    std::unique_ptr<HistoryWindow> window;
};

TEST_F(HistoryWindowTest, ListsRunsNewestFirstWithEachFileAndItsLaterBackups) {
    open();
    QTreeWidget* list = backups();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), localTimeOf(2, 22, 40, 30));
    EXPECT_EQ(list->topLevelItem(1)->text(0), localTimeOf(1, 9, 15, 0));
    const auto filesOf = [list](int run) {
        QStringList files;
        for (int k = 0; k < list->topLevelItem(run)->childCount(); ++k)
            files << list->topLevelItem(run)->child(k)->text(0);
        return files;
    };
    EXPECT_EQ(filesOf(0),
              (QStringList{QStringLiteral("Age.dat"), QStringLiteral("Armor.dat (backup 2)"),
                           QStringLiteral("Armor.dat"), QStringLiteral("Auto.On")}));
    EXPECT_EQ(filesOf(1), QStringList{QStringLiteral("Armor.dat")});
    // It opens on the newest run's first file, ready to compare.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0)->child(0));
    EXPECT_EQ(shownChanges(),
              (std::vector<QStringList>{{QStringLiteral("Line 1"), QString(), QStringLiteral("18"),
                                         QStringLiteral("21")}}));
}

// What a chosen backup shows against the file now: a table field by field, labelled as the
// editor labels it; other files line by line; a flag file by being there or not.
TEST_F(HistoryWindowTest, ShowsHowTheChosenBackupDiffersFromTheFileNow) {
    const struct {
        const char* name;
        int run;
        int file;
        std::vector<QStringList> rows;
        const char* summary;
    } cases[] = {
        {"a table's later backup",
         0,
         1,
         {{QStringLiteral("2"), QStringLiteral("Cost"), QStringLiteral(" 30"),
           QStringLiteral(" 25")}},
         "1 difference between this backup and Armor.dat now."},
        {"a table as it is now", 0, 2, {}, "Armor.dat now holds what this backup holds."},
        {"a flag file switched off since",
         0,
         3,
         {{QStringLiteral("File"), QString(), QStringLiteral("present"), QStringLiteral("absent")}},
         "1 difference between this backup and Auto.On now."},
        {"an older run's backup",
         1,
         0,
         {{QStringLiteral("2"), QStringLiteral("Cost"), QStringLiteral(" 20"),
           QStringLiteral(" 25")}},
         "1 difference between this backup and Armor.dat now."},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        choose(c.run, c.file);
        EXPECT_EQ(shownChanges(), c.rows);
        EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
                  QLatin1String(c.summary));
        EXPECT_TRUE(restoreButton()->isEnabled());
    }
    // A run itself is no version to compare or put back.
    backups()->setCurrentItem(backups()->topLevelItem(1));
    EXPECT_TRUE(shownChanges().empty());
    EXPECT_FALSE(restoreButton()->isEnabled());
}

// The arrow keys move through the backups, and the differences follow.
TEST_F(HistoryWindowTest, TheKeyboardChoosesTheBackup) {
    open();
    QTest::keyClick(backups(), Qt::Key_Down);
    EXPECT_EQ(backups()->currentItem()->text(0), QStringLiteral("Armor.dat (backup 2)"));
    EXPECT_EQ(shownChanges().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), backups());
}

TEST_F(HistoryWindowTest, RestorePutsTheBackupBackAfterKeepingTheFileNow) {
    open();
    choose(1, 0);
    const std::optional<std::string> replaced = game.read("Armor.dat");
    const std::size_t keptBefore = listing().size();
    QuestionAnswerer answerer(QuestionAnswerer::pressing(QStringLiteral("&Restore")));
    pressAccessKey(backups(), Qt::Key_R);

    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts[0].contains(QStringLiteral("Armor.dat")))
        << answerer.texts[0].toStdString();
    EXPECT_EQ(game.read("Armor.dat"), armorFile(" 20"));
    // The replaced file is this run's backup, the newest.
    const std::vector<KeptFile> kept = listing();
    ASSERT_EQ(kept.size(), keptBefore + 1);
    EXPECT_EQ(kept.front().file, QStringLiteral("Armor.dat"));
    QFile backup(kept.front().path);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll().toStdString(), replaced);
    // The window lists it and still shows the backup it put back, the same as the file now.
    EXPECT_EQ(backups()->topLevelItemCount(), 3);
    EXPECT_EQ(backups()->currentItem()->parent(), backups()->topLevelItem(2));
    EXPECT_TRUE(shownChanges().empty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
}

// Cancel is the default: Enter, Escape and the Cancel button write nothing and keep nothing.
TEST_F(HistoryWindowTest, ARestoreNotConfirmedWritesNothing) {
    const struct {
        const char* name;
        QuestionAnswerer::Answer answer;
    } cases[] = {
        {"Cancel", QuestionAnswerer::pressing(QStringLiteral("Cancel"))},
        {"Enter", [](QDialog& box) { QTest::keyClick(&box, Qt::Key_Return); }},
        {"Escape", [](QDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
    };
    open();
    choose(1, 0);
    const std::size_t keptBefore = listing().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuestionAnswerer answerer(c.answer);
        QTest::mouseClick(restoreButton(), Qt::LeftButton);
        EXPECT_EQ(answerer.titles.size(), 1);
        EXPECT_EQ(game.read("Armor.dat"), armorFile(" 25"));
        EXPECT_EQ(listing().size(), keptBefore);
        EXPECT_EQ(shownChanges().size(), 1u);
    }
}

// An armor editor open while its file is restored asks before its OK writes over it; the
// question answered with Escape leaves the restored file as it is.
TEST_F(HistoryWindowTest, AnOpenEditorOfTheRestoredFileAsksOnItsNextOK) {
    WindowSlot<frmArmor> armor{DataFolder(game.path(), runBackups())};
    frmArmor* editor = armor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));

    open();
    choose(1, 0);
    {
        QuestionAnswerer confirm(QuestionAnswerer::pressing(QStringLiteral("&Restore")));
        QTest::mouseClick(restoreButton(), Qt::LeftButton);
        ASSERT_EQ(confirm.titles.size(), 1);
    }
    ASSERT_EQ(game.read("Armor.dat"), armorFile(" 20"));

    activate(editor);
    QuestionAnswerer changed([](QDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    auto* ok = editor->findChild<QPushButton*>(QStringLiteral("Command3"));
    ASSERT_TRUE(ok);
    ASSERT_EQ(ok->text(), QStringLiteral("&OK"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(changed.titles.size(), 1) << "the editor wrote without asking";
    EXPECT_EQ(game.read("Armor.dat"), armorFile(" 20"));
    EXPECT_TRUE(editor->isVisible());
}

// Restore of either file of the monster pair puts both back as one, after one question that
// names both; a run without the other file's backup is refused, naming it, before any question.
TEST_F(HistoryWindowTest, TheMonsterPairIsRestoredWhole) {
    const char* const pairRun = "2026-11-30T08-00-00.000Z";
    const char* const halfRun = "2026-11-29T08-00-00.000Z";
    game.write("Monster Names.dat", crlfLines({"Bat"}));
    game.write("New Monster.dat", crlfLines({"Bat", " 1", " 1", " 1"}));
    keep(pairRun, "Monster Names.dat", crlfLines({"Rat"}));
    keep(pairRun, "New Monster.dat", crlfLines({"Rat", " 2", " 2", " 2"}));
    keep(halfRun, "New Monster.dat", crlfLines({"Orc", " 3", " 3", " 3"}));
    open();
    // Runs newest first: the pair's run after the two of the fixture, then the half one.
    ASSERT_EQ(backups()->topLevelItemCount(), 4);

    choose(3, 0);
    {
        QuestionAnswerer never(QuestionAnswerer::pressing(QStringLiteral("&Restore")));
        QTest::mouseClick(restoreButton(), Qt::LeftButton);
        EXPECT_TRUE(never.titles.isEmpty());
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Monster Names.dat")))
        << messages[0].toStdString();
    EXPECT_EQ(game.read("Monster Names.dat"), crlfLines({"Bat"}));
    EXPECT_EQ(game.read("New Monster.dat"), crlfLines({"Bat", " 1", " 1", " 1"}));

    choose(2, 1);
    ASSERT_EQ(backups()->currentItem()->text(0), QStringLiteral("New Monster.dat"));
    QuestionAnswerer answerer(QuestionAnswerer::pressing(QStringLiteral("&Restore")));
    QTest::mouseClick(restoreButton(), Qt::LeftButton);
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts[0].contains(QStringLiteral("Monster Names.dat")) &&
                answerer.texts[0].contains(QStringLiteral("New Monster.dat")))
        << answerer.texts[0].toStdString();
    EXPECT_EQ(game.read("Monster Names.dat"), crlfLines({"Rat"}));
    EXPECT_EQ(game.read("New Monster.dat"), crlfLines({"Rat", " 2", " 2", " 2"}));
    EXPECT_EQ(messages.size(), 1);
}

// The game may have written its file under another spelling: the window names the file as
// the folder spells it now, not as the backup was named.
TEST_F(HistoryWindowTest, TheFileIsNamedAsTheFolderSpellsItNow) {
    ASSERT_TRUE(QFile::rename(game.pathOf("Armor.dat"), game.pathOf("ARMOR.DAT")));
    open();
    choose(1, 0);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lblSummary"))->text(),
              QStringLiteral("1 difference between this backup and ARMOR.DAT now."));
    QuestionAnswerer answerer(QuestionAnswerer::pressing(QStringLiteral("Cancel")));
    QTest::mouseClick(restoreButton(), Qt::LeftButton);
    ASSERT_EQ(answerer.texts.size(), 1);
    EXPECT_TRUE(answerer.texts[0].startsWith(QStringLiteral("Put back ARMOR.DAT ")))
        << answerer.texts[0].toStdString();
}

// A backup whose bytes are not those its run recorded is marked damaged, and Restore says so
// and changes nothing.
TEST_F(HistoryWindowTest, ADamagedBackupIsMarkedAndNotRestored) {
    keep(olderRun, "B2SUMS",
         Backups::hashLine(QCryptographicHash::hash(QByteArray::fromStdString(armorFile(" 99")),
                                                    QCryptographicHash::Blake2b_256),
                           "Armor.dat"));
    open();
    choose(1, 0);
    EXPECT_EQ(backups()->currentItem()->text(0), QStringLiteral("Armor.dat (damaged)"));
    {
        QuestionAnswerer confirm(QuestionAnswerer::pressing(QStringLiteral("&Restore")));
        QTest::mouseClick(restoreButton(), Qt::LeftButton);
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("damaged")) &&
                messages[0].contains(listing().back().path))
        << messages[0].toStdString();
    EXPECT_EQ(game.read("Armor.dat"), armorFile(" 25"));
}

// The window opens from the About box's button and from Ctrl+H in the main window.
TEST_F(HistoryWindowTest, OpensFromTheAboutBoxAndCtrlH) {
    const struct {
        const char* name;
        std::function<void(frmMain&)> ask;
    } ways[] = {
        {"About box",
         [](frmMain& main) {
             QuestionAnswerer about(QuestionAnswerer::pressing(QStringLiteral("&History...")));
             QTest::mouseClick(main.findChild<QPushButton*>(QStringLiteral("Command3")),
                               Qt::LeftButton);
             EXPECT_EQ(about.titles.size(), 1);
         }},
        {"Ctrl+H", [](frmMain& main) { QTest::keyClick(&main, Qt::Key_H, Qt::ControlModifier); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const std::unique_ptr<frmMain> main =
            loadedWindow<frmMain>(DataFolder(game.path(), runBackups()));
        main->show();
        activate(main.get());
        way.ask(*main);
        HistoryWindow* shown = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* history = qobject_cast<HistoryWindow*>(top); history && history->isVisible())
                shown = history;
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->findChild<QTreeWidget*>(QStringLiteral("lstBackups"))->topLevelItemCount(),
                  2);
    }
}

} // namespace
