#include "Interpose.h"
#include "game/BackupHistory.h"
#include "game/MonsterFiles.h"
#include "store/Backups.h"
#include "store/DataFolder.h"
#include "store/KeptFiles.h"
#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "store/SaveFile.h"
#include "store/SaveJournal.h"
#include "store/SaveRecovery.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using faults::Call;

namespace {

const std::string oldArmor = crlfLines({"Leather", " 10", " 2", " 1"});
const std::string oldNames = crlfLines({"Orc", "Troll"});
const std::string oldRecords = crlfLines({"Orc", " 5", " 2", " 1", "Troll", " 9", " 4", " 3"});

// Lines enough for several writes: the writer hands its bytes over in 64 KiB pieces.
std::vector<std::string> manyLines(const std::string& stem, int count = 8000) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(stem + " " + std::to_string(i) + " of the new file");
    return lines;
}

FileStatus saveOne(const TempFolder& folder, const std::string& name,
                   const std::vector<std::string>& lines) {
    LineWriter writer;
    if (FileStatus failed =
            writer.open(DataFolder(folder.path(), runBackups()).pathOf(name), runBackups()))
        return failed;
    for (const std::string& line : lines)
        writer.writeLine(line);
    return writer.close();
}

// Monsters as the monster editor saves them: monster k is names[k - 1], and its four lines
// of records are records[4k - 4] (the name again) to records[4k - 1].
FileStatus savePair(const TempFolder& folder, const std::vector<std::string>& names,
                    const std::vector<std::string>& records) {
    MonsterPair pair{DataFolder(folder.path(), runBackups())};
    const int count = static_cast<int>(names.size());
    EXPECT_EQ(records.size(), names.size() * MonsterPair::fields);
    pair.reset(count);
    for (int r = 1; r <= count; ++r) {
        const auto first = static_cast<std::size_t>(r - 1) * MonsterPair::fields;
        EXPECT_EQ(records[first], names[static_cast<std::size_t>(r - 1)]);
        for (int f = 1; f <= MonsterPair::fields; ++f)
            pair.table().setCell(r, f, records[first + static_cast<std::size_t>(f - 1)]);
    }
    return pair.write();
}

struct Monsters {
    std::vector<std::string> names;
    std::vector<std::string> records;
};

// Monsters enough for several writes of the records: 2000 of them make names of less than
// 64 KiB, written in one piece when the pair is closed, and records of 230 KiB, three pieces
// of which go out while they are written.
Monsters manyMonsters(int count = 2000) {
    Monsters monsters;
    for (int k = 1; k <= count; ++k) {
        monsters.names.push_back("monster " + std::to_string(k) + " of the new file");
        monsters.records.push_back(monsters.names.back());
        for (int f = 2; f <= MonsterPair::fields; ++f)
            monsters.records.push_back("field " + std::to_string(f) + " of monster " +
                                       std::to_string(k) + ", new");
    }
    return monsters;
}

struct Fault {
    const char* name;
    Call call;
    int nth;
    int error;
    FileError::Kind kind = FileError::Kind::WriteFailed;
};

// A case prints as its name in the log.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

class SaveFaults : public testing::TestWithParam<Fault> {
protected:
    void TearDown() override { faults::disarm(); }
};

const Fault singleFaults[] = {
    // Refused as a file no one may write is refused, whoever runs the test.
    {"OpeningForWriting", Call::OpenForWriting, 1, EACCES, FileError::Kind::NoPermission},
    {"FirstWrite", Call::Write, 1, ENOSPC},
    {"WriteInTheMiddle", Call::Write, 2, EIO},
    {"FlushToDisk", Call::Fdatasync, 1, EIO},
    {"FinalReplacement", Call::Rename, 1, EBUSY},
};

// A save that fails anywhere leaves the old file byte for byte, adds nothing to the folder
// and names the file with the system's reason.
TEST_P(SaveFaults, OneFileStaysAsItWas) {
    const Fault fault = GetParam();
    TempFolder folder;
    folder.write("Armor.dat", oldArmor);
    const QStringList before = folder.entries();

    faults::watch(folder.path());
    faults::failNth(fault.call, fault.nth, fault.error);
    const FileStatus failed = saveOne(folder, "Armor.dat", manyLines("armor"));
    EXPECT_GE(faults::callsOf(fault.call), fault.nth) << "the save never reached the fault";
    faults::disarm();

    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileName, "Armor.dat");
    EXPECT_EQ(failed->kind, fault.kind);
    EXPECT_NE(failed->reason.find(std::strerror(fault.error)), std::string::npos) << failed->reason;
    EXPECT_EQ(folder.read("Armor.dat"), oldArmor);
    EXPECT_EQ(folder.entries(), before);
}

