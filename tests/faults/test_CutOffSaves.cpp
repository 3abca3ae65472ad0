#include "Interpose.h"
#include "store/Backups.h"
#include "store/LineWriter.h"
#include "store/SaveJournal.h"
#include "store/SaveRecovery.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using faults::Call;

// A save cut off by a kill, then whatever the game or another user does to the folder, then
// the next start: it puts back only what that save left, keeps what it replaces, makes no
// file and leaves nothing of the save behind, whoever of the folder's users it was.
namespace {

const std::string names = "Monster Names.dat";
const std::string records = "New Monster.dat";
const std::string armor = "Armor.dat";
const std::string oldNames = crlfLines({"Orc", "Troll"});
const std::string oldRecords = crlfLines({"Orc", " 5", " 2", " 1", "Troll", " 9", " 4", " 3"});
const std::string oldArmor = crlfLines({"Leather", " 10", " 2", " 1"});
const std::vector<std::string> newNameLines = {"Imp", "Dragon"};
const std::vector<std::string> newRecordLines = {"Imp",    " 1", " 1", " 1",
                                                 "Dragon", " 7", " 7", " 7"};
const std::string newNames = crlfLines(newNameLines);
const std::string newRecords = crlfLines(newRecordLines);
const std::string gameVersion = crlfLines({"Written by the game", " 3", " 3", " 3"});

std::vector<std::string> armorLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back("plate " + std::to_string(i) + " of the new file");
    return lines;
}

std::string bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

bool exists(const QString& folder, const std::string& name) {
    struct stat status {};
    return ::lstat(QFile::encodeName(folder + QLatin1Char('/') + QString::fromStdString(name)),
                   &status) == 0;
}

FileStatus savePair(const QString& folder) {
    LineWriter namesWriter;
    LineWriter recordsWriter;
    if (FileStatus failed = namesWriter.open(
            folder + QLatin1Char('/') + QString::fromStdString(names), runBackups()))
        return failed;
    if (FileStatus failed = recordsWriter.open(
            folder + QLatin1Char('/') + QString::fromStdString(records), runBackups()))
        return failed;
    for (const std::string& line : newNameLines)
        namesWriter.writeLine(line);
    for (const std::string& line : newRecordLines)
        recordsWriter.writeLine(line);
    LineWriter* both[] = {&namesWriter, &recordsWriter};
    return LineWriter::closeTogether(both);
}

FileStatus saveArmor(const QString& folder) {
    LineWriter writer;
    if (FileStatus failed =
            writer.open(folder + QLatin1Char('/') + QString::fromStdString(armor), runBackups()))
        return failed;
    for (const std::string& line : armorLines())
        writer.writeLine(line);
    return writer.close();
}

// Where the kill falls, counted from the flush that makes the note of the save durable (the
// first folder flush in the game folder): at once, so nothing is replaced yet; between the
// two files of the pair, whether they are swapped in (a folder flush follows each) or
// written in place (a file flush follows each); or inside a write in place.
// BeforeTheFirstFileFlush counts from the start of the save, for a note kept elsewhere.
enum class Kill {
    BeforeAnyChange,
    BetweenSwaps,
    BetweenWritesInPlace,
    InsideAWriteInPlace,
    BeforeTheFirstFileFlush
};

void armKill(Kill kill) {
    if (kill == Kill::BeforeTheFirstFileFlush) {
        faults::dieBeforeNth(Call::Fdatasync, 1);
        return;
    }
    faults::beforeNth(Call::Fsync, 1, [kill] {
        switch (kill) {
        case Kill::BeforeAnyChange:
            ::raise(SIGKILL);
            break;
        case Kill::BetweenSwaps:
            faults::dieBeforeNth(Call::Fsync, 1);
            break;
        case Kill::BetweenWritesInPlace:
            faults::dieBeforeNth(Call::Fdatasync, 1);
            break;
        case Kill::InsideAWriteInPlace:
            faults::shortWrites(true);
            faults::dieBeforeNth(Call::Write, 2);
            break;
        case Kill::BeforeTheFirstFileFlush:
            break;
        }
    });
}

