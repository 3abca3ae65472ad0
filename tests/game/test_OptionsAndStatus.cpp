/*
 * OptionFlags, AgeFile and GameStatus read or change small files in a data folder, and each test
 * builds one of them on a DataFolder over a TempFolder. An option is on while a flag file with its
 * name exists, in upper or lower case; turning it on creates an empty file and turning it off
 * deletes each spelling present. AgeFile reads the first value of its file as typed, writes one
 * line, removes the file, and setMinimum rewrites, deletes or leaves the file depending on the age
 * given. GameStatus::read gives one optional per status file, empty when that file is absent, and
 * wording() turns them into the texts shown, with fixed words for absent files.
 */
#include "game/AgeFile.h"
#include "game/GameStatus.h"
#include "game/OptionFlags.h"
#include "tests/support/RunBackups.h"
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

TEST(OptionFlags, AFlagIsOnWhileItsFileIsThereUnderAnySpelling) {
    TempFolder folder;
    const OptionFlags options{DataFolder(folder.path(), runBackups())};
    // With an empty folder, both options are off.
    EXPECT_FALSE(options.isOn(OptionFlag::AutoHighScore));
    EXPECT_FALSE(options.isOn(OptionFlag::NoBoink));

    // An empty FileStatus means success; turning the option on creates an empty "Auto.On".
    ASSERT_FALSE(options.set(OptionFlag::AutoHighScore, true));
    EXPECT_EQ(folder.read("Auto.On"), std::string());
    EXPECT_TRUE(options.isOn(OptionFlag::AutoHighScore));
    EXPECT_FALSE(options.isOn(OptionFlag::NoBoink));

    // Off deletes every spelling, so that the game truly sees the option off.
    folder.write("NOBOINK.DAT", "anything");
    folder.write("noboink.dat", "");
    // One spelling is enough to make the option on.
    EXPECT_TRUE(options.isOn(OptionFlag::NoBoink));
    ASSERT_FALSE(options.set(OptionFlag::NoBoink, false));
    EXPECT_FALSE(options.isOn(OptionFlag::NoBoink));
    // Both spellings are deleted, leaving only the other option's file.
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Auto.On")});

    // Off when already off changes nothing and is no failure.
    EXPECT_FALSE(options.set(OptionFlag::NoBoink, false));
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Auto.On")});
}

TEST(OptionFlags, AFolderInTheFlagsPlaceIsReportedAndLeftAlone) {
    TempFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Auto.On/inside")));
    const OptionFlags options{DataFolder(folder.path(), runBackups())};
    // A folder in the flag's place fails with NotOrdinaryFile, does not count as the option being
    // on, and is not deleted.
    const FileStatus failed = options.set(OptionFlag::AutoHighScore, true);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, FileError::Kind::NotOrdinaryFile);
    EXPECT_FALSE(options.isOn(OptionFlag::AutoHighScore));
    EXPECT_TRUE(QDir(folder.pathOf("Auto.On/inside")).exists());
}

struct AgeCase {
    const char* name;
    // present tells whether the file exists, and age is the text read from it.
    std::optional<std::string> bytes; // nothing: no age file
    bool present;
    std::string age;
};

void PrintTo(const AgeCase& c, std::ostream* out) {
    *out << c.name;
}

class AgeRead : public testing::TestWithParam<AgeCase> {};

// The game reads the first value of the file by its value-input rule.
TEST_P(AgeRead, GivesTheFirstValueAsTyped) {
    TempFolder folder;
    if (GetParam().bytes)
        folder.write("AGE.DAT", *GetParam().bytes);
    const AgeFile::Read read = AgeFile(DataFolder(folder.path(), runBackups())).read();
    EXPECT_EQ(read.present, GetParam().present);
    EXPECT_EQ(read.age, GetParam().age);
    // The message is built only when the check fails, that is, when problem holds a value.
    EXPECT_FALSE(read.problem) << read.problem->text();
}