// A file that was not there before is still not there.
TEST_P(SaveFaults, ANewFileIsNotLeftHalfMade) {
    const Fault fault = GetParam();
    TempFolder folder;
    faults::watch(folder.path());
    faults::failNth(fault.call, fault.nth, fault.error);
    const FileStatus failed = saveOne(folder, "Level.dat", manyLines("level"));
    faults::disarm();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileName, "Level.dat");
    EXPECT_EQ(folder.entries(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaults, testing::ValuesIn(singleFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

struct PairFault {
    const char* name;
    Call call;
    int nth;
    const char* failedFile;
    const char* on = nullptr; // only calls on the file of this name count; none: every call
    FileError::Kind kind = FileError::Kind::WriteFailed;
};

// A case prints as its name in the log.
void PrintTo(const PairFault& fault, std::ostream* out) {
    *out << fault.name;
}

class PairFaults : public testing::TestWithParam<PairFault> {
protected:
    void TearDown() override { faults::disarm(); }
};

// The bytes go to the new files as they are written: the large records file in 64 KiB pieces
// while the pair is written (writes 1 to 3), the names in one piece when the pair is closed
// (write 4), then the records' last piece (write 5). The note of the save is renamed into
// the folder before either file is, so a rename is picked by the name it gives.
const PairFault pairFaults[] = {
    {"RecordsFirstWrite", Call::Write, 1, "New Monster.dat"},
    {"RecordsWriteInTheMiddle", Call::Write, 2, "New Monster.dat"},
    {"NamesWrite", Call::Write, 4, "Monster Names.dat"},
    {"RecordsLastWrite", Call::Write, 5, "New Monster.dat"},
    {"NamesFlushToDisk", Call::Fdatasync, 1, "Monster Names.dat"},
    {"RecordsFlushToDisk", Call::Fdatasync, 2, "New Monster.dat"},
    {"PuttingTheNoteInPlace", Call::Rename, 1, "Monster Names.dat", ".kelvarn-unfinished-save",
     FileError::Kind::BackupFailed},
    {"ReplacingTheNames", Call::Rename, 1, "Monster Names.dat", "Monster Names.dat"},
    {"ReplacingTheRecordsAfterTheNames", Call::Rename, 1, "New Monster.dat", "New Monster.dat"},
};

// Files closed together stay paired: whatever fails, both keep their old bytes, even when
// the first was already replaced, and nothing is left beside them.
TEST_P(PairFaults, BothFilesStayAsTheyWere) {
    const PairFault fault = GetParam();
    TempFolder folder;
    folder.write("Monster Names.dat", oldNames);
    folder.write("New Monster.dat", oldRecords);
    const QStringList before = folder.entries();

    faults::watch(folder.path());
    if (fault.on)
        faults::onlyOn(fault.call, {fault.on});
    faults::failNth(fault.call, fault.nth, EIO);
    const Monsters monsters = manyMonsters();
    const FileStatus failed = savePair(folder, monsters.names, monsters.records);
    EXPECT_GE(faults::callsOf(fault.call), fault.nth) << "the save never reached the fault";
    faults::disarm();

    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileName, fault.failedFile);
    EXPECT_EQ(failed->path,
              DataFolder(folder.path(), runBackups()).pathOf(fault.failedFile).toStdString());
    EXPECT_EQ(failed->kind, fault.kind) << failed->text();
    EXPECT_EQ(folder.read("Monster Names.dat"), oldNames);
    EXPECT_EQ(folder.read("New Monster.dat"), oldRecords);
    EXPECT_EQ(folder.entries(), before);
}

// When the second file cannot be replaced and the first cannot be put back either, the old
// first file must not vanish: it stays beside, and the message says where. The note of the
// save stays too, so the next start puts the first file back from there.
TEST(PairPutBack, AFirstFileThatCannotBePutBackKeepsItsOldBytesBeside) {
    TempFolder folder;
    folder.write("Monster Names.dat", oldNames);
    folder.write("New Monster.dat", oldRecords);

    faults::watch(folder.path());
    // The renames onto the pair's names: the names', the records' that fails, and the
    // names' again that would put them back.
    faults::onlyOn(Call::Rename, {"Monster Names.dat", "New Monster.dat"});
    faults::failFromNth(Call::Rename, 2, EIO);
    const FileStatus failed = savePair(folder, {"Dragon"}, {"Dragon", " 1", " 2", " 3"});
    const int renames = faults::callsOf(Call::Rename);
    faults::disarm();

    ASSERT_EQ(renames, 3) << "the save did not try to put the names back";
    ASSERT_TRUE(failed);
    EXPECT_NE(failed->reason.find("the old file is kept as"), std::string::npos) << failed->text();
    EXPECT_EQ(folder.read("Monster Names.dat"), "Dragon\r\n");
    EXPECT_EQ(folder.read("New Monster.dat"), oldRecords);
    const QStringList kept = folder.entries().filter(QStringLiteral(".Monster Names.dat.kelvarn-"));
    ASSERT_EQ(kept.size(), 1) << folder.entries().join(QLatin1Char(' ')).toStdString();
    EXPECT_NE(failed->reason.find(kept.first().toStdString()), std::string::npos);
    EXPECT_EQ(folder.read(kept.first().toStdString()), oldNames);

    const QString recovered = recoverUnfinishedSaves(folder.path(), runBackups());
    EXPECT_TRUE(recovered.contains(QStringLiteral("Monster Names.dat was put back")))
        << recovered.toStdString();
    EXPECT_EQ(folder.read("Monster Names.dat"), oldNames);
    EXPECT_EQ(folder.read("New Monster.dat"), oldRecords);
    EXPECT_EQ(folder.entries(), (QStringList{QStringLiteral("Monster Names.dat"),
                                             QStringLiteral("New Monster.dat")}));
}

// A file system that cannot swap two names (EINVAL): the name is checked right before a
// plain rename, and a pair whose second file another program replaced meanwhile puts the
// first back from the old file the save still holds open.
TEST(NoExchange, OneFileIsSavedByAPlainRename) {
    TempFolder folder;
    folder.write("Armor.dat", oldArmor);
    faults::watch(folder.path());
    faults::failNth(Call::Rename, 1, EINVAL);
    const FileStatus failed = saveOne(folder, "Armor.dat", {"Plate"});
    faults::disarm();
    ASSERT_FALSE(failed) << failed->text();
    EXPECT_EQ(folder.read("Armor.dat"), "Plate\r\n");
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Armor.dat")});
    QFile backup(runBackups().newestOf(folder.path(), "Armor.dat"));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll().toStdString(), oldArmor);
}

TEST(NoExchange, APairWhoseSecondFileChangedPutsTheFirstBack) {
    TempFolder folder;
    folder.write("Monster Names.dat", oldNames);
    folder.write("New Monster.dat", oldRecords);
    const std::string games = crlfLines({"Goblin", " 1", " 1", " 1"});
    faults::watch(folder.path());
    // Only the renames onto the pair's names count, not the note's.
    faults::onlyOn(Call::Rename, {"Monster Names.dat", "New Monster.dat"});
    faults::failNth(Call::Rename, 1, EINVAL);
    // The names go in by a plain rename (the second call); the game renames its records in
    // before the third.
    faults::beforeNth(Call::Rename, 3, [&] {
        EXPECT_TRUE(faults::gameWrites(folder.pathOf("New Monster.dat"), games,
                                       faults::GameWrite::ByRename));
    });
    const FileStatus failed = savePair(folder, {"Dragon"}, {"Dragon", " 1", " 2", " 3"});
    faults::disarm();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, FileError::Kind::WriteFailed) << failed->text();
    EXPECT_EQ(folder.read("Monster Names.dat"), oldNames);
    EXPECT_EQ(folder.read("New Monster.dat"), games);
    EXPECT_EQ(folder.entries(), (QStringList{QStringLiteral("Monster Names.dat"),
                                             QStringLiteral("New Monster.dat")}));
}

// Without the exchange the old file has no name of its own once the new one is renamed over
// it: a save of two files keeps a second name to it until the save is over, so a kill between
// the two renames still leaves the next start the old bytes to put back, also where the next
// start cannot swap either.
TEST(NoExchange, APairCutOffBetweenItsRenamesIsPutBackAtTheNextStart) {
    TempFolder folder;
    folder.write("Monster Names.dat", oldNames);
    folder.write("New Monster.dat", oldRecords);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        faults::watch(folder.path());
        // The names' exchange is refused, their plain rename goes through, and the save dies
        // right before the records' exchange.
        faults::onlyOn(Call::Rename, {"Monster Names.dat", "New Monster.dat"});
        faults::failNth(Call::Rename, 1, EINVAL);
        faults::dieBeforeNth(Call::Rename, 3);
        savePair(folder, {"Dragon"}, {"Dragon", " 1", " 2", " 3"});
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    ASSERT_EQ(folder.read("Monster Names.dat"), "Dragon\r\n");
    ASSERT_EQ(folder.read("New Monster.dat"), oldRecords);

    faults::watch(folder.path());
    faults::onlyOn(Call::Rename, {"Monster Names.dat"});
    faults::failNth(Call::Rename, 1, EINVAL);
    const QString recovered = recoverUnfinishedSaves(folder.path(), runBackups());
    const int renames = faults::callsOf(Call::Rename);
    faults::disarm();
    EXPECT_EQ(renames, 2) << "the next start did not fall back from the exchange";
    EXPECT_TRUE(recovered.contains(QStringLiteral("Monster Names.dat was put back")))
        << recovered.toStdString();
    EXPECT_EQ(folder.read("Monster Names.dat"), oldNames);
    EXPECT_EQ(folder.read("New Monster.dat"), oldRecords);
    EXPECT_EQ(folder.entries(), (QStringList{QStringLiteral("Monster Names.dat"),
                                             QStringLiteral("New Monster.dat")}));
    EXPECT_EQ(recoverUnfinishedSaves(folder.path(), runBackups()), QString()) << "told once";
}