// Runs the save in a child killed where the kill falls; true when it was killed there.
bool cutOff(const QString& folder, Kill kill, FileStatus (*save)(const QString&)) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        faults::watch(folder);
        armKill(kill);
        save(folder);
        ::_exit(3); // the save got past the point where it should have died
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void link(const QString& folder, const std::string& name, const std::string& second) {
    const QByteArray base = QFile::encodeName(folder) + '/';
    ASSERT_EQ(::link((base + name.c_str()).constData(), (base + second.c_str()).constData()), 0);
}

enum class Then { Nothing, GameRewrites, Deleted };
enum class After { Old, New, Game, Absent, AsLeft };

struct LaterWrite {
    const char* name;
    bool pair; // otherwise Armor.dat alone, written in place
    Kill kill;
    Then then;
    const std::string* touched; // the file the game rewrites or someone deletes
    After first;                // the names, or the armor
    After second;               // the records
    const char* told;
};

void PrintTo(const LaterWrite& c, std::ostream* out) {
    *out << c.name;
}

const LaterWrite laterWrites[] = {
    {"SplitPairAloneIsPutBack", true, Kill::BetweenSwaps, Then::Nothing, nullptr, After::Old,
     After::Old, "Monster Names.dat was put back"},
    {"NoteOnlyThenTheGameWritesTheRecords", true, Kill::BeforeAnyChange, Then::GameRewrites,
     &records, After::Old, After::Game, "New Monster.dat was changed after"},
    {"SplitPairThenTheGameWritesTheRecords", true, Kill::BetweenSwaps, Then::GameRewrites, &records,
     After::New, After::Game, "New Monster.dat was changed after"},
    {"SplitPairThenTheGameWritesTheNames", true, Kill::BetweenSwaps, Then::GameRewrites, &names,
     After::Game, After::Old, "Monster Names.dat was changed after"},
    {"SplitPairThenTheNewNamesAreDeleted", true, Kill::BetweenSwaps, Then::Deleted, &names,
     After::Absent, After::Old, "Monster Names.dat was deleted"},
    {"TornFileAloneIsPutBack", false, Kill::InsideAWriteInPlace, Then::Nothing, nullptr, After::Old,
     After::Old, "Armor.dat was put back"},
    {"TornFileThenTheGameWritesIt", false, Kill::InsideAWriteInPlace, Then::GameRewrites, &armor,
     After::Game, After::Old, "Armor.dat was changed after"},
    {"TornFileThenItIsDeleted", false, Kill::InsideAWriteInPlace, Then::Deleted, &armor,
     After::Absent, After::Old, "Armor.dat was deleted"},
};

class LaterWrites : public testing::TestWithParam<LaterWrite> {
protected:
    void TearDown() override {
        faults::shortWrites(false);
        faults::disarm();
    }
};

// Every version a file held before the start is still in it or in the start's backups.
TEST_P(LaterWrites, OnlyWhatTheSaveLeftIsPutBackAndNothingIsLost) {
    const LaterWrite c = GetParam();
    TempFolder game;
    TempFolder state;
    std::vector<std::string> files;
    if (c.pair) {
        game.write(names, oldNames);
        game.write(records, oldRecords);
        files = {names, records};
    } else {
        game.write(armor, oldArmor);
        link(game.path(), armor, "Armor link"); // a second name: the save goes in place
        files = {armor};
    }
    const QStringList dataFiles = game.entries();
    ASSERT_TRUE(cutOff(game.path(), c.kill, c.pair ? savePair : saveArmor));
    if (c.then == Then::GameRewrites)
        game.write(*c.touched, gameVersion);
    if (c.then == Then::Deleted) {
        ASSERT_TRUE(QFile::remove(game.pathOf(*c.touched)));
    }
    std::vector<std::optional<std::string>> before;
    for (const std::string& file : files)
        before.push_back(game.read(file));

    Backups backups(QDateTime::currentDateTime(), state.path());
    const QString told = recoverUnfinishedSaves(game.path(), backups);
    EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << told.toStdString();

    const After expected[] = {c.first, c.second};
    const std::string oldOf[] = {c.pair ? oldNames : oldArmor, oldRecords};
    const std::string newOf[] = {newNames, newRecords};
    for (std::size_t k = 0; k < files.size(); ++k) {
        SCOPED_TRACE(files[k]);
        const std::optional<std::string> now = game.read(files[k]);
        switch (expected[k]) {
        case After::Old:
            EXPECT_EQ(now, oldOf[k]);
            break;
        case After::New:
            EXPECT_EQ(now, newOf[k]);
            break;
        case After::Game:
            EXPECT_EQ(now, gameVersion);
            break;
        case After::Absent:
            EXPECT_FALSE(exists(game.path(), files[k])) << "a deleted file was made again";
            break;
        case After::AsLeft:
            EXPECT_EQ(now, before[k]);
            break;
        }
        if (now != before[k]) {
            ASSERT_TRUE(before[k]);
            EXPECT_EQ(bytesOf(backups.newestOf(game.path(), files[k])), *before[k])
                << "what the start replaced is not in its backups";
        }
    }
    QStringList left = dataFiles;
    if (c.then == Then::Deleted)
        left.removeAll(QString::fromStdString(*c.touched));
    EXPECT_EQ(game.entries(), left) << "the save left something behind";
    EXPECT_EQ(recoverUnfinishedSaves(game.path(), backups), QString()) << "told once";
}