// Blanks around a value are dropped, and a comma ends the value unless it is quoted. Text that is
// no number is kept as typed, and an empty file counts as present with an empty age.
INSTANTIATE_TEST_SUITE_P(Files, AgeRead,
                         testing::Values(AgeCase{"NoFile", std::nullopt, false, ""},
                                         AgeCase{"EmptyFile", "", true, ""},
                                         AgeCase{"PrintedNumber", " 21 \r\n", true, "21"},
                                         AgeCase{"FirstOfTwoValues", "18,30\r\n", true, "18"},
                                         AgeCase{"QuotedWithComma", "\"1,8\"\r\n", true, "1,8"},
                                         AgeCase{"NoLineEnd", "16", true, "16"},
                                         AgeCase{"TextKeptAsTyped", "abc\r\n", true, "abc"}),
                         [](const testing::TestParamInfo<AgeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(AgeFile, WritesOneLineUnderTheFoundSpellingOrTheNewName) {
    TempFolder folder;
    const AgeFile age{DataFolder(folder.path(), runBackups())};
    // The second argument names the file only when none exists yet.
    ASSERT_FALSE(age.write("21", "Age.Dat"));
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Age.Dat")});
    EXPECT_EQ(folder.read("Age.Dat"), "21\r\n");
    // An existing file keeps its name, whatever name the writer would give a new one.
    ASSERT_FALSE(age.write("", "Age.dat"));
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Age.Dat")});
    // Writing "" gives a file that holds only CR LF.
    EXPECT_EQ(folder.read("Age.Dat"), "\r\n");

    // remove() deletes the file; removing it again when it is absent is no failure.
    ASSERT_FALSE(age.remove());
    EXPECT_TRUE(folder.entries().isEmpty());
    EXPECT_FALSE(age.isPresent());
    EXPECT_FALSE(age.remove());
}

// The age as the main window's prompt and kelvarn-data set it: written under the name the
// folder spells it with (a new file "Age.dat"), deleted for "0" or nothing, and not touched
// when it holds exactly the age already.
struct SetAgeCase {
    const char* name;
    // before is written as "AGE.dat"; touched says whether the call changed that file's
    // modification time.
    std::optional<std::string> before; // "AGE.dat", or nothing: no age file
    std::string age;
    std::optional<std::string> after; // the one file's bytes, or nothing: no age file
    bool touched;
};

void PrintTo(const SetAgeCase& c, std::ostream* out) {
    *out << c.name;
}

class AgeSetMinimum : public testing::TestWithParam<SetAgeCase> {};

TEST_P(AgeSetMinimum, WritesDeletesOrLeavesTheFile) {
    const SetAgeCase& c = GetParam();
    TempFolder folder;
    // A fixed past time, set on the file below, so any rewrite shows up as a changed modification
    // time.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    if (c.before) {
        folder.write("AGE.dat", *c.before);
        QFile file(folder.pathOf("AGE.dat"));
        // setFileTime needs the file open.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    ASSERT_FALSE(AgeFile(DataFolder(folder.path(), runBackups())).setMinimum(c.age));
    if (!c.after) {
        EXPECT_TRUE(folder.entries().isEmpty()) << folder.entries().join(u' ').toStdString();
        return;
    }
    // An existing file keeps its spelling; a new file is named "Age.dat".
    const char* name = c.before ? "AGE.dat" : "Age.dat";
    ASSERT_EQ(folder.entries(), QStringList{QLatin1String(name)});
    EXPECT_EQ(folder.read(name), *c.after);
    if (c.before) {
        // touched is checked only when a file existed before the call.
        EXPECT_EQ(QFileInfo(folder.pathOf(name)).lastModified() != old, c.touched);
    }
}

// Only "0" and "" delete the file, so " 0" and "00" are written as typed. The file is left alone
// only when it holds exactly the age and CR LF; "18" followed by another line, or without its line
// end, is rewritten to "18\r\n". "0" with no file does nothing.
INSTANTIATE_TEST_SUITE_P(
    Ages, AgeSetMinimum,
    testing::Values(SetAgeCase{"NewAge", "16\r\n", "21", "21\r\n", true},
                    SetAgeCase{"NewFile", std::nullopt, "18", "18\r\n", true},
                    SetAgeCase{"SameAgeLeft", "18\r\n", "18", "18\r\n", false},
                    SetAgeCase{"SameAgeAndMoreRewritten", "18\r\n5\r\n", "18", "18\r\n", true},
                    SetAgeCase{"SameAgeWithoutLineEndRewritten", "18", "18", "18\r\n", true},
                    SetAgeCase{"ZeroDeletes", "16\r\n", "0", std::nullopt, true},
                    SetAgeCase{"NothingDeletes", "16\r\n", "", std::nullopt, true},
                    SetAgeCase{"ZeroWhenAbsent", std::nullopt, "0", std::nullopt, false},
                    SetAgeCase{"BlankAndZeroIsAnAge", "16\r\n", " 0", " 0\r\n", true},
                    SetAgeCase{"DoubleZeroIsAnAge", std::nullopt, "00", "00\r\n", true}),
    [](const testing::TestParamInfo<SetAgeCase>& info) { return std::string(info.param.name); });

struct StatusFile {
    std::string name;
    std::string bytes;
};

// Each expected member is nullopt when its file is absent.
struct StatusCase {
    const char* name;
    std::vector<StatusFile> files;
    std::optional<std::string> maintenance;
    std::optional<std::string> version;
    std::optional<std::vector<std::string>> lottery;
    std::optional<std::vector<std::string>> gangs;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusRead : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusRead, AbsentFilesGiveNothingAndPresentOnesTheirLines) {
    TempFolder folder;
    for (const StatusFile& file : GetParam().files)
        folder.write(file.name, file.bytes);
    // read is static and gives one member per status file, plus a list of problems.
    const GameStatus status = GameStatus::read(DataFolder(folder.path(), runBackups()));
    EXPECT_EQ(status.maintenance, GetParam().maintenance);
    EXPECT_EQ(status.version, GetParam().version);
    EXPECT_EQ(status.lottery, GetParam().lottery);
    // gangs is compared by size and by index, with each element converted to std::string.
    ASSERT_EQ(status.gangs.has_value(), GetParam().gangs.has_value());
    if (status.gangs) {
        std::vector<std::string> gangs;
        for (std::size_t k = 0; k < status.gangs->size(); ++k)
            gangs.emplace_back((*status.gangs)[k]);
        EXPECT_EQ(gangs, *GetParam().gangs);
    }
    // None of these folders gives a problem, the empty files included.
    EXPECT_TRUE(status.problems.empty());
}

using Lines = std::vector<std::string>;

// Maintenance keeps only the first line, and the lottery keeps the first five of six lines. Gangs
// are split at CR LF and at a lone CR, and a last line without an end still counts. The other
// spellings are found, and empty files give empty text or an empty list rather than nullopt.
INSTANTIATE_TEST_SUITE_P(
    Folders, StatusRead,
    testing::Values(
        StatusCase{"Nothing", {}, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        StatusCase{"EveryFile",
                   {{"Maint.dat", "12-01-2026\r\nignored\r\n"},
                    {"Version.dat", "3.1\r\n"},
                    {"Winning.Lotto", " 4\r\n 8\r\n 15\r\n 16\r\n 23\r\n 42\r\n"},
                    {"Gangs.dat", "Red Hand\r\nNight Owls\rLast"}},
                   "12-01-2026",
                   "3.1",
                   Lines{" 4", " 8", " 15", " 16", " 23"},
                   Lines{"Red Hand", "Night Owls", "Last"}},
        StatusCase{"OtherSpellingsAndEmptyFiles",
                   {{"MAINT.DAT", ""},
                    {"version.dat", ""},
                    {"WINNING.LOTTO", " 7\r\n"},
                    {"gangs.dat", ""}},
                   "",
                   "",
                   Lines{" 7"},
                   Lines{}}),
    [](const testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// The main window and kelvarn-data status show these words; an absent file has the game's
// word for nothing, a present one that could not be read (read as empty) shows empty.
struct WordingCase {
    const char* name;
    std::optional<std::string> maintenance;
    std::optional<std::string> version;
    std::optional<Lines> lottery;
    std::optional<Lines> gangs;
    std::string shownMaintenance;
    std::string shownVersion;
    std::string shownLottery;
    Lines shownGangs;
};

void PrintTo(const WordingCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusWords : public testing::TestWithParam<WordingCase> {};

TEST_P(StatusWords, AreTheFilesLinesOrTheGamesWordForNothing) {
    const WordingCase& c = GetParam();
    // The status is built by hand here, with no folder.
    GameStatus status;
    status.maintenance = c.maintenance;
    status.version = c.version;
    status.lottery = c.lottery;
    if (c.gangs) {
        // gangs gets an empty list first, and then each name is appended.
        status.gangs.emplace();
        for (const std::string& gang : *c.gangs)
            status.gangs->append(gang);
    }
    // wording() is called on an rvalue, so status is not used after this line.
    const StatusWording shown = std::move(status).wording();
    EXPECT_EQ(shown.maintenance, c.shownMaintenance);
    EXPECT_EQ(shown.version, c.shownVersion);
    EXPECT_EQ(shown.lottery, c.shownLottery);
    Lines gangs;
    for (std::size_t k = 0; k < shown.gangs.size(); ++k)
        gangs.emplace_back(shown.gangs[k]);
    EXPECT_EQ(gangs, c.shownGangs);
}

INSTANTIATE_TEST_SUITE_P(
    Status, StatusWords,
    testing::Values(WordingCase{"AbsentFiles", std::nullopt, std::nullopt, std::nullopt,
                                std::nullopt, "Never", "?????", "NONE", Lines{"No Gangs"}},
                    WordingCase{"PresentFiles", "12-01-2026", "3.1", Lines{" 4", "8", ""},
                                Lines{"Red Hand", "Night Owls"}, "12-01-2026", "3.1", "  4 8 ",
                                Lines{"Red Hand", "Night Owls"}},
                    WordingCase{"PresentButUnread", "", "", Lines{}, Lines{}, "", "", "", Lines{}}),
    [](const testing::TestParamInfo<WordingCase>& info) { return std::string(info.param.name); });

} // namespace