INSTANTIATE_TEST_SUITE_P(Faults, PairFaults, testing::ValuesIn(pairFaults),
                         [](const testing::TestParamInfo<PairFault>& info) {
                             return std::string(info.param.name);
                         });

TEST(SaveLimits, AFileSizeLimitFailsTheSaveAndKeepsBothFiles) {
    TempFolder folder;
    folder.write("Armor.dat", oldArmor);
    folder.write("Monster Names.dat", oldNames);
    folder.write("New Monster.dat", oldRecords);
    const QStringList before = folder.entries();
    FileStatus single;
    FileStatus pair;
    {
        FileSizeLimit limit(100 * 1024);
        single = saveOne(folder, "Armor.dat", manyLines("armor"));
        const Monsters monsters = manyMonsters();
        pair = savePair(folder, monsters.names, monsters.records);
    }
    ASSERT_TRUE(single);
    EXPECT_EQ(single->fileName, "Armor.dat");
    EXPECT_NE(single->reason.find(std::strerror(EFBIG)), std::string::npos) << single->reason;
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->fileName, "New Monster.dat");
    EXPECT_EQ(folder.read("Armor.dat"), oldArmor);
    EXPECT_EQ(folder.read("Monster Names.dat"), oldNames);
    EXPECT_EQ(folder.read("New Monster.dat"), oldRecords);
    EXPECT_EQ(folder.entries(), before);
}

// A backup that cannot be written says why, also for a file this run saved before and the
// game wrote since: the limit is told, not a change by another program.
TEST(SaveLimits, ABackupThatCannotBeWrittenSaysWhy) {
    TempFolder folder;
    folder.write("Armor.dat", oldArmor);
    ASSERT_FALSE(saveOne(folder, "Armor.dat", {"Leather"}));
    const std::string gameWrote = crlfLines(manyLines("armor the game wrote"));
    folder.write("Armor.dat", gameWrote);
    FileStatus failed;
    {
        FileSizeLimit limit(100 * 1024);
        failed = saveOne(folder, "Armor.dat", {"Chain"});
    }
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, FileError::Kind::BackupFailed);
    EXPECT_NE(failed->reason.find(std::strerror(EFBIG)), std::string::npos) << failed->reason;
    EXPECT_EQ(failed->reason.find("another program"), std::string::npos) << failed->reason;
    EXPECT_EQ(folder.read("Armor.dat"), gameWrote);
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Armor.dat")});
}

// The game writes its file in place while a backup copies it. The file is larger than one
// piece of the copy, and before the first write of a copy into the backup the game writes a
// new version: the copy then holds the start of one version and the end of the next.
struct TornCopy {
    const char* name;
    bool keptBefore; // the run kept another version of the file already
    int changes;     // copies torn before the game stops writing
};

void PrintTo(const TornCopy& c, std::ostream* out) {
    *out << c.name;
}

class TornCopies : public testing::TestWithParam<TornCopy> {
protected:
    void TearDown() override { faults::disarm(); }
};

const TornCopy tornCopies[] = {
    {"FirstBackupCopiedAgain", false, 1},
    {"LaterBackupCopiedAgain", true, 1},
    {"TornTwiceCopiedAThirdTime", false, Backups::copyAttempts - 1},
    {"FirstBackupGivenUpAfterTheBound", false, Backups::copyAttempts},
    {"LaterBackupGivenUpAfterTheBound", true, Backups::copyAttempts},
};

// Version k of the game's file: the same size each time, so only its bytes tell them apart.
std::string gameVersion(int k) {
    return std::string(300 * 1024, static_cast<char>('a' + k));
}

TEST_P(TornCopies, ABackupIsOneWholeVersionOrNone) {
    const TornCopy c = GetParam();
    TempFolder game;
    TempFolder state;
    game.write("Armor.dat", gameVersion(0));
    Backups run(QDateTime::currentDateTimeUtc(), state.path());
    if (c.keptBefore) {
        ASSERT_FALSE(run.keep(game.path(), "Armor.dat", "an older version\r\n"));
    }
    const QByteArray path = QFile::encodeName(game.pathOf("Armor.dat"));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);

    int written = 0;
    std::function<void()> rewrite = [&] {
        ++written;
        const std::string bytes = gameVersion(written);
        const int out = ::open(path.constData(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(out, 0);
        ASSERT_EQ(::pwrite(out, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
        ::close(out);
        // Each copy writes the backup in two pieces.
        if (written < c.changes)
            faults::beforeNth(Call::Write, faults::callsOf(Call::Write) + 2, rewrite);
    };
    faults::watch(state.path());
    faults::beforeNth(Call::Write, 1, rewrite);
    QByteArray hash;
    const FileStatus failed = run.keep(game.path(), "Armor.dat", fd, 0600, false, hash);
    // Two pieces a copy, and a line of B2SUMS for the one kept.
    const int writes = faults::callsOf(Call::Write);
    faults::disarm();
    ::close(fd);

    ASSERT_EQ(written, c.changes);
    const QString backup =
        run.runFolderOf(game.path()) +
        (c.keptBefore ? QStringLiteral("/Armor.dat.2") : QStringLiteral("/Armor.dat"));
    if (c.changes < Backups::copyAttempts) {
        ASSERT_FALSE(failed) << failed->text();
        EXPECT_EQ(writes, 2 * (c.changes + 1) + 1);
        QFile kept(backup);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_TRUE(kept.readAll().toStdString() == gameVersion(c.changes))
            << "the backup is not the version the game wrote last";
        EXPECT_EQ(hash, QCryptographicHash::hash(QByteArray::fromStdString(gameVersion(c.changes)),
                                                 QCryptographicHash::Blake2b_256));
    } else {
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->kind, FileError::Kind::BackupFailed);
        EXPECT_EQ(failed->reason,
                  "its backup cannot be made: another program kept changing the file");
        EXPECT_EQ(writes, 2 * Backups::copyAttempts);
        EXPECT_FALSE(QFileInfo::exists(backup));
    }
    EXPECT_TRUE(game.read("Armor.dat") == gameVersion(c.changes));
}

INSTANTIATE_TEST_SUITE_P(Backups, TornCopies, testing::ValuesIn(tornCopies),
                         [](const testing::TestParamInfo<TornCopy>& info) {
                             return std::string(info.param.name);
                         });

// Places no save can write to, whoever runs it: each is reported by name before anything
// is written, and nothing in the folder changes.
TEST(SaveLimits, PlacesThatCannotTakeTheFileAreReported) {
    struct Case {
        const char* name;
        const char* path; // inside the folder
        const char* reported;
        const char* reasonPart;
        FileError::Kind kind;
    };
    const Case cases[] = {
        {"a folder that is a file", "notafolder/Age.dat", "Age.dat", "Not a directory",
         FileError::Kind::WriteFailed},
        {"a name taken by a folder", "Level.dat", "Level.dat", "folder",
         FileError::Kind::NotOrdinaryFile},
        {"a folder that is missing", "missing/Age.dat", "Age.dat", "No such file",
         FileError::Kind::NotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("notafolder", "x\r\n");
        ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Level.dat/inside")));
        const QStringList before = folder.entries();
        LineWriter writer;
        const FileStatus opened = writer.open(folder.pathOf(c.path), runBackups());
        writer.writeLine("ignored");
        const FileStatus closed = writer.close();
        ASSERT_TRUE(opened);
        ASSERT_TRUE(closed);
        EXPECT_EQ(opened->fileName, c.reported);
        EXPECT_EQ(opened->kind, c.kind);
        EXPECT_NE(opened->reason.find(c.reasonPart), std::string::npos) << opened->reason;
        EXPECT_EQ(folder.read("notafolder"), "x\r\n");
        EXPECT_EQ(folder.entries(), before);
    }
}

// The pair with its second name taken by a folder: the first file is not touched either.
TEST(SaveLimits, APairWhoseSecondNameIsAFolderKeepsTheFirst) {
    TempFolder folder;
    folder.write("Monster Names.dat", oldNames);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("New Monster.dat")));
    const QStringList before = folder.entries();
    const FileStatus failed = savePair(folder, {"Dragon"}, {"Dragon", " 1", " 2", " 3"});
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileName, "New Monster.dat");
    EXPECT_EQ(folder.read("Monster Names.dat"), oldNames);
    EXPECT_EQ(folder.entries(), before);
}