INSTANTIATE_TEST_SUITE_P(CutOff, LaterWrites, testing::ValuesIn(laterWrites),
                         [](const testing::TestParamInfo<LaterWrite>& info) {
                             return std::string(info.param.name);
                         });

// Ids of the game's own user, the game's group and a sysop who is a member of that group;
// setpriv takes them as numbers, so no account has to be made on the machine.
constexpr uid_t bbsUser = 64101;
constexpr gid_t gameGroup = 64102;
constexpr uid_t sysopUser = 64103;
constexpr gid_t sysopGroup = 64103;

// Runs a command with a time limit; its exit code, or -1 when it did not end normally.
int runBounded(const QStringList& arguments, const QProcessEnvironment& environment,
               QString& output) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("timeout"), QStringList{QStringLiteral("60")} + arguments);
    if (!process.waitForFinished(70000)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Runs one test of this program as the sysop, a member of the game's group.
void runAsSysop(const char* test, const QString& folder, Kill kill = Kill::BeforeAnyChange) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELVARN_CUT_OFF_FOLDER"), folder);
    environment.insert(QStringLiteral("KELVARN_CUT_OFF_KILL"), QString::number(int(kill)));
    QString output;
    const int code = runBounded(
        {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(sysopUser),
         QStringLiteral("--regid=%1").arg(sysopGroup), QStringLiteral("--groups=%1").arg(gameGroup),
         QCoreApplication::applicationFilePath(),
         QStringLiteral("--gtest_filter=AsTheSysop.%1").arg(QString::fromUtf8(test))},
        environment, output);
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

QString sysopsFolder() {
    return qEnvironmentVariable("KELVARN_CUT_OFF_FOLDER");
}

// Runs inside the child that OtherUsers starts as the sysop; does nothing in a normal run.
TEST(AsTheSysop, SavesThePairAndIsCutOff) {
    if (sysopsFolder().isEmpty())
        GTEST_SKIP() << "runs only as the child of OtherUsers";
    ASSERT_EQ(::geteuid(), sysopUser);
    EXPECT_TRUE(cutOff(sysopsFolder(),
                       static_cast<Kill>(qEnvironmentVariableIntValue("KELVARN_CUT_OFF_KILL")),
                       savePair));
}

TEST(AsTheSysop, StartsOnTheFolder) {
    if (sysopsFolder().isEmpty())
        GTEST_SKIP() << "runs only as the child of OtherUsers";
    ASSERT_EQ(::geteuid(), sysopUser);
    const QString told = recoverUnfinishedSaves(sysopsFolder(), runBackups());
    EXPECT_TRUE(told.contains(QStringLiteral("Monster Names.dat was put back")))
        << told.toStdString();
    EXPECT_EQ(bytesOf(runBackups().newestOf(sysopsFolder(), names)), newNames);
}

// The sysop may write the game's files but not add any to their folder: the note goes to the
// sysop's own state folder, and the sysop's next start finds it there.
TEST(AsTheSysop, IsCutOffInAFolderItMayNotWriteAndStartsAgain) {
    if (sysopsFolder().isEmpty())
        GTEST_SKIP() << "runs only as the child of OtherUsers";
    ASSERT_EQ(::geteuid(), sysopUser);
    ASSERT_TRUE(cutOff(sysopsFolder(), Kill::BeforeTheFirstFileFlush, savePair));
    ASSERT_EQ(bytesOf(sysopsFolder() + '/' + QString::fromStdString(names)), newNames)
        << "the kill did not split the pair";
    EXPECT_TRUE(QFile::exists(SaveJournal::pathOf(runBackups(), sysopsFolder())));
    const QString told = recoverUnfinishedSaves(sysopsFolder(), runBackups());
    EXPECT_TRUE(told.contains(QStringLiteral("Monster Names.dat was put back")))
        << told.toStdString();
    EXPECT_FALSE(QFile::exists(SaveJournal::pathOf(runBackups(), sysopsFolder())));
}

TEST(OtherUsersStateFolder, TheSysopsNoteInItsOwnStateFolderIsFoundAgain) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to lay files of other users and start the sysop";
    TempFolder root;
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    const QString game = root.pathOf("game");
    ASSERT_TRUE(QDir().mkdir(game));
    for (const auto& [name, bytes] : {std::pair{names, oldNames}, std::pair{records, oldRecords}}) {
        root.write("game/" + name, bytes);
        const QByteArray path = QFile::encodeName(game + '/' + QString::fromStdString(name));
        ASSERT_EQ(::chown(path.constData(), bbsUser, gameGroup), 0);
        ASSERT_EQ(::chmod(path.constData(), 0660), 0);
    }
    ASSERT_EQ(::chown(QFile::encodeName(game).constData(), bbsUser, gameGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(game).constData(), 0750), 0);
    const QStringList dataFiles = QDir(game).entryList(QDir::Files | QDir::Hidden);
    runAsSysop("IsCutOffInAFolderItMayNotWriteAndStartsAgain", game);
    EXPECT_EQ(root.read("game/" + names), oldNames);
    EXPECT_EQ(root.read("game/" + records), oldRecords);
    EXPECT_EQ(QDir(game).entryList(QDir::Files | QDir::Hidden), dataFiles);
}

