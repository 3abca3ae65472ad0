// What a history shows of a kept version against the file now, and putting one back.
#include "game/BackupHistory.h"
#include "store/Backups.h"
#include "store/DataFolder.h"
#include "store/KeptFiles.h"
#include "store/LineWriter.h"
#include "store/SaveJournal.h"
#include "tests/support/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The 13 records of an armor file, record 2's cost as given.
std::vector<std::string> armorLines(const std::string& secondCost) {
    // The fields run name, cost, then two numbers, so record 2's cost is the file's sixth line.
    // Thirteen records make 52 lines; record 3, for example, is "Armor 3", gameNumber(30),
    // gameNumber(3), gameNumber(17).
    std::vector<std::string> lines;
    for (int record = 1; record <= 13; ++record)
        for (const std::string& field : {std::string("Armor ").append(std::to_string(record)),
                                         record == 2 ? secondCost : gameNumber(10 * record),
                                         gameNumber(record), gameNumber(20 - record)})
            lines.push_back(field);
    return lines;
}

std::vector<std::string> plus(std::vector<std::string> lines, const std::string& last) {
    lines.push_back(last);
    return lines;
}

// One comparison of a kept version with the file now. An absent optional means that side's file is
// never written, and same is what VersionChanges::same() must answer.
struct ChangesCase {
    const char* name;
    const char* file;
    std::optional<std::string> before; // the version's bytes; nothing: no such file
    std::optional<std::string> after;
    // "table record field: before -> after" or "line N: before -> after", "-" for no line
    std::vector<std::string> shown;
    bool same;
};

void PrintTo(const ChangesCase& c, std::ostream* out) {
    *out << c.name;
}

// Table files are compared field by field and named by their table in lower case, whatever the
// case of the file name. Other files, and a table's lines past its records, are compared line by
// line. Flag files differ by presence alone: an empty file against no file shows no line, yet is
// not the same.
const ChangesCase changesCases[] = {
    {"ATableFieldByField",
     "Armor.dat",
     crlfLines(armorLines(" 20")),
     crlfLines(armorLines(" 25")),
     {"armor 2 Cost: \" 20\" -> \" 25\""},
     false},
    {"ATableWhateverTheCaseOfItsName",
     "ARMOR.DAT",
     crlfLines(armorLines(" 20")),
     crlfLines(armorLines(" 25")),
     {"armor 2 Cost: \" 20\" -> \" 25\""},
     false},
    {"ATableThatDiffersOnlyPastItsRecords",
     "Armor.dat",
     crlfLines(armorLines(" 20")),
     crlfLines(plus(armorLines(" 20"), "extra")),
     {"line 53: - -> \"extra\""},
     false},
    {"ATableThatIsGoneNow",
     "Armor.dat",
     crlfLines({"Cloak", " 5"}),
     std::nullopt,
     {"line 1: \"Cloak\" -> -", "line 2: \" 5\" -> -"},
     false},
    {"TheAgeLineByLine",
     "Age.dat",
     crlfLines({"18"}),
     crlfLines({"21"}),
     {"line 1: \"18\" -> \"21\""},
     false},
    {"AFlagSwitchedOff", "Auto.On", "", std::nullopt, {}, false},
    {"AFlagSwitchedOn", "NoBoink.dat", std::nullopt, "", {}, false},
    {"TheSameFile", "Age.dat", crlfLines({"18"}), crlfLines({"18"}), {}, true},
    {"ANamesFileGrown",
     "Monster Names.dat",
     crlfLines({"Rat"}),
     crlfLines({"Rat", "Bat"}),
     {"line 2: - -> \"Bat\""},
     false},
};

class VersionDifferences : public testing::TestWithParam<ChangesCase> {};