TEST(SaveLimits, AWriterClosedTwiceOrNeverOpenedReportsInsteadOfCrashing) {
    TempFolder folder;
    folder.write("Age.dat", " 18\r\n");
    LineWriter closedTwice;
    ASSERT_FALSE(closedTwice.open(folder.pathOf("Age.dat"), runBackups()));
    closedTwice.writeLine(" 21");
    ASSERT_FALSE(closedTwice.close());
    closedTwice.writeLine(" 30");
    closedTwice.close();
    EXPECT_EQ(folder.read("Age.dat"), " 21\r\n");

    LineWriter neverOpened;
    neverOpened.writeLine(" 30");
    neverOpened.close();
    LineWriter opened;
    ASSERT_FALSE(opened.open(folder.pathOf("Age.dat"), runBackups()));
    opened.writeLine(" 40");
    LineWriter* both[] = {&opened, &neverOpened};
    EXPECT_TRUE(LineWriter::closeTogether(both));
    EXPECT_EQ(folder.read("Age.dat"), " 21\r\n");
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Age.dat")});
}

// Runs inside the child that PermissionFailure starts as an unprivileged user; does nothing
// in a normal run.
TEST(SaveAsOtherUser, ChildSavesIntoAFolderItMayNotWrite) {
    const QByteArray folder = qgetenv("KELVARN_FAULTS_FOLDER");
    if (folder.isEmpty())
        GTEST_SKIP() << "runs only as the child of PermissionFailure";
    ASSERT_NE(geteuid(), 0u);
    LineWriter writer;
    const FileStatus opened =
        writer.open(QString::fromLocal8Bit(folder) + QStringLiteral("/Age.dat"), runBackups());
    writer.writeLine(" 21");
    const FileStatus closed = writer.close();
    ASSERT_TRUE(opened);
    ASSERT_TRUE(closed);
    EXPECT_EQ(opened->fileName, "Age.dat");
    EXPECT_EQ(opened->kind, FileError::Kind::NoPermission);
    EXPECT_NE(opened->reason.find(std::strerror(EACCES)), std::string::npos) << opened->reason;
}

// Root may write anywhere, so the test runs the save again as nobody.
TEST(SaveAsOtherUser, PermissionFailureLeavesTheFileAndReportsIt) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to start a child as another user";
    TempFolder folder;
    folder.write("Age.dat", " 18\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QStringList before = folder.entries();

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KELVARN_FAULTS_FOLDER"), folder.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(
        QStringLiteral("setpriv"),
        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
         QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(),
         QStringLiteral("--gtest_filter=SaveAsOtherUser.ChildSavesIntoAFolderItMayNotWrite")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    EXPECT_EQ(folder.read("Age.dat"), " 18\r\n");
    EXPECT_EQ(folder.entries(), before);
}

