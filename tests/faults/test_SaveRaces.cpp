#include "Interpose.h"
#include "cli/DataProgram.h"
#include "game/BackupHistory.h"
#include "store/Backups.h"
#include "store/DataFolder.h"
#include "store/KeptFiles.h"
#include "store/LineWriter.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstddef>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <set>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using faults::Call;
using faults::GameWrite;

namespace {

// A game folder and the state folder of the save's backups under one root, watched as one,
// so the calls of the backup count among the save's.
struct Layout {
    TempFolder root;
    QString game = root.pathOf("game");
    QString state = root.pathOf("state");
    Backups backups{QDateTime::currentDateTime(), state};

    Layout() {
        QDir().mkdir(game);
        QDir().mkdir(state);
    }
    QString pathOf(const char* name) const { return game + QLatin1Char('/') + QLatin1String(name); }
    std::optional<std::string> read(const QString& path) const {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll().toStdString();
    }
    // Every version of a file to be found: in the game folder or among the backups.
    std::set<std::string> versions(const char* name) const {
        std::set<std::string> found;
        if (const std::optional<std::string> now = read(pathOf(name)))
            found.insert(*now);
        QDirIterator backupsOf(state, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (backupsOf.hasNext()) {
            const QString path = backupsOf.next();
            if (QFileInfo(path).fileName().startsWith(QLatin1String(name)))
                if (const std::optional<std::string> bytes = read(path))
                    found.insert(*bytes);
        }
        return found;
    }
};

std::string version(const char* who, int lines) {
    std::vector<std::string> text;
    for (int i = 0; i < lines; ++i)
        text.push_back(std::string(who) + " line " + std::to_string(i));
    return crlfLines(text);
}

const std::string original = version("original", 40);
const std::string ours = version("ours", 40);
const std::string games = version("the game's", 40);

FileStatus writeLines(LineWriter& writer, const Layout& layout, const char* name,
                      Backups& backups) {
    if (FileStatus failed = writer.open(layout.pathOf(name), backups))
        return failed;
    for (const std::string& line : linesOf(ours))
        writer.writeLine(line);
    return std::nullopt;
}

// The monster pair as `kelvarn-data import monsters` finds it and leaves it: Troll becomes
// Dragon in the exported CSV file.
const std::string oldNames = crlfLines({"Orc", "Troll"});
const std::string oldRecords = crlfLines({"Orc", " 5", " 2", " 1", "Troll", " 9", " 4", " 3"});
const std::string newNames = crlfLines({"Orc", "Dragon"});
const std::string newRecords = crlfLines({"Orc", " 5", " 2", " 1", "Dragon", " 9", " 4", " 3"});

// The ways a save reaches a file: each lays out the folder, then saves "ours" over the
// original of the file the game writes, Armor.dat or the pair's second file.
struct SavePath {
    const char* name;
    const char* raced; // the file the game writes
    const std::string* original;
    const std::string* ours;
    const char* partner; // the pair's other file, which must stay on the same side
    const std::string* partnerOriginal;
    const std::string* partnerOurs;
    void (*lay)(Layout&);
    FileStatus (*save)(Layout&);
};

void layOne(Layout& layout) {
    layout.root.write("game/Armor.dat", original);
}

void layHardLinked(Layout& layout) {
    layOne(layout);
    // A second name makes the save write over the file itself.
    ASSERT_EQ(::link(QFile::encodeName(layout.pathOf("Armor.dat")).constData(),
                     QFile::encodeName(layout.root.pathOf("Armor second name")).constData()),
              0);
}

void layPair(Layout& layout) {
    layout.root.write("game/Monster Names.dat", original);
    layout.root.write("game/New Monster.dat", original);
}

void layKept(Layout& layout) {
    layOne(layout);
    layout.root.write("kept Armor.dat", ours);
}

FileStatus saveOne(Layout& layout) {
    LineWriter writer;
    if (FileStatus failed = writeLines(writer, layout, "Armor.dat", layout.backups))
        return failed;
    return writer.close();
}

FileStatus savePair(Layout& layout) {
    LineWriter names;
    LineWriter records;
    if (FileStatus failed = writeLines(names, layout, "Monster Names.dat", layout.backups))
        return failed;
    if (FileStatus failed = writeLines(records, layout, "New Monster.dat", layout.backups))
        return failed;
    LineWriter* const both[] = {&names, &records};
    return LineWriter::closeTogether(both);
}

FileStatus restoreOne(Layout& layout) {
    KeptFile kept;
    kept.file = QStringLiteral("Armor.dat");
    kept.path = layout.root.pathOf("kept Armor.dat");
    return restoreKept(kept, DataFolder(layout.game, runBackups()), layout.backups);
}

// The shell program run in this process, with the backups in the layout's state folder.
int runKelvarnData(Layout& layout, const QStringList& arguments) {
    const QByteArray savedState = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(layout.state));
    QByteArrayList bytes{"kelvarn-data", "-g", QFile::encodeName(layout.game)};
    for (const QString& argument : arguments)
        bytes << QFile::encodeName(argument);
    const int status = runDataProgram(bytes, runBackups());
    qputenv("XDG_STATE_HOME", savedState);
    return status;
}

void layImport(Layout& layout) {
    layout.root.write("game/Monster Names.dat", oldNames);
    layout.root.write("game/New Monster.dat", oldRecords);
    const QString csv = layout.root.pathOf("monsters.csv");
    ASSERT_EQ(runKelvarnData(layout, {QStringLiteral("export"), QStringLiteral("monsters"),
                                      QStringLiteral("-o"), csv}),
              0);
    std::string text = *layout.root.read("monsters.csv");
    const std::size_t troll = text.find("Troll");
    ASSERT_NE(troll, std::string::npos) << text;
    text.replace(troll, 5, "Dragon");
    layout.root.write("monsters.csv", text);
}

// Exit status 3 is the program's word for a file it could not write.
FileStatus importMonsters(Layout& layout) {
    const int status = runKelvarnData(layout, {QStringLiteral("import"), QStringLiteral("monsters"),
                                               layout.root.pathOf("monsters.csv")});
    if (status == 0)
        return std::nullopt;
    return FileError{status == 3 ? FileError::Kind::WriteFailed : FileError::Kind::ReadFailed,
                     "New Monster.dat", "kelvarn-data exited with " + std::to_string(status)};
}

const SavePath savePaths[] = {
    {"OneFileByRename", "Armor.dat", &original, &ours, nullptr, nullptr, nullptr, layOne, saveOne},
    {"OneFileInPlace", "Armor.dat", &original, &ours, nullptr, nullptr, nullptr, layHardLinked,
     saveOne},
    {"MonsterPair", "New Monster.dat", &original, &ours, "Monster Names.dat", &original, &ours,
     layPair, savePair},
    {"RestoreOfAKeptFile", "Armor.dat", &original, &ours, nullptr, nullptr, nullptr, layKept,
     restoreOne},
    {"ImportOfMonsters", "New Monster.dat", &oldRecords, &newRecords, "Monster Names.dat",
     &oldNames, &newNames, layImport, importMonsters},
};

// Where in a save the game writes: a system call of the save and its count, for each path.
struct RacePoint {
    const char* name;
    bool afterBackup; // the original is in a backup by then
    Call call[5];     // in the order of savePaths; nth 0 where the path has no such step
    int nth[5];
};

// The calls on the watched root, in order: the temporary file's (open, writes, flush), the
// backup's (open, write, flush, its folders' flushes), the journal's where one is needed,
// then the exchange and the folder's flush. Written in place, the file is opened after a
// temporary file was tried, and the journal's folder flush is the last call before the
// check that precedes the write. The import saves the monster pair the same way.
const RacePoint racePoints[] = {
    {"BeforeTheBackupIsCopied",
     false,
     {Call::OpenForWriting, Call::OpenForWriting, Call::OpenForWriting, Call::OpenForWriting,
      Call::OpenForWriting},
     {2, 2, 4, 2, 4}},
    {"BetweenTheBackupAndTheExchange",
     true,
     {Call::Fsync, Call::Fsync, Call::Fsync, Call::Fsync, Call::Fsync},
     {1, 1, 3, 1, 3}},
    {"RightBeforeTheExchange",
     true,
     {Call::Rename, Call::Fsync, Call::Rename, Call::Rename, Call::Rename},
     {1, 3, 2, 1, 2}},
    {"RightBeforeThePairsSecondExchange",
     true,
     {Call::Rename, Call::Rename, Call::Rename, Call::Rename, Call::Rename},
     {0, 0, 3, 0, 3}},
};

struct Race {
    const SavePath* path;
    std::size_t pathIndex;
    const RacePoint* point;
    GameWrite how;
};

std::vector<Race> races() {
    std::vector<Race> all;
    for (std::size_t p = 0; p < std::size(savePaths); ++p)
        for (const RacePoint& point : racePoints)
            if (point.nth[p] > 0)
                for (GameWrite how : {GameWrite::ByRename, GameWrite::InPlace})
                    all.push_back({&savePaths[p], p, &point, how});
    return all;
}

// A case prints as its name in the log.
void PrintTo(const Race& race, std::ostream* out) {
    *out << race.path->name << ", " << race.point->name;
}

class SaveRaces : public testing::TestWithParam<Race> {
protected:
    void TearDown() override { faults::disarm(); }
};

// Whatever the moment the game writes, nothing is lost: the game's version and, once the
// backup was taken, the original are in place or in a backup, and ours is in place if the
// save said it succeeded. A save that fails leaves the game's version in place and nothing
// of its own in the folder.
TEST_P(SaveRaces, EveryVersionIsInPlaceOrInABackup) {
    const Race race = GetParam();
    Layout layout;
    race.path->lay(layout);
    const QStringList before =
        QDir(layout.game).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QString raced = layout.pathOf(race.path->raced);
    bool gameWrote = false;
    faults::watch(layout.root.path());
    faults::beforeNth(race.point->call[race.pathIndex], race.point->nth[race.pathIndex],
                      [&] { gameWrote = faults::gameWrites(raced, games, race.how); });
    const FileStatus failed = race.path->save(layout);
    faults::disarm();
    ASSERT_TRUE(gameWrote) << "the save never came to the point";

    const std::set<std::string> versions = layout.versions(race.path->raced);
    EXPECT_EQ(versions.count(games), 1u) << "the game's version is lost";
    if (race.point->afterBackup) {
        EXPECT_EQ(versions.count(*race.path->original), 1u) << "the original is lost";
    }
    if (failed) {
        EXPECT_EQ(failed->kind, FileError::Kind::WriteFailed) << failed->text();
        EXPECT_EQ(layout.read(raced), games);
    } else {
        EXPECT_EQ(layout.read(raced), *race.path->ours);
    }
    if (race.path->partner) {
        EXPECT_EQ(layout.read(layout.pathOf(race.path->partner)),
                  failed ? *race.path->partnerOriginal : *race.path->partnerOurs);
    }
    EXPECT_EQ(QDir(layout.game).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              before);
}

INSTANTIATE_TEST_SUITE_P(Races, SaveRaces, testing::ValuesIn(races()),
                         [](const testing::TestParamInfo<Race>& info) {
                             return std::string(info.param.path->name) + "_" +
                                    info.param.point->name +
                                    (info.param.how == GameWrite::InPlace ? "_GameWritesInPlace"
                                                                          : "_GameRenames");
                         });

// A file new to the folder never replaces one the game made under its name meanwhile.
TEST(SaveRacesNewFile, TheGamesNewFileStays) {
    Layout layout;
    faults::watch(layout.root.path());
    faults::beforeNth(Call::Rename, 1, [&] {
        EXPECT_TRUE(faults::gameWrites(layout.pathOf("Armor.dat"), games, GameWrite::ByRename));
    });
    const FileStatus failed = saveOne(layout);
    faults::disarm();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, FileError::Kind::WriteFailed) << failed->text();
    EXPECT_EQ(layout.read(layout.pathOf("Armor.dat")), games);
    EXPECT_EQ(QDir(layout.game).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Armor.dat")});
}

// The game folder's Armor.dat is a link to sub/Armor.dat; after the check of the link, at
// a step of the save, sub is moved away and a link to a folder outside put in its place.
struct LinkSwap {
    const char* name;
    Call swapBefore;
    bool replacementFails;
    bool withoutOpenat2; // as on a kernel before 5.6: the folders are walked one at a time
};

void PrintTo(const LinkSwap& swap, std::ostream* out) {
    *out << swap.name;
}

class LinkSwaps : public testing::TestWithParam<LinkSwap> {
protected:
    void TearDown() override { faults::disarm(); }
};

bool rawRename(const QString& from, const QString& to) {
    return ::syscall(SYS_renameat2, AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                     QFile::encodeName(to).constData(), 0) == 0;
}

bool rawSymlink(const char* text, const QString& at) {
    return ::syscall(SYS_symlinkat, text, AT_FDCWD, QFile::encodeName(at).constData()) == 0;
}

// Makes openat2 unknown to this process for good, as on a kernel that lacks it.
bool withoutOpenat2() {
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program {};
    program.len = static_cast<unsigned short>(std::size(filter));
    program.filter = filter;
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Nothing outside changes, and no temporary file is left wherever sub leads. The save runs
// in a child process, which may lose openat2 for good.
TEST_P(LinkSwaps, NothingOutsideChanges) {
    Layout layout;
    QDir().mkdir(layout.game + QStringLiteral("/sub"));
    QDir().mkdir(layout.root.pathOf("outside"));
    layout.root.write("game/sub/Armor.dat", original);
    layout.root.write("outside/Armor.dat", games);
    ASSERT_TRUE(rawSymlink("sub/Armor.dat", layout.pathOf("Armor.dat")));
    const QString outside = layout.root.pathOf("outside");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (GetParam().withoutOpenat2 && !withoutOpenat2())
            ::_exit(3);
        bool swapped = false;
        faults::watch(layout.root.path());
        faults::beforeNth(GetParam().swapBefore, 1, [&] {
            swapped = rawRename(layout.pathOf("sub"), layout.pathOf("sub moved")) &&
                      rawSymlink(QFile::encodeName(outside).constData(), layout.pathOf("sub"));
        });
        if (GetParam().replacementFails)
            faults::failNth(Call::Rename, 1, EIO);
        const bool saved = !saveOne(layout);
        ::_exit(!swapped ? 4 : saved ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    if (WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "this system lets no process give up openat2";
    ASSERT_NE(WEXITSTATUS(status), 4) << "the save never came to the point";
    const bool failed = WEXITSTATUS(status) == 1;

    EXPECT_EQ(layout.root.read("outside/Armor.dat"), games);
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Armor.dat")});
    EXPECT_EQ(QDir(layout.pathOf("sub moved"))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Armor.dat")});
    // The file that was checked is the one saved, or it stays as it was.
    EXPECT_EQ(layout.root.read("game/sub moved/Armor.dat"), failed ? original : ours);
    EXPECT_EQ(failed, GetParam().replacementFails);
}

const LinkSwap linkSwaps[] = {
    {"BeforeTheTemporaryFile", Call::OpenForWriting, false, false},
    {"BeforeTheReplacement", Call::Rename, false, false},
    {"BeforeAReplacementThatFails", Call::Rename, true, false},
    {"BeforeTheTemporaryFileWithoutOpenat2", Call::OpenForWriting, false, true},
    {"BeforeAReplacementThatFailsWithoutOpenat2", Call::Rename, true, true},
};

INSTANTIATE_TEST_SUITE_P(Links, LinkSwaps, testing::ValuesIn(linkSwaps),
                         [](const testing::TestParamInfo<LinkSwap>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