struct OtherUser {
    const char* name;
    bool rootSaves; // otherwise the sysop saves and root starts next
    bool inPlace;   // both files have a second name
};

void PrintTo(const OtherUser& c, std::ostream* out) {
    *out << c.name;
}

const OtherUser otherUsers[] = {
    {"RootsSwapIsFoundByTheSysop", true, false},
    {"RootsWriteInPlaceIsFoundByTheSysop", true, true},
    {"TheSysopsWriteInPlaceIsFoundByRoot", false, true},
};

class OtherUsers : public testing::TestWithParam<OtherUser> {};

// The game's files belong to the game's user and group in a folder shared with the group.
// One of the folder's users is cut off between the two files of the pair; the other's next
// start finds the note and puts the pair back, and the files keep their owner, mode and links.
TEST_P(OtherUsers, TheNextStartOfAnyUserPutsThePairBack) {
    const OtherUser c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to lay files of other users and start the sysop";
    TempFolder root;
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    const QString game = root.pathOf("game");
    ASSERT_TRUE(QDir().mkdir(game));
    for (const auto& [name, bytes] : {std::pair{names, oldNames}, std::pair{records, oldRecords}}) {
        root.write("game/" + name, bytes);
        const QByteArray path = QFile::encodeName(game + '/' + QString::fromStdString(name));
        ASSERT_EQ(::chown(path.constData(), bbsUser, gameGroup), 0);
        ASSERT_EQ(::chmod(path.constData(), 0660), 0);
        if (c.inPlace)
            link(game, name, name + " link");
    }
    ASSERT_EQ(::chown(QFile::encodeName(game).constData(), bbsUser, gameGroup), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(game).constData(), 02770), 0);
    const QStringList dataFiles = QDir(game).entryList(QDir::Files | QDir::Hidden);
    const Kill kill = c.inPlace ? Kill::BetweenWritesInPlace : Kill::BetweenSwaps;

    if (c.rootSaves) {
        ASSERT_TRUE(cutOff(game, kill, savePair));
    } else {
        runAsSysop("SavesThePairAndIsCutOff", game, kill);
    }
    ASSERT_EQ(root.read("game/" + names), newNames) << "the kill did not split the pair";
    ASSERT_EQ(root.read("game/" + records), oldRecords) << "the kill did not split the pair";

    if (c.rootSaves) {
        runAsSysop("StartsOnTheFolder", game);
    } else {
        TempFolder state;
        Backups backups(QDateTime::currentDateTime(), state.path());
        const QString told = recoverUnfinishedSaves(game, backups);
        EXPECT_TRUE(told.contains(QStringLiteral("Monster Names.dat was put back")))
            << told.toStdString();
    }
    for (const auto& [name, bytes] : {std::pair{names, oldNames}, std::pair{records, oldRecords}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(root.read("game/" + name), bytes);
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(game + '/' + QString::fromStdString(name)), &status), 0);
        EXPECT_EQ(status.st_uid, bbsUser);
        EXPECT_EQ(status.st_gid, gameGroup);
        EXPECT_EQ(status.st_mode & 07777, 0660u);
        EXPECT_EQ(status.st_nlink, c.inPlace ? 2u : 1u);
    }
    EXPECT_EQ(QDir(game).entryList(QDir::Files | QDir::Hidden), dataFiles);
}