// A game folder the sysop may add to but not list (mode 0733) still takes a save: the save
// reaches it without reading it. The save runs in a child that became nobody.
TEST(SaveAsOtherUser, AFolderThatCannotBeListedIsSavedInto) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to become another user";
    constexpr uid_t nobody = 65534;
    TempFolder root;
    const QString game = root.pathOf("game");
    const QString state = root.pathOf("state");
    ASSERT_TRUE(QDir().mkdir(game));
    ASSERT_TRUE(QDir().mkdir(state));
    root.write("game/Age.dat", " 18\r\n");
    ASSERT_EQ(
        ::chown(QFile::encodeName(game + QStringLiteral("/Age.dat")).constData(), nobody, nobody),
        0);
    ASSERT_EQ(::chown(QFile::encodeName(state).constData(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0711), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(game).constData(), 0733), 0);

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
            ::setresuid(nobody, nobody, nobody) != 0)
            ::_exit(3);
        Backups backups(QDateTime::currentDateTime(), state);
        LineWriter writer;
        if (writer.open(game + QStringLiteral("/Age.dat"), backups))
            ::_exit(1);
        writer.writeLine(" 21");
        ::_exit(writer.close() ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not opened, 2: not saved, 3: not nobody";
    EXPECT_EQ(root.read("game/Age.dat"), " 21\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(game).constData(), 0755), 0);
    EXPECT_EQ(QDir(game).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Age.dat")});
}

// The crash matrix: a child process dies by SIGKILL right before one step of a save. Every
// file is then wholly old or wholly new, the next load reads it as a whole and is not misled
// by what the dead save left beside it, and the next save works.
struct CrashPoint {
    const char* name;
    Call call;
    int nth;
    bool namesNew;
    bool recordsNew;
    bool leavesSomething;        // files beside the pair, or a pair to bring back to one side
    const char* on = nullptr;    // only calls on the file of this name count
    const char* after = nullptr; // the count starts at the rename that gives this name
};

// A case prints as its name in the log.
void PrintTo(const CrashPoint& point, std::ostream* out) {
    *out << point.name;
}

class CrashMatrix : public testing::TestWithParam<CrashPoint> {};

const CrashPoint crashPoints[] = {
    // Before the journal is written only a hidden temporary file is made; the game's files
    // are old, and the next start removes the file and says so.
    {"BeforeFlushingTheNames", Call::Fdatasync, 1, false, false, true},
    {"BeforePuttingTheNoteInPlace", Call::Rename, 1, false, false, true,
     ".kelvarn-unfinished-save"},
    {"BeforeReplacingTheNames", Call::Rename, 1, false, false, true, "Monster Names.dat"},
    // Between the two replacements the pair is split: the names are new, the records old.
    // Each file is whole; no step can make two renames one, so the next start undoes it.
    {"BeforeFlushingTheFolderAfterTheNames", Call::Fsync, 1, true, false, true, nullptr,
     "Monster Names.dat"},
    {"BeforeReplacingTheRecords", Call::Rename, 1, true, false, true, "New Monster.dat"},
};

std::vector<std::string> linesOf(const QString& path) {
    LineReader reader;
    std::vector<std::string> lines;
    if (reader.open(path))
        return lines;
    while (!reader.atEnd())
        lines.push_back(reader.readLine());
    return lines;
}

TEST_P(CrashMatrix, EveryFileIsWhollyOldOrWhollyNew) {
    const CrashPoint point = GetParam();
    TempFolder folder;
    folder.write("Monster Names.dat", oldNames);
    folder.write("New Monster.dat", oldRecords);
    const Monsters monsters = manyMonsters(1000);
    const std::vector<std::string>& newNames = monsters.names;
    const std::vector<std::string>& newRecords = monsters.records;

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        faults::watch(folder.path());
        if (point.after) {
            // The count starts right before that rename; no call of the kind comes between.
            faults::onlyOn(Call::Rename, {point.after});
            faults::beforeNth(Call::Rename, 1,
                              [point] { faults::dieBeforeNth(point.call, point.nth); });
        } else {
            if (point.on)
                faults::onlyOn(point.call, {point.on});
            faults::dieBeforeNth(point.call, point.nth);
        }
        savePair(folder, newNames, newRecords);
        ::_exit(3); // the save got past the point where it should have died
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    EXPECT_EQ(folder.read("Monster Names.dat"), point.namesNew ? crlfLines(newNames) : oldNames);
    EXPECT_EQ(folder.read("New Monster.dat"),
              point.recordsNew ? crlfLines(newRecords) : oldRecords);

    const DataFolder data(folder.path(), runBackups());
    const std::vector<std::string> names = linesOf(data.pathOf("Monster Names.dat"));
    const std::vector<std::string> oldNameLines = {"Orc", "Troll"};
    EXPECT_EQ(names, point.namesNew ? newNames : oldNameLines);
    EXPECT_EQ(linesOf(data.pathOf("New Monster.dat")).size(), point.recordsNew ? 4000u : 8u);
    EXPECT_TRUE(data.isPresent("monster names.dat"));

    // The next start brings a split pair back to its old side, removes what the save left
    // beside the files, and says so once.
    const QString recovered = recoverUnfinishedSaves(folder.path(), runBackups());
    EXPECT_EQ(recovered.isEmpty(), !point.leavesSomething) << recovered.toStdString();
    if (point.namesNew != point.recordsNew) {
        EXPECT_TRUE(recovered.contains(QStringLiteral("Monster Names.dat was put back")))
            << recovered.toStdString();
    }
    EXPECT_EQ(folder.read("Monster Names.dat"), oldNames);
    EXPECT_EQ(folder.read("New Monster.dat"), oldRecords);
    if (point.leavesSomething) {
        EXPECT_EQ(folder.entries(), (QStringList{QStringLiteral("Monster Names.dat"),
                                                 QStringLiteral("New Monster.dat")}));
    }
    EXPECT_EQ(recoverUnfinishedSaves(folder.path(), runBackups()), QString()) << "told once";

    ASSERT_FALSE(savePair(folder, {"Imp"}, {"Imp", " 1", " 1", " 1"}));
    EXPECT_EQ(folder.read("Monster Names.dat"), "Imp\r\n");
    EXPECT_EQ(folder.read("New Monster.dat"), crlfLines({"Imp", " 1", " 1", " 1"}));
}

INSTANTIATE_TEST_SUITE_P(Kills, CrashMatrix, testing::ValuesIn(crashPoints),
                         [](const testing::TestParamInfo<CrashPoint>& info) {
                             return std::string(info.param.name);
                         });

TEST(CrashMatrixOneFile, KilledBeforeTheReplacementLeavesTheOldFile) {
    TempFolder folder;
    folder.write("Armor.dat", oldArmor);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        faults::watch(folder.path());
        faults::dieBeforeNth(Call::Rename, 1);
        saveOne(folder, "Armor.dat", {"Plate", " 90", " 9", " 9"});
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    EXPECT_EQ(folder.read("Armor.dat"), oldArmor);
    EXPECT_EQ(linesOf(DataFolder(folder.path(), runBackups()).pathOf("ARMOR.DAT")),
              (std::vector<std::string>{"Leather", " 10", " 2", " 1"}));
    // The save needed no note; its temporary file goes at the next start, which tells it.
    ASSERT_EQ(folder.entries().size(), 2) << folder.entries().join(u' ').toStdString();
    const QString recovered = recoverUnfinishedSaves(folder.path(), runBackups());
    EXPECT_TRUE(recovered.contains(QStringLiteral("was removed: .Armor.dat.kelvarn-")))
        << recovered.toStdString();
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Armor.dat")});
    EXPECT_EQ(recoverUnfinishedSaves(folder.path(), runBackups()), QString()) << "told once";
    ASSERT_FALSE(saveOne(folder, "Armor.dat", {"Plate", " 90", " 9", " 9"}));
    EXPECT_EQ(folder.read("Armor.dat"), crlfLines({"Plate", " 90", " 9", " 9"}));
}

// A save still going on, in this copy of the program or another, is no leftover: its note
// and its temporary file stay until it ends, and what looks like a temporary file but is
// something else stays too.
TEST(CrashRecovery, LeavesASaveStillGoingOnAndWhatIsNotItsOwn) {
    TempFolder folder;
    TempFolder state;
    folder.write("Armor.dat", oldArmor);
    folder.write(".Notes.kelvarn-abc12", "not six letters\r\n");
    folder.write(".Notes.kelvarn-abc12-old", "not the end of the name\r\n");
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral(".Folder.kelvarn-abc123")));
    ASSERT_EQ(
        ::symlink(
            "Armor.dat",
            QFile::encodeName(folder.path() + QStringLiteral("/.Link.kelvarn-abc123")).constData()),
        0);
    const QStringList others = folder.entries();
    Backups backups(QDateTime::currentDateTime(), state.path());

    // The save has made its temporary file and its backup once its bytes are written.
    SaveFile save(backups);
    ASSERT_FALSE(save.open(folder.path() + QStringLiteral("/Armor.dat")));
    ASSERT_FALSE(save.write("Plate\r\n", 7));
    ASSERT_FALSE(save.finish());
    SaveJournal journal(backups, folder.path());
    ASSERT_FALSE(journal.begin({save.journalEntry()}));
    ASSERT_EQ(folder.entries().size(), others.size() + 2) << "the temporary file and the note";

    EXPECT_EQ(recoverUnfinishedSaves(folder.path(), backups), QString());
    EXPECT_EQ(folder.entries().size(), others.size() + 2);
    EXPECT_TRUE(QFile::exists(SaveJournal::pathOf(folder.path())));

    journal.end();
    ASSERT_FALSE(save.replace());
    save.forget();
    EXPECT_EQ(folder.read("Armor.dat"), "Plate\r\n");
    EXPECT_EQ(recoverUnfinishedSaves(folder.path(), backups), QString());
    EXPECT_EQ(folder.entries(), others);
}

} // namespace