TEST_P(VersionDifferences, ShowWhatDiffers) {
    const ChangesCase& c = GetParam();
    // Two folders stand for the kept version and the game folder. changesBetween gets both paths
    // even when a side's file was never written, and must not fail on that.
    const TempFolder before;
    const TempFolder after;
    if (c.before)
        before.write(c.file, *c.before);
    if (c.after)
        after.write(c.file, *c.after);
    const VersionChanges changes =
        changesBetween(c.file, before.pathOf(c.file), after.pathOf(c.file));
    ASSERT_FALSE(changes.failed);
    // Renders one side the way the case strings do: quoted text, or "-" where that side has no
    // line.
    const auto quoted = [](const std::optional<std::string>& text) {
        return text ? '"' + *text + '"' : std::string("-");
    };
    // Field changes are listed before line changes, so a case expecting both must give them in
    // that order.
    std::vector<std::string> shown;
    for (const FieldChange& change : changes.fields)
        shown.push_back(std::string(changes.table)
                            .append(1, ' ')
                            .append(change.record)
                            .append(1, ' ')
                            .append(change.field)
                            .append(": ")
                            .append(quoted(change.before))
                            .append(" -> ")
                            .append(quoted(change.after)));
    for (const LineChange& change : changes.lines)
        shown.push_back(std::string("line ")
                            .append(std::to_string(change.line))
                            .append(": ")
                            .append(quoted(change.before))
                            .append(" -> ")
                            .append(quoted(change.after)));
    EXPECT_EQ(shown, c.shown);
    // Whether each side is present follows only from which file was written.
    EXPECT_EQ(changes.presentBefore, c.before.has_value());
    EXPECT_EQ(changes.presentAfter, c.after.has_value());
    EXPECT_EQ(changes.same(), c.same);
}

INSTANTIATE_TEST_SUITE_P(KeptAndNow, VersionDifferences, testing::ValuesIn(changesCases),
                         [](const testing::TestParamInfo<ChangesCase>& info) {
                             return std::string(info.param.name);
                         });

// A restore writes the kept bytes under the spelling the folder has and keeps the file it
// replaces as a backup first; an absent file comes back under the kept name.
TEST(RestoreKept, PutsTheKeptBytesBackAfterKeepingTheFileNow) {
    // The kept version is always Age.dat. The game folder holds it under nowSpelled or not at all,
    // and written is the single entry expected afterwards.
    const struct {
        const char* name;
        const char* nowSpelled; // nullptr: the file is gone
        const char* written;
    } cases[] = {
        {"replaced", "Age.dat", "Age.dat"},
        {"under the folder's spelling", "AGE.DAT", "AGE.DAT"},
        {"gone since", nullptr, "Age.dat"},
    };
    // Each case gets new folders and its own Backups, so the listings below hold only what this
    // restore kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder state;
        const TempFolder game;
        const TempFolder kept;
        kept.write("Age.dat", crlfLines({"18"}));
        if (c.nowSpelled)
            game.write(c.nowSpelled, crlfLines({"21"}));
        Backups backups(QDateTime::currentDateTimeUtc(), state.path());
        const DataFolder folder(game.path(), backups);
        // Points at the copy in the kept folder; its recorded size, 4, is the byte count of "18"
        // with its CRLF.
        const KeptFile version{QStringLiteral("2026-12-14T01-00-00.000Z"),
                               QStringLiteral("Age.dat"), 1, kept.pathOf("Age.dat"), 4};

        EXPECT_FALSE(restoreKept(version, folder, backups));
        EXPECT_EQ(game.entries(), QStringList{QLatin1String(c.written)});
        EXPECT_EQ(game.read(c.written), crlfLines({"18"}));
        // Restoring over an existing file must leave exactly one backup, of the replaced "21"
        // (also four bytes), listed under the spelling the folder had. With no file to replace,
        // nothing is kept.
        const std::vector<KeptFile> listed = keptFilesOf(backups, game.path());
        if (c.nowSpelled) {
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_EQ(listed[0].file, QLatin1String(c.nowSpelled));
            EXPECT_EQ(listed[0].size, 4);
        } else {
            EXPECT_TRUE(listed.empty());
        }
        // After the restore, the game's file matches the version it came from.
        EXPECT_TRUE(changesSinceKept(version, folder).same());
    }
}

