// What a history shows of a kept version against the file now, and putting one back.
#include "game/BackupHistory.h"
#include "store/Backups.h"
#include "store/DataFolder.h"
#include "store/KeptFiles.h"
#include "tests/support/TempFolder.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The 13 records of an armor file, record 2's cost as given.
std::vector<std::string> armorLines(const std::string& secondCost) {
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
    const TempFolder before;
    const TempFolder after;
    if (c.before)
        before.write(c.file, *c.before);
    if (c.after)
        after.write(c.file, *c.after);
    const VersionChanges changes =
        changesBetween(c.file, before.pathOf(c.file), after.pathOf(c.file));
    ASSERT_FALSE(changes.failed);
    const auto quoted = [](const std::optional<std::string>& text) {
        return text ? '"' + *text + '"' : std::string("-");
    };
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
    const struct {
        const char* name;
        const char* nowSpelled; // nullptr: the file is gone
        const char* written;
    } cases[] = {
        {"replaced", "Age.dat", "Age.dat"},
        {"under the folder's spelling", "AGE.DAT", "AGE.DAT"},
        {"gone since", nullptr, "Age.dat"},
    };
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
        const KeptFile version{QStringLiteral("2026-12-14T01-00-00.000Z"),
                               QStringLiteral("Age.dat"), 1, kept.pathOf("Age.dat"), 4};

        EXPECT_FALSE(restoreKept(version, folder, backups));
        EXPECT_EQ(game.entries(), QStringList{QLatin1String(c.written)});
        EXPECT_EQ(game.read(c.written), crlfLines({"18"}));
        const std::vector<KeptFile> listed = keptFilesOf(backups, game.path());
        if (c.nowSpelled) {
            ASSERT_EQ(listed.size(), 1u);
            EXPECT_EQ(listed[0].file, QLatin1String(c.nowSpelled));
            EXPECT_EQ(listed[0].size, 4);
        } else {
            EXPECT_TRUE(listed.empty());
        }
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
    const KeptFile gone{QStringLiteral("2026-12-14T01-00-00.000Z"), QStringLiteral("Age.dat"), 1,
                        state.path() + QStringLiteral("/no-such-backup"), 4};
    const FileStatus failed = restoreKept(gone, folder, backups);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, FileError::Kind::ReadFailed);
    EXPECT_EQ(game.read("Age.dat"), crlfLines({"21"}));
    EXPECT_TRUE(keptFilesOf(backups, game.path()).empty());
}

} // namespace