namespace {

// Ids of the game's own user, the game's group and a sysop who is a member of that group.
// setpriv takes them as numbers, so no account has to be made on the machine.
constexpr uid_t bbsUser = 64101;
constexpr gid_t gameGroup = 64102;
constexpr uid_t sysopUser = 64103;
constexpr gid_t sysopGroup = 64103;

// Runs a command with a time limit; its exit code, or -1 when it did not end normally.
int runBounded(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
               QString* output = nullptr) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("timeout"),
                  QStringList{QStringLiteral("60"), program} + arguments);
    if (!process.waitForFinished(70000)) {
        process.kill();
        process.waitForFinished(5000);
        return -1;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

struct stat statusOf(const QString& path) {
    struct stat status {};
    ::stat(QFile::encodeName(path).constData(), &status);
    return status;
}

const std::string newAge = " 21\r\n";
const std::string oldAge = " 18\r\n";

// Runs inside the child that OwnershipTable starts as the sysop; does nothing in a normal run.
TEST(SaveAsOtherUser, ChildSavesTheFileItIsGiven) {
    const QByteArray path = qgetenv("KELVARN_SAVE_FILE");
    if (path.isEmpty())
        GTEST_SKIP() << "runs only as the child of OwnershipTable";
    ASSERT_EQ(geteuid(), sysopUser);
    ::umask(022);
    const std::string expected = qEnvironmentVariable("KELVARN_SAVE_EXPECT").toStdString();
    LineWriter writer;
    FileStatus failed = writer.open(QFile::decodeName(path), runBackups());
    writer.writeLine(" 21");
    const FileStatus closed = writer.close();
    if (!failed)
        failed = closed;
    if (expected.empty()) {
        EXPECT_FALSE(failed) << failed->text();
        return;
    }
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileName, "Age.dat");
    EXPECT_NE(failed->reason.find(expected), std::string::npos) << failed->reason;
}

struct Ownership {
    const char* name;
    bool asRoot; // otherwise the sysop saves, a member of the game's group
    bool exists;
    uid_t owner;
    gid_t group;
    mode_t mode;
    mode_t folderMode; // the folder belongs to the game's user and group
    bool secondLink;
    bool immutable;
    const char* refusal; // nullptr: the save goes through
};

void PrintTo(const Ownership& c, std::ostream* out) {
    *out << c.name;
}

const Ownership ownerships[] = {
    {"GameFileTheSysopMayWrite", false, true, bbsUser, gameGroup, 0660, 0770, false, false,
     nullptr},
    {"SysopsOwnFileOfTheGameGroup", false, true, sysopUser, gameGroup, 0664, 0770, false, false,
     nullptr},
    {"SysopsPrivateFile", false, true, sysopUser, sysopGroup, 0600, 0777, false, false, nullptr},
    {"SetGroupIdFile", false, true, sysopUser, gameGroup, 02664, 0770, false, false, nullptr},
    {"HardLinkedGameFile", false, true, bbsUser, gameGroup, 0660, 0770, true, false, nullptr},
    {"SysopsHardLinkedFile", false, true, sysopUser, sysopGroup, 0644, 0777, true, false, nullptr},
    {"FolderTheSysopMayNotWrite", false, true, bbsUser, gameGroup, 0660, 0755, false, false,
     nullptr},
    {"NewFileInASetGroupIdFolder", false, false, 0, 0, 0, 02775, false, false, nullptr},
    {"ReadOnlyForEveryone", false, true, sysopUser, gameGroup, 0444, 0770, false, false,
     "Permission denied"},
    {"GroupMayOnlyRead", false, true, bbsUser, gameGroup, 0640, 0770, false, false,
     "Permission denied"},
    {"Immutable", false, true, sysopUser, gameGroup, 0664, 0770, false, true,
     "Operation not permitted"},
    {"RootSavesTheGameFile", true, true, bbsUser, gameGroup, 0660, 0770, false, false, nullptr},
    {"RootSavesAHardLinkedGameFile", true, true, bbsUser, gameGroup, 0660, 0770, true, false,
     nullptr},
    {"RootAndAReadOnlyFile", true, true, bbsUser, gameGroup, 0444, 0770, false, false, "read-only"},
    {"RootAndAnImmutableFile", true, true, bbsUser, gameGroup, 0664, 0770, false, true,
     "Operation not permitted"},
};

class OwnershipTable : public testing::TestWithParam<Ownership> {
protected:
    void TearDown() override {
        if (m_immutable.isEmpty())
            return;
        runBounded(QStringLiteral("chattr"), {QStringLiteral("-i"), m_immutable});
    }
    QString m_immutable;
};