// A kept file that cannot be read leaves the game's file as it was.
TEST(RestoreKept, AnUnreadableBackupChangesNothing) {
    const TempFolder state;
    const TempFolder game;
    game.write("Age.dat", crlfLines({"21"}));
    Backups backups(QDateTime::currentDateTimeUtc(), state.path());
    const DataFolder folder(game.path(), backups);
    // The version's path names nothing, so reading it fails. The empty listing below checks that
    // the current file is not kept when the kept bytes cannot be read.
    const KeptFile gone{QStringLiteral("2026-12-14T01-00-00.000Z"), QStringLiteral("Age.dat"), 1,
                        state.path() + QStringLiteral("/no-such-backup"), 4};
    const FileStatus failed = restoreKept(gone, folder, backups);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, FileError::Kind::ReadFailed);
    EXPECT_EQ(game.read("Age.dat"), crlfLines({"21"}));
    EXPECT_TRUE(keptFilesOf(backups, game.path()).empty());
}

// A restore keeps the file it replaces, also when this run wrote it; a backup whose bytes are
// not those its run recorded is refused and changes nothing.
TEST(RestoreKept, KeepsTheFileItReplacesEvenOneThisRunWrote) {
    const TempFolder state;
    const TempFolder game;
    game.write("Age.dat", crlfLines({"18"}));
    Backups backups(QDateTime::currentDateTimeUtc(), state.path());
    const DataFolder folder(game.path(), backups);
    // Writing through LineWriter with these backups keeps "18" as this run's first backup before
    // "21" replaces it. Both open and close answer falsy on success.
    LineWriter writer;
    ASSERT_FALSE(writer.open(game.pathOf("Age.dat"), backups));
    writer.writeLine("21");
    ASSERT_FALSE(writer.close());

    // With no run or number given, newestKept picks that backup, the only one so far.
    const std::optional<KeptFile> first =
        newestKept(keptFilesOf(backups, game.path()), QStringLiteral("Age.dat"));
    ASSERT_TRUE(first);
    ASSERT_FALSE(restoreKept(*first, folder, backups));
    EXPECT_EQ(game.read("Age.dat"), crlfLines({"18"}));
    // The restore must have kept the "21" this run wrote as number 2 of the same run. readKept
    // answers falsy on success and fills bytes.
    const std::optional<KeptFile> replaced =
        newestKept(keptFilesOf(backups, game.path()), QStringLiteral("Age.dat"), first->run, 2);
    ASSERT_TRUE(replaced) << "the version this run wrote was not kept";
    std::string bytes;
    ASSERT_FALSE(readKept(*replaced, bytes));
    EXPECT_EQ(bytes, crlfLines({"21"}));
}

TEST(RestoreKept, ADamagedBackupIsRefusedAndChangesNothing) {
    const TempFolder state;
    const TempFolder game;
    game.write("Age.dat", crlfLines({"18"}));
    Backups backups(QDateTime::currentDateTimeUtc(), state.path());
    const DataFolder folder(game.path(), backups);
    // Keeps "21" as a backup directly, then cuts the backup file to two bytes so it no longer
    // holds what was recorded for it.
    ASSERT_FALSE(backups.keep(game.path(), "Age.dat", crlfLines({"21"})));
    const KeptFile kept = keptFilesOf(backups, game.path()).at(0);
    QFile backup(kept.path);
    ASSERT_TRUE(backup.open(QIODevice::ReadWrite));
    ASSERT_TRUE(backup.resize(2));
    backup.close();

    // The refusal is Damaged and names the backup's path in the local file encoding. The game file
    // stays as it was, and the listing now marks that backup damaged.
    const FileStatus failed = restoreKept(kept, folder, backups);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, FileError::Kind::Damaged);
    EXPECT_EQ(failed->path, QFile::encodeName(kept.path).toStdString());
    EXPECT_EQ(game.read("Age.dat"), crlfLines({"18"}));
    EXPECT_TRUE(keptFilesOf(backups, game.path()).at(0).damaged);
}

// The monster pair is restored as one: either file brings the other's backup of the same
// run and number, or the restore is refused naming the missing one and changes nothing. A
// run that never replaced the other file left it as it is, as long as nothing changed it
// since the run began.
struct PairCase {
    const char* name;
    // Each laid entry is a file name written straight into the run folder; a ".N" suffix makes
    // version N, as laidName builds it. version picks which of the chosen file's backups is
    // restored.
    std::vector<const char*> laid; // backups in the run folder
    const char* chosen;            // the file restored
    int version;
    bool otherUnchangedSinceRun;
    bool refused;
};

void PrintTo(const PairCase& c, std::ostream* out) {
    *out << c.name;
}