INSTANTIATE_TEST_SUITE_P(CutOff, OtherUsers, testing::ValuesIn(otherUsers),
                         [](const testing::TestParamInfo<OtherUser>& info) {
                             return std::string(info.param.name);
                         });

// Notes the game could plant in its folder, the note's own name being no secret: none of
// them changes a byte outside the game folder, through a link, or from a file whose owner
// could not have written the game file, and none makes a file.
struct Planted {
    const char* name;
    const char* entry; // the file's name, its way and its temporary file, tab-separated
    bool armorIsALink; // Armor.dat leads to the file outside the folder
    bool evilBeside;   // the game's bytes lie beside the note as a write in place's old ones
    enum Outside { Plain, GamesOwn, HoldsTheEvilBytes } outside;
};

void PrintTo(const Planted& c, std::ostream* out) {
    *out << c.name;
}

const std::string outsideBytes = crlfLines({"outside the game folder"});
const std::string evilBytes = crlfLines({"the game's own idea", " 99", " 99", " 99"});
const std::string otherBytes = crlfLines({" 1"});

// Each would go through but for the one rule it breaks.
const Planted planted[] = {
    {"NameOutsideTheFolder", "..%2Foutside.dat\tin-place\t", false, true, Planted::GamesOwn},
    {"TemporaryOutsideTheFolder", "Armor.dat\tswap\t..%2Foutside.dat", false, false,
     Planted::HoldsTheEvilBytes},
    {"FileThatIsALinkOutside", "Armor.dat\tin-place\t", true, true, Planted::GamesOwn},
    {"OldBytesOfAnotherOwner", "Armor.dat\tin-place\t", false, true, Planted::Plain},
    {"OldFileOfAnotherOwner", "Armor.dat\tswap\t.Armor.dat.kelvarn-Ab12Cd", false, true,
     Planted::Plain},
};

class PlantedNotes : public testing::TestWithParam<Planted> {};