// A save changes nothing about a file but its bytes, and a file the operator may not write
// keeps them too.
TEST_P(OwnershipTable, OnlyTheBytesChange) {
    const Ownership c = GetParam();
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to lay files of other users and start the sysop's save";
    TempFolder root;
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    const QString game = root.pathOf("game");
    const QByteArray gameName = QFile::encodeName(game);
    ASSERT_TRUE(QDir().mkdir(game));
    const QString file = game + QStringLiteral("/Age.dat");
    const QByteArray fileName = QFile::encodeName(file);
    if (c.exists) {
        QFile made(file);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        made.write(oldAge.data(), static_cast<qint64>(oldAge.size()));
        made.close();
        ASSERT_EQ(::chown(fileName.constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(fileName.constData(), c.mode), 0);
        if (c.secondLink) {
            ASSERT_EQ(::link(fileName.constData(), (gameName + "/Age link").constData()), 0);
        }
    }
    ASSERT_EQ(::chown(gameName.constData(), bbsUser, gameGroup), 0);
    ASSERT_EQ(::chmod(gameName.constData(), c.folderMode), 0);
    if (c.immutable) {
        if (runBounded(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) != 0)
            GTEST_SKIP() << "this file system takes no immutable flag";
        m_immutable = file;
    }
    const struct stat before = statusOf(file);
    const QStringList entriesBefore = QDir(game).entryList(QDir::Files | QDir::Hidden);

    if (c.asRoot) {
        LineWriter writer;
        FileStatus failed = writer.open(file, runBackups());
        writer.writeLine(" 21");
        const FileStatus closed = writer.close();
        if (!failed)
            failed = closed;
        if (c.refusal) {
            ASSERT_TRUE(failed);
            EXPECT_NE(failed->reason.find(c.refusal), std::string::npos) << failed->reason;
        } else {
            EXPECT_FALSE(failed) << failed->text();
        }
    } else {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KELVARN_SAVE_FILE"), file);
        environment.insert(QStringLiteral("KELVARN_SAVE_EXPECT"),
                           QString::fromUtf8(c.refusal ? c.refusal : ""));
        QString output;
        const int code = runBounded(
            QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=%1").arg(sysopUser),
             QStringLiteral("--regid=%1").arg(sysopGroup),
             QStringLiteral("--groups=%1").arg(gameGroup), QCoreApplication::applicationFilePath(),
             QStringLiteral("--gtest_filter=SaveAsOtherUser.ChildSavesTheFileItIsGiven")},
            environment, &output);
        EXPECT_EQ(code, 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }

    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), c.refusal ? oldAge : newAge);
    const struct stat after = statusOf(file);
    if (c.exists) {
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(after.st_nlink, before.st_nlink);
        if (c.secondLink) {
            QFile link(game + QStringLiteral("/Age link"));
            ASSERT_TRUE(link.open(QIODevice::ReadOnly));
            EXPECT_EQ(link.readAll().toStdString(), c.refusal ? oldAge : newAge);
        }
    } else {
        EXPECT_EQ(after.st_uid, sysopUser);
        EXPECT_EQ(after.st_gid, gameGroup) << "the folder asks for its group";
        EXPECT_EQ(after.st_mode & 07777, 0664u)
            << "the sysop's umask, with group write for a folder shared with its group";
    }
    EXPECT_EQ(QDir(game).entryList(QDir::Files | QDir::Hidden).size(),
              entriesBefore.size() + (c.exists ? 0 : 1));
}

INSTANTIATE_TEST_SUITE_P(Owners, OwnershipTable, testing::ValuesIn(ownerships),
                         [](const testing::TestParamInfo<Ownership>& info) {
                             return std::string(info.param.name);
                         });

const std::vector<std::string> newArmorLines = manyLines("plate", 300);

// A game folder beside a state folder for the backups, both under one root so the fault
// injection can watch the whole save; the file has a second name, so it is written in place.
// A version of it kept elsewhere holds the new lines.
struct InPlaceLayout {
    TempFolder root;
    QString game = root.pathOf("game");
    QString state = root.pathOf("state");
    QString file = game + QStringLiteral("/Armor.dat");

    InPlaceLayout() {
        QDir().mkdir(game);
        QDir().mkdir(state);
        root.write("game/Armor.dat", oldArmor);
        root.write("kept Armor.dat", crlfLines(newArmorLines));
        EXPECT_EQ(::link(QFile::encodeName(file).constData(),
                         QFile::encodeName(game + QStringLiteral("/Armor link")).constData()),
                  0);
    }
    std::optional<std::string> read(const QString& path) const {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return f.readAll().toStdString();
    }
    std::optional<std::string> backup() const {
        return read(runBackups().runFolderOf(game) + QStringLiteral("/Armor.dat"));
    }
};

FileStatus saveInPlace(const InPlaceLayout& layout) {
    LineWriter writer;
    if (FileStatus failed = writer.open(layout.file, runBackups()))
        return failed;
    for (const std::string& line : newArmorLines)
        writer.writeLine(line);
    return writer.close();
}

// A version kept elsewhere put back in the file's place, as the history window and
// `restore` do: the same safe save with the bytes in one piece.
FileStatus restoreInPlace(const InPlaceLayout& layout) {
    KeptFile version;
    version.file = QStringLiteral("Armor.dat");
    version.path = layout.root.pathOf("kept Armor.dat");
    return restoreKept(version, DataFolder(layout.game, runBackups()), runBackups());
}

class InPlace : public testing::Test {
protected:
    void SetUp() override { m_savedState = qgetenv("XDG_STATE_HOME"); }
    void TearDown() override {
        faults::shortWrites(false);
        faults::disarm();
        qputenv("XDG_STATE_HOME", m_savedState);
    }
    QByteArray m_savedState;
};

// A write in place that fails puts the old bytes back; when even that fails, the message
// says where the backup holds them.
TEST_F(InPlace, AFailedWritePutsTheOldBytesBack) {
    struct Case {
        const char* name;
        bool everyLaterWriteFails;
        const char* message;
    };
    const Case cases[] = {
        {"one write fails", false, "cannot be written (Input/output error)"},
        {"the putting back fails too", true, "the old file is kept as "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InPlaceLayout layout;
        qputenv("XDG_STATE_HOME", QFile::encodeName(layout.state));
        faults::watch(layout.game);
        faults::shortWrites(true);
        // The writes that count are the file's own, after the note of the save is flushed.
        faults::beforeNth(Call::Fsync, 1, [&c] {
            if (c.everyLaterWriteFails)
                faults::failFromNth(Call::Write, 3, EIO);
            else
                faults::failNth(Call::Write, 3, EIO);
        });
        const FileStatus failed = saveInPlace(layout);
        faults::shortWrites(false);
        faults::disarm();

        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->fileName, "Armor.dat");
        EXPECT_NE(failed->reason.find(c.message), std::string::npos) << failed->reason;
        EXPECT_EQ(layout.backup(), oldArmor);
        if (!c.everyLaterWriteFails) {
            EXPECT_EQ(layout.read(layout.file), oldArmor);
        } else {
            const std::string backupPath =
                QFile::encodeName(runBackups().runFolderOf(layout.game)).toStdString() +
                "/Armor.dat";
            EXPECT_NE(failed->reason.find(backupPath), std::string::npos) << failed->reason;
        }
        EXPECT_EQ(layout.read(layout.game + QStringLiteral("/Armor link")),
                  layout.read(layout.file));
    }
}