class PairRestore : public testing::TestWithParam<PairCase> {};

const char* const names = "Monster Names.dat";
const char* const records = "New Monster.dat";

// In the last case the run kept the records file only as version 1, so restoring names version 2
// is refused even though the records file is untouched since the run.
const PairCase pairCases[] = {
    {"NamesBringTheirRecords", {names, records}, names, 1, false, false},
    {"RecordsBringTheirNames", {names, records}, records, 1, false, false},
    {"ALaterVersionBringsTheSameNumber",
     {names, "Monster Names.dat.2", records, "New Monster.dat.2"},
     records,
     2,
     false,
     false},
    {"OtherChangedSinceTheRunIsRefused", {names}, names, 1, false, true},
    {"OtherUnchangedSinceTheRunStays", {names}, names, 1, true, false},
    {"OtherKeptButNotThatVersionIsRefused",
     {names, "Monster Names.dat.2", records},
     names,
     2,
     true,
     true},
};

// The bytes of a backup: its name and the version it stands for, told apart by the run.
std::string keptBytes(const std::string& laid) {
    // Each backup holds its own laid name, for example "kept Monster Names.dat.2", so a game
    // file's bytes show which backup reached it.
    return crlfLines({"kept " + laid});
}

TEST_P(PairRestore, BothFilesOrNeither) {
    const PairCase& c = GetParam();
    const TempFolder state;
    const TempFolder game;
    game.write(names, crlfLines({"names now"}));
    game.write(records, crlfLines({"records now"}));
    Backups backups(QDateTime::currentDateTimeUtc(), state.path());
    const DataFolder folder(game.path(), backups);
    // A run folder named by its time, placed under the game folder's backups folder and filled by
    // hand below.
    const QString run = QStringLiteral("2026-12-14T01-00-00.000Z");
    const QString runFolder = backups.folderOf(game.path()) + QLatin1Char('/') + run;
    ASSERT_TRUE(QDir().mkpath(runFolder));
    for (const char* laid : c.laid) {
        QFile file(runFolder + QLatin1Char('/') + QLatin1String(laid));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(keptBytes(laid)));
    }
    const char* other = std::string(c.chosen) == names ? records : names;
    // Moving the other file's modification time back to 2020, before the run's name, makes it a
    // file left unchanged since that run. Otherwise it keeps the time the test wrote it.
    if (c.otherUnchangedSinceRun) {
        QFile file(game.pathOf(other));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC),
                                     QFileDevice::FileModificationTime));
    }
    const std::optional<KeptFile> chosen =
        newestKept(keptFilesOf(backups, game.path()), QLatin1String(c.chosen), run, c.version);
    ASSERT_TRUE(chosen);

    const FileStatus failed = restoreKept(*chosen, folder, backups);
    const auto laidName = [&](const char* file) {
        // Version 1 is the bare file name; a later version adds ".N", matching the laid names.
        return c.version == 1 ? std::string(file)
                              : std::string(file) + "." + std::to_string(c.version);
    };
    // A refusal is NotFound, names the missing partner in its reason, and leaves both game files
    // holding what they held.
    if (c.refused) {
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->kind, FileError::Kind::NotFound);
        EXPECT_NE(failed->reason.find(other), std::string::npos) << failed->reason;
        EXPECT_EQ(game.read(names), crlfLines({"names now"}));
        EXPECT_EQ(game.read(records), crlfLines({"records now"}));
        return;
    }
    ASSERT_FALSE(failed) << failed->text();
    EXPECT_EQ(game.read(c.chosen), keptBytes(laidName(c.chosen)));
    // The partner holds its own same-numbered backup. With no backup in the run and no change
    // since, it stays as it was instead.
    EXPECT_EQ(game.read(other),
              c.otherUnchangedSinceRun
                  ? crlfLines({std::string(other) == names ? "names now" : "records now"})
                  : keptBytes(laidName(other)));
    // Nothing is left for the next start to undo.
    EXPECT_FALSE(QFileInfo::exists(SaveJournal::pathOf(backups, game.path())));
}

INSTANTIATE_TEST_SUITE_P(MonsterPair, PairRestore, testing::ValuesIn(pairCases),
                         [](const testing::TestParamInfo<PairCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