TEST_P(PlantedNotes, ChangeNothing) {
    const Planted c = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to lay files of the game's user";
    TempFolder root;
    TempFolder state;
    const QString game = root.pathOf("game");
    ASSERT_TRUE(QDir().mkdir(game));
    const std::string outside = c.outside == Planted::HoldsTheEvilBytes ? evilBytes : outsideBytes;
    root.write("outside.dat", outside);
    ASSERT_EQ(::chmod(QFile::encodeName(root.pathOf("outside.dat")), 0644), 0);
    if (c.outside == Planted::GamesOwn) {
        ASSERT_EQ(::chown(QFile::encodeName(root.pathOf("outside.dat")), bbsUser, gameGroup), 0);
    }
    root.write("game/Other.dat", otherBytes);
    if (c.armorIsALink) {
        ASSERT_EQ(::symlink("../outside.dat", QFile::encodeName(game + "/Armor.dat")), 0);
    } else {
        root.write("game/Armor.dat", oldArmor);
        ASSERT_EQ(::chmod(QFile::encodeName(game + "/Armor.dat"), 0644), 0);
    }
    const std::string now =
        c.armorIsALink || std::string(c.entry).rfind("..", 0) == 0 ? outsideBytes : oldArmor;
    // The bytes the game would like in Armor.dat, as its own user's.
    const std::string evilFile = std::string(c.entry).find("kelvarn-Ab12Cd") != std::string::npos
                                     ? "game/.Armor.dat.kelvarn-Ab12Cd"
                                     : "game/.kelvarn-unfinished-save.old-1";
    if (c.evilBeside) {
        root.write(evilFile, evilBytes);
        root.write("game/.kelvarn-unfinished-save.new-1", now);
        for (const char* name : {evilFile.c_str(), "game/.kelvarn-unfinished-save.new-1"})
            ASSERT_EQ(::chown(QFile::encodeName(root.pathOf(name)), bbsUser, gameGroup), 0);
    }
    std::string entry = c.entry;
    const std::size_t tab = entry.rfind('\t');
    // Armor.dat as the save would have left it new, and Other.dat old: the pair split.
    root.write("game/.kelvarn-unfinished-save",
               "kelvarn unfinished save 2\nfile\t" + entry.substr(0, tab) + "\t" +
                   SaveJournal::hashOf(evilBytes) + "\t" + SaveJournal::hashOf(now) + "\t" +
                   entry.substr(tab + 1) + "\nfile\tOther.dat\tswap\t" +
                   SaveJournal::hashOf(otherBytes) + "\t" + SaveJournal::hashOf("x") + "\t\n");
    const QStringList before = QDir(game).entryList(QDir::AllEntries | QDir::Hidden);

    Backups backups(QDateTime::currentDateTime(), state.path());
    const QString told = recoverUnfinishedSaves(game, backups);
    EXPECT_FALSE(told.contains(QStringLiteral("was put back as"))) << told.toStdString();
    EXPECT_EQ(root.read("outside.dat"), outside);
    EXPECT_EQ(root.read("game/Other.dat"), otherBytes);
    if (!c.armorIsALink) {
        EXPECT_EQ(root.read("game/Armor.dat"), oldArmor);
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(game + "/Armor.dat"), &status), 0);
        EXPECT_EQ(status.st_uid, 0u);
        EXPECT_EQ(status.st_mode & 07777, 0644u);
    } else {
        EXPECT_EQ(QFileInfo(game + "/Armor.dat").symLinkTarget(), root.pathOf("outside.dat"));
    }
    for (const QString& name : QDir(game).entryList(QDir::AllEntries | QDir::Hidden))
        EXPECT_TRUE(before.contains(name)) << "made " << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(CutOff, PlantedNotes, testing::ValuesIn(planted),
                         [](const testing::TestParamInfo<Planted>& info) {
                             return std::string(info.param.name);
                         });

// What kills leave in the game folder: the hard link to the old file a save of two files
// keeps while it swaps them (a second name, so every later save would write in place), the
// note half written, the bytes a write in place keeps beside its note.
struct Leftover {
    const char* name;
    const char* file;
    bool linkToArmor;
};

void PrintTo(const Leftover& c, std::ostream* out) {
    *out << c.name;
}

const Leftover leftovers[] = {
    {"KeptOldFile", ".Armor.dat.kelvarn-Ab12Cd-old", true},
    {"NoteHalfWritten", ".kelvarn-unfinished-save.new", false},
    {"OldBytesBesideANoteNeverWritten", ".kelvarn-unfinished-save.old-1", false},
};

class Leftovers : public testing::TestWithParam<Leftover> {};

// The next start removes each; a save going on meanwhile keeps it until it is over.
TEST_P(Leftovers, AreRemovedUnlessASaveIsGoingOn) {
    const Leftover c = GetParam();
    TempFolder game;
    TempFolder state;
    game.write(armor, oldArmor);
    if (c.linkToArmor)
        link(game.path(), armor, c.file);
    else
        game.write(c.file, "kelvarn unfinished save 2\n");
    const QStringList before = game.entries();
    Backups backups(QDateTime::currentDateTime(), state.path());
    {
        SaveJournal going(backups, game.path());
        going.lock();
        recoverUnfinishedSaves(game.path(), backups);
        EXPECT_EQ(game.entries(), before) << "removed while a save holds the folder";
    }
    recoverUnfinishedSaves(game.path(), backups);
    EXPECT_EQ(game.entries(), QStringList{QString::fromStdString(armor)});
    EXPECT_EQ(game.read(armor), oldArmor);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(game.pathOf(armor)), &status), 0);
    EXPECT_EQ(status.st_nlink, 1u);
}