// The crash matrix of the in-place path: the child dies right before each write and each
// flush of the save, the backup's included. The file is then wholly old, wholly new, or
// its old bytes are wholly in the backup, from which the next start puts them back; so for
// a save of lines and for a kept version put back alike.
TEST_F(InPlace, EveryKillLeavesTheFileOldNewOrInItsBackup) {
    const std::pair<const char*, FileStatus (*)(const InPlaceLayout&)> saves[] = {
        {"lines saved", saveInPlace},
        {"a kept version put back", restoreInPlace},
    };
    for (const auto& [saveName, save] : saves) {
        SCOPED_TRACE(saveName);
        int writes = 0;
        int flushes = 0;
        {
            InPlaceLayout dryRun;
            qputenv("XDG_STATE_HOME", QFile::encodeName(dryRun.state));
            faults::watch(dryRun.root.path());
            faults::shortWrites(true);
            ASSERT_FALSE(save(dryRun));
            writes = faults::callsOf(Call::Write);
            flushes = faults::callsOf(Call::Fdatasync);
            faults::shortWrites(false);
            faults::disarm();
            ASSERT_EQ(dryRun.read(dryRun.game + QStringLiteral("/Armor link")),
                      crlfLines(newArmorLines))
                << "the save did not go in place";
        }
        ASSERT_GT(writes, 2);
        ASSERT_GT(flushes, 0);

        const std::string newArmor = crlfLines(newArmorLines);
        int torn = 0; // kills that left the file neither old nor new
        std::vector<std::pair<Call, int>> points;
        for (int n = 1; n <= writes; ++n)
            points.emplace_back(Call::Write, n);
        for (int n = 1; n <= flushes; ++n)
            points.emplace_back(Call::Fdatasync, n);
        for (const auto& [call, nth] : points) {
            SCOPED_TRACE((call == Call::Write ? "write " : "flush ") + std::to_string(nth));
            InPlaceLayout layout;
            qputenv("XDG_STATE_HOME", QFile::encodeName(layout.state));
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                faults::watch(layout.root.path());
                faults::shortWrites(true);
                faults::dieBeforeNth(call, nth);
                save(layout);
                ::_exit(3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
            const std::optional<std::string> now = layout.read(layout.file);
            ASSERT_TRUE(now);
            if (*now != oldArmor && *now != newArmor) {
                ++torn;
                EXPECT_EQ(layout.backup(), oldArmor);
            }
            EXPECT_EQ(layout.read(layout.game + QStringLiteral("/Armor link")), now);
            // The next start puts a torn file back and says so, once; a whole one stays.
            const QString recovered = recoverUnfinishedSaves(layout.game, runBackups());
            const std::optional<std::string> after = layout.read(layout.file);
            if (*now != oldArmor && *now != newArmor) {
                EXPECT_EQ(after, oldArmor);
                EXPECT_TRUE(recovered.contains(QStringLiteral("Armor.dat was put back")))
                    << recovered.toStdString();
            } else {
                EXPECT_EQ(after, now);
                EXPECT_EQ(recovered, QString());
            }
            EXPECT_EQ(layout.read(layout.game + QStringLiteral("/Armor link")), after);
            EXPECT_EQ(recoverUnfinishedSaves(layout.game, runBackups()), QString()) << "told once";
        }
        EXPECT_GT(torn, 0) << "no kill fell inside the write in place";
    }
}

// A backup that cannot be made whole and durable stops the save or the deletion before the
// game's file is touched, and the message names the backup's path and the reason.
TEST_F(InPlace, ABackupThatFailsStopsEverything) {
    struct Case {
        const char* name;
        Call call;
        int error;
        bool deletion;
    };
    const Case cases[] = {
        {"save, disk full at the backup's write", Call::Write, ENOSPC, false},
        {"save, the backup's flush fails", Call::Fdatasync, EIO, false},
        {"save, the backup folder's flush fails", Call::Fsync, EIO, false},
        {"deletion, disk full at the backup's write", Call::Write, ENOSPC, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder root;
        QDir().mkdir(root.pathOf("game"));
        root.write("game/Armor.dat", oldArmor);
        qputenv("XDG_STATE_HOME", QFile::encodeName(root.pathOf("state")));
        faults::watch(root.pathOf("state"));
        faults::failNth(c.call, 1, c.error);
        const DataFolder game(root.pathOf("game"), runBackups());
        FileStatus failed;
        if (c.deletion) {
            failed = game.remove("Armor.dat");
        } else {
            LineWriter writer;
            failed = writer.open(game.pathOf("Armor.dat"), runBackups());
            writer.writeLine("Plate");
            if (!failed)
                failed = writer.close();
        }
        const int calls = faults::callsOf(c.call);
        faults::disarm();
        EXPECT_GE(calls, 1) << "the backup never reached the fault";
        ASSERT_TRUE(failed);
        EXPECT_NE(
            failed->reason.find(
                "its backup cannot be written to " +
                QFile::encodeName(runBackups().runFolderOf(root.pathOf("game"))).toStdString()),
            std::string::npos)
            << failed->reason;
        EXPECT_NE(failed->reason.find(std::strerror(c.error)), std::string::npos) << failed->reason;
        EXPECT_EQ(root.read("game/Armor.dat"), oldArmor);
        EXPECT_EQ(QDir(root.pathOf("game")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("Armor.dat")});
    }
}

// The game replaces the file (a new file renamed over it) after the save opened it and
// before it writes: the edit must not vanish into the replaced copy while the save reports
// success. The save stops, and the game's file stays as the game wrote it.
TEST_F(InPlace, AFileReplacedBetweenOpeningAndWritingStopsTheSave) {
    InPlaceLayout layout;
    qputenv("XDG_STATE_HOME", QFile::encodeName(layout.state));
    const std::string gameVersion = crlfLines({"Written", " 1", " 1", " 1"});
    faults::watch(layout.state);
    // The backup's folder is flushed between the opening and the writing.
    faults::beforeNth(Call::Fsync, 1, [&] {
        layout.root.write("game/new", gameVersion);
        ::rename(QFile::encodeName(layout.game + QStringLiteral("/new")).constData(),
                 QFile::encodeName(layout.file).constData());
    });
    const FileStatus failed = saveInPlace(layout);
    const int flushes = faults::callsOf(Call::Fsync);
    faults::disarm();
    ASSERT_GE(flushes, 1) << "the save never reached the point of the swap";
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileName, "Armor.dat");
    EXPECT_NE(failed->reason.find("another program replaced it"), std::string::npos)
        << failed->reason;
    EXPECT_EQ(layout.read(layout.file), gameVersion);
    EXPECT_EQ(layout.read(layout.game + QStringLiteral("/Armor link")), oldArmor);
}

// The folders are flushed after the backup is made and after the new file is renamed into
// place, so a power loss after "saved" brings back neither the old file nor a lost backup.
TEST_F(InPlace, FoldersAreFlushedAfterTheBackupAndAfterTheRename) {
    TempFolder root;
    QDir().mkdir(root.pathOf("game"));
    root.write("game/Armor.dat", oldArmor);
    qputenv("XDG_STATE_HOME", QFile::encodeName(root.pathOf("state")));
    faults::watch(root.path());
    ASSERT_FALSE(saveOne(root, "game/Armor.dat", {"Plate", " 90", " 9", " 9"}));
    std::vector<Call> order;
    for (const Call call : faults::callLog())
        if (call == Call::Rename || call == Call::Fsync)
            order.push_back(call);
    faults::disarm();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.front(), Call::Fsync) << "the backup's folder before the rename";
    EXPECT_EQ(order[order.size() - 2], Call::Rename);
    EXPECT_EQ(order.back(), Call::Fsync) << "the game folder after the rename";
}

} // namespace