INSTANTIATE_TEST_SUITE_P(CutOff, Leftovers, testing::ValuesIn(leftovers),
                         [](const testing::TestParamInfo<Leftover>& info) {
                             return std::string(info.param.name);
                         });

// A kill while the note is written leaves the half-written note and the temporary files of
// the pair; the files are old, and the next start removes the rest.
TEST(LeftoversOfAKill, WhileTheNoteIsWritten) {
    TempFolder game;
    game.write(names, oldNames);
    game.write(records, oldRecords);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        faults::watch(game.path());
        faults::dieBeforeNth(Call::Fdatasync, 3); // the two new files are flushed, the note not
        savePair(game.path());
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_TRUE(game.exists(".kelvarn-unfinished-save.new"))
        << game.entries().join(u' ').toStdString();
    recoverUnfinishedSaves(game.path(), runBackups());
    EXPECT_EQ(game.entries(),
              (QStringList{QString::fromStdString(names), QString::fromStdString(records)}));
    EXPECT_EQ(game.read(names), oldNames);
    EXPECT_EQ(game.read(records), oldRecords);
}

// The note, flushed with its folder, is on disk before the first byte of a game file
// changes: a power loss at any later moment leaves the next start a note to go by. Before
// each write of the save the files are looked at, so the write that first changes one is
// known, and the log of calls shows the folder's flush between the note and that write.
struct Durable {
    const char* name;
    bool pair;
};

void PrintTo(const Durable& c, std::ostream* out) {
    *out << c.name;
}

const Durable durables[] = {{"OneFileInPlace", false}, {"PairInPlace", true}};

class NoteFirst : public testing::TestWithParam<Durable> {
protected:
    void TearDown() override { faults::disarm(); }
};

struct Seen {
    std::size_t call; // the write's place in the log
    bool note;
    bool changed;
};

TEST_P(NoteFirst, TheNoteIsOnDiskBeforeTheFirstChange) {
    const Durable c = GetParam();
    TempFolder game;
    std::vector<std::pair<std::string, std::string>> files;
    if (c.pair)
        files = {{names, oldNames}, {records, oldRecords}};
    else
        files = {{armor, oldArmor}};
    for (const auto& [name, bytes] : files) {
        game.write(name, bytes);
        link(game.path(), name, name + " link");
    }
    const auto changed = [&] {
        return std::any_of(files.begin(), files.end(),
                           [&](const auto& file) { return game.read(file.first) != file.second; });
    };

    std::vector<Seen> seen;
    std::function<void()> look = [&] {
        seen.push_back({faults::callLog().size() - 1,
                        QFile::exists(SaveJournal::pathOf(game.path())), changed()});
        faults::beforeNth(Call::Write, faults::callsOf(Call::Write) + 1, look);
    };
    faults::watch(game.path());
    faults::beforeNth(Call::Write, 1, look);
    ASSERT_FALSE(c.pair ? savePair(game.path()) : saveArmor(game.path()));
    const std::vector<Call> log = faults::callLog();
    faults::disarm();
    ASSERT_TRUE(changed());

    // The write before the first look that saw a change made it; the last, if none did.
    std::size_t first = 0;
    while (first < seen.size() && !seen[first].changed)
        ++first;
    ASSERT_GT(first, 0u);
    const Seen& changing = seen[first - 1];
    EXPECT_TRUE(changing.note) << "a game file changed before the note was in place";
    std::size_t noteWritten = 0; // the last write before the note was in place
    for (const Seen& look : seen)
        if (!look.note && look.call < changing.call)
            noteWritten = look.call;
    EXPECT_NE(std::find(log.begin() + std::ptrdiff_t(noteWritten),
                        log.begin() + std::ptrdiff_t(changing.call), Call::Fsync),
              log.begin() + std::ptrdiff_t(changing.call))
        << "the folder was not flushed between the note and the first change";
}

INSTANTIATE_TEST_SUITE_P(CutOff, NoteFirst, testing::ValuesIn(durables),
                         [](const testing::TestParamInfo<Durable>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
