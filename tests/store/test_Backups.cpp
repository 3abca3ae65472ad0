#include "store/Backups.h"
#include "store/DataFolder.h"
#include "store/FileFingerprint.h"
#include "store/LineWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FolderName {
    const char* name;
    const char* folder;
    const char* expected;
};

void PrintTo(const FolderName& c, std::ostream* out) {
    *out << c.name;
}

class BackupFolderNames : public testing::TestWithParam<FolderName> {};

const FolderName folderNames[] = {
    {"PlainPath", "/srv/bbs/kelvarn", "srv-bbs-kelvarn"},
    {"DashesAndPercentsCannotBeMistakenForSlashes", "/home/sys-op/100%", "home-sys%2Dop-100%25"},
    {"TrailingSlashAndDoubleSlash", "/srv//game/", "srv-game"},
    {"SpacesStay", "/home/sysop/My Game", "home-sysop-My Game"},
    {"TheRootFolder", "/", "-"},
};

// A path too long for one folder name keeps its end behind a hash of the whole: the same path
// gives the same name, two paths with the same end give two names.
TEST(BackupFolderNames, AVeryLongPathIsShortenedToItsTailAndAHash) {
    QString head;
    for (int i = 0; i < 20; ++i)
        head += QStringLiteral("/a-rather-long-folder-") + QString::number(i);
    const QString name = Backups::nameOf(head + QStringLiteral("/game"));
    EXPECT_LE(QFile::encodeName(name).size(), 255);
    EXPECT_TRUE(name.endsWith(QStringLiteral("-game"))) << name.toStdString();
    EXPECT_TRUE(name.contains(QStringLiteral("%2Dfolder%2D19"))) << name.toStdString();
    EXPECT_EQ(Backups::nameOf(head + QStringLiteral("/game")), name);
    EXPECT_NE(Backups::nameOf(QStringLiteral("/x") + head + QStringLiteral("/game")), name);
}

TEST_P(BackupFolderNames, ThePathIsReadableAndUnique) {
    EXPECT_EQ(Backups::nameOf(QString::fromUtf8(GetParam().folder)),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Names, BackupFolderNames, testing::ValuesIn(folderNames),
                         [](const testing::TestParamInfo<FolderName>& info) {
                             return std::string(info.param.name);
                         });

const QDateTime runStart = QDateTime(QDate(2026, 12, 13), QTime(18, 5, 3, 120), Qt::UTC);

// Every version a run is given is kept once, in order, with its hash in B2SUMS as b2sum
// writes it; bytes the run kept already are not kept twice, and the newest backup is then
// the one that holds them.
TEST(Backups, EveryVersionIsKeptOnceInOrderWithItsHash) {
    TempFolder game;
    TempFolder state;
    Backups run(runStart, state.path());
    ASSERT_FALSE(run.keep(game.path(), "Armor.dat", "first\r\n"));
    ASSERT_FALSE(run.keep(game.path(), "Armor.dat", "mine\r\n"));
    ASSERT_FALSE(run.keep(game.path(), "Armor.dat", "the game's\r\n"));
    ASSERT_FALSE(run.keep(game.path(), "Armor.dat", "first\r\n"));
    ASSERT_FALSE(run.keep(game.path(), "Monster Names.dat", ""));

    const QString runFolder = state.path() + QStringLiteral("/kelvarn/backups/") +
                              Backups::nameOf(QFileInfo(game.path()).canonicalFilePath()) +
                              QStringLiteral("/2026-12-13T18-05-03.120Z");
    EXPECT_EQ(run.runFolderOf(game.path()), runFolder);
    EXPECT_EQ(QDir(runFolder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Armor.dat"), QStringLiteral("Armor.dat.2"),
                           QStringLiteral("Armor.dat.3"), QStringLiteral("B2SUMS"),
                           QStringLiteral("Monster Names.dat")}));
    const auto kept = [&](const char* name) {
        QFile file(runFolder + QLatin1Char('/') + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_EQ(kept("Armor.dat"), QByteArray("first\r\n"));
    EXPECT_EQ(kept("Armor.dat.2"), QByteArray("mine\r\n"));
    EXPECT_EQ(kept("Armor.dat.3"), QByteArray("the game's\r\n"));
    EXPECT_EQ(run.newestOf(game.path(), "Armor.dat"), runFolder + QStringLiteral("/Armor.dat"));
    EXPECT_TRUE(game.entries().isEmpty());
    // The state folder rules: folders the program makes are the user's alone.
    EXPECT_EQ(QFileInfo(state.path() + QStringLiteral("/kelvarn")).permissions() & 0x0077, 0);

    // A sysop checks the backups by hand with b2sum.
    QProcess check;
    check.setWorkingDirectory(runFolder);
    check.start(QStringLiteral("timeout"), {QStringLiteral("10"), QStringLiteral("b2sum"),
                                            QStringLiteral("-c"), QStringLiteral("B2SUMS")});
    ASSERT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    EXPECT_EQ(check.readAllStandardOutput().count(": OK\n"), 4);
}

// A name b2sum must escape is written and read back as b2sum does it.
TEST(Backups, HashLinesEscapeNamesAsB2sumDoes) {
    const QByteArray hash(32, '\x01');
    const std::string hex = hash.toHex().toStdString();
    EXPECT_EQ(Backups::hashLine(hash, "Armor.dat"), hex + "  Armor.dat\n");
    EXPECT_EQ(Backups::hashLine(hash, "a\\b\nc"), "\\" + hex + "  a\\\\b\\nc\n");
    TempFolder run;
    run.write("B2SUMS", Backups::hashLine(hash, "a\\b\nc") + "not a line\n" +
                            Backups::hashLine(hash, "Monster Names.dat"));
    const auto recorded = Backups::recordedHashes(run.path());
    EXPECT_EQ(recorded,
              (std::map<std::string, QByteArray>{{"a\\b\nc", hash}, {"Monster Names.dat", hash}}));
}

// A run folder as an earlier run left it, holding one backup.
void makeRun(const QString& folder, const QString& name) {
    ASSERT_TRUE(QDir().mkpath(folder + QLatin1Char('/') + name));
    QFile kept(folder + QLatin1Char('/') + name + QStringLiteral("/Armor.dat"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
}

QString runAt(int minute) {
    return QDateTime(QDate(2026, 11, 1), QTime(0, 0).addSecs(60 * minute), Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd'T'HH-mm-ss.zzz'Z'"));
}

TEST(Backups, OnlyTheNewestRunsStayAndNothingElseIsRemoved) {
    TempFolder game;
    TempFolder state;
    const Backups probe(runStart, state.path());
    const QString folder = probe.folderOf(game.path());
    for (int minute = 0; minute < 40; ++minute)
        makeRun(folder, runAt(minute));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/kept by hand")));

    Backups run(runStart, state.path());
    ASSERT_FALSE(run.keep(game.path(), "Armor.dat", "old\r\n"));

    QStringList runs = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_TRUE(runs.removeOne(QStringLiteral("kept by hand")));
    ASSERT_EQ(runs.size(), Backups::runsKept);
    EXPECT_EQ(runs.last(), QStringLiteral("2026-12-13T18-05-03.120Z"));
    // This run and the newest 29 of the 40 older ones, which were a minute apart.
    EXPECT_EQ(runs.first(), QStringLiteral("2026-11-01T00-11-00.000Z"));
}

// Pruning removes only real run folders: a link named like an old run is left, and so is
// everything it points to.
TEST(Backups, PruningFollowsNoLink) {
    TempFolder game;
    TempFolder state;
    TempFolder victim;
    victim.write("precious", "keep me\r\n");
    const Backups probe(runStart, state.path());
    const QString folder = probe.folderOf(game.path());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString oldest = folder + QStringLiteral("/2000-01-01T00-00-00.000Z");
    ASSERT_EQ(::symlink(QFile::encodeName(victim.path()).constData(),
                        QFile::encodeName(oldest).constData()),
              0);
    for (int minute = 0; minute < 40; ++minute)
        makeRun(folder, runAt(minute));
    Backups run(runStart, state.path());
    ASSERT_FALSE(run.keep(game.path(), "Armor.dat", "old\r\n"));
    EXPECT_EQ(victim.read("precious"), "keep me\r\n");
    EXPECT_TRUE(QFileInfo(oldest).isSymLink());
    EXPECT_EQ(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks).size(),
              Backups::runsKept);
}

// Runs that kept nothing (left by saves that failed before there was a backup) neither count
// nor go: the newest runs that hold backups stay, the oldest of them with the only backup of
// a file the sysop may want back.
TEST(Backups, PruningCountsOnlyRunsThatHoldBackups) {
    TempFolder game;
    TempFolder state;
    const Backups probe(runStart, state.path());
    const QString folder = probe.folderOf(game.path());
    for (int minute = 0; minute < Backups::runsKept - 1; ++minute)
        makeRun(folder, runAt(minute));
    for (int minute = 100; minute < 140; ++minute)
        ASSERT_TRUE(QDir().mkpath(folder + QLatin1Char('/') + runAt(minute)));

    Backups run(runStart, state.path());
    ASSERT_FALSE(run.keep(game.path(), "Armor.dat", "old\r\n"));
    for (int minute = 0; minute < Backups::runsKept - 1; ++minute)
        EXPECT_TRUE(QFileInfo::exists(folder + QLatin1Char('/') + runAt(minute) +
                                      QStringLiteral("/Armor.dat")))
            << runAt(minute).toStdString();
}

// A run whose first backup cannot be written (a full state disk) leaves no folder behind,
// however many saves it refuses, and the game's file stays as it was.
TEST(Backups, AFailedFirstBackupLeavesNoRunFolder) {
    TempFolder game;
    TempFolder state;
    Backups run(runStart, state.path());
    const std::string big(64 * 1024, 'x');
    game.write("Armor.dat", big);
    for (int attempt = 0; attempt < 3; ++attempt) {
        FileStatus failed;
        {
            FileSizeLimit limit(4096);
            LineWriter writer;
            ASSERT_FALSE(writer.open(game.pathOf("Armor.dat"), run));
            writer.writeLine("Chain");
            failed = writer.close();
        }
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->kind, FileError::Kind::BackupFailed);
        EXPECT_FALSE(QFileInfo::exists(run.runFolderOf(game.path())));
        EXPECT_EQ(game.read("Armor.dat"), big);
    }
    ASSERT_FALSE(run.keep(game.path(), "Armor.dat", "small\r\n"));
    EXPECT_TRUE(QFileInfo::exists(run.runFolderOf(game.path()) + QStringLiteral("/Armor.dat")));
}

TEST(Backups, TheStateFolderFollowsTheBaseDirectoryRules) {
    struct Case {
        const char* name;
        const char* xdgStateHome;      // nullptr: unset
        const char* expectedUnderHome; // nullptr: the variable's own value
    };
    const Case cases[] = {
        {"set", "/var/tmp/state", nullptr},
        {"unset", nullptr, "/.local/state"},
        {"empty", "", "/.local/state"},
        {"relative, so ignored", "state", "/.local/state"},
    };
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xdgStateHome)
            qputenv("XDG_STATE_HOME", c.xdgStateHome);
        else
            qunsetenv("XDG_STATE_HOME");
        const QString expected = c.expectedUnderHome
                                     ? QDir::homePath() + QLatin1String(c.expectedUnderHome)
                                     : QLatin1String(c.xdgStateHome);
        EXPECT_EQ(Backups(runStart).folderOf(QStringLiteral("/srv/game")),
                  expected + QStringLiteral("/kelvarn/backups/srv-game"));
    }
    qputenv("XDG_STATE_HOME", saved);
}

TEST(Backups, AStateFolderThatCannotBeMadeIsReported) {
    TempFolder game;
    TempFolder state;
    state.write("kelvarn", "a file where the folder should be");
    Backups run(runStart, state.path());
    const FileStatus failed = run.keep(game.path(), "Armor.dat", "old\r\n");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileName, "Armor.dat");
    EXPECT_NE(failed->reason.find("its backup cannot be written to " +
                                  QFile::encodeName(state.path()).toStdString()),
              std::string::npos)
        << failed->reason;
}

// Saves and deletions through the program's own run of backups, which lives under
// $XDG_STATE_HOME, a folder of the test program's own.
QString backupOf(const TempFolder& game, const std::string& name) {
    return runBackups().runFolderOf(game.path()) + QLatin1Char('/') + QString::fromStdString(name);
}

std::optional<std::string> bytesAt(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll().toStdString();
}

FileStatus save(const TempFolder& game, const std::string& name, const std::string& line) {
    LineWriter writer;
    if (FileStatus failed =
            writer.open(DataFolder(game.path(), runBackups()).pathOf(name), runBackups()))
        return failed;
    writer.writeLine(line);
    return writer.close();
}

// Each save keeps the version it replaces, even one this run wrote itself.
TEST(SaveBackups, ASecondSaveKeepsTheVersionItReplaces) {
    TempFolder game;
    game.write("Armor.dat", "Leather\r\n");
    ASSERT_FALSE(save(game, "Armor.dat", "Chain"));
    ASSERT_FALSE(save(game, "Armor.dat", "Plate"));
    EXPECT_EQ(game.read("Armor.dat"), "Plate\r\n");
    EXPECT_EQ(bytesAt(backupOf(game, "Armor.dat")), "Leather\r\n");
    EXPECT_EQ(bytesAt(backupOf(game, "Armor.dat.2")), "Chain\r\n");
    EXPECT_EQ(game.entries(), QStringList{QStringLiteral("Armor.dat")});
}

TEST(SaveBackups, ASaveThatChangesNoByteTouchesNothingAndKeepsNoBackup) {
    TempFolder game;
    game.write("Age.dat", " 18\r\n");
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(game.pathOf("Age.dat")).constData(), &before), 0);
    const FileFingerprint print = FileFingerprint::of(game.pathOf("Age.dat"));

    ASSERT_FALSE(save(game, "Age.dat", " 18"));
    EXPECT_EQ(FileFingerprint::of(game.pathOf("Age.dat")), print);
    EXPECT_FALSE(QFileInfo::exists(runBackups().runFolderOf(game.path())));
    // A new file has no old bytes to keep either.
    ASSERT_FALSE(save(game, "Level.dat", "Novice"));
    EXPECT_FALSE(QFileInfo::exists(runBackups().runFolderOf(game.path())));
}

TEST(SaveBackups, ADeletedFileIsKeptUnderItsOwnSpelling) {
    TempFolder game;
    game.write("AGE.DAT", " 21\r\n");
    ASSERT_FALSE(DataFolder(game.path(), runBackups()).remove("Age.dat"));
    EXPECT_FALSE(game.exists("AGE.DAT"));
    EXPECT_EQ(bytesAt(backupOf(game, "AGE.DAT")), " 21\r\n");
}

// A backup that cannot be written stops the save before the file is touched.
TEST(SaveBackups, NoBackupNoSave) {
    TempFolder game;
    TempFolder state;
    game.write("Armor.dat", "Leather\r\n");
    game.write("Age.dat", " 18\r\n");
    state.write("kelvarn", "a file where the folder should be");
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const FileStatus saveFailed = save(game, "Armor.dat", "Plate");
    const FileStatus deleteFailed = DataFolder(game.path(), runBackups()).remove("Age.dat");
    qputenv("XDG_STATE_HOME", saved);

    ASSERT_TRUE(saveFailed);
    EXPECT_EQ(saveFailed->fileName, "Armor.dat");
    EXPECT_EQ(saveFailed->kind, FileError::Kind::BackupFailed);
    EXPECT_EQ(saveFailed->reason.rfind("cannot be saved: its backup cannot be written", 0), 0u)
        << saveFailed->reason;
    ASSERT_TRUE(deleteFailed);
    EXPECT_EQ(deleteFailed->kind, FileError::Kind::BackupFailed);
    EXPECT_EQ(deleteFailed->reason.rfind("cannot be deleted: its backup", 0), 0u)
        << deleteFailed->reason;
    EXPECT_EQ(game.read("Armor.dat"), "Leather\r\n");
    EXPECT_EQ(game.read("Age.dat"), " 18\r\n");
    EXPECT_EQ(game.entries(),
              (QStringList{QStringLiteral("Age.dat"), QStringLiteral("Armor.dat")}));
}

// A file with a second name is written in place: both names keep showing one file.
TEST(SaveBackups, AHardLinkedFileStaysOneFile) {
    TempFolder game;
    game.write("Armor.dat", "Leather\r\n");
    ASSERT_EQ(::link(QFile::encodeName(game.pathOf("Armor.dat")).constData(),
                     QFile::encodeName(game.pathOf("armor-link")).constData()),
              0);
    ASSERT_FALSE(save(game, "Armor.dat", "Plate"));
    EXPECT_EQ(game.read("Armor.dat"), "Plate\r\n");
    EXPECT_EQ(game.read("armor-link"), "Plate\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(game.pathOf("Armor.dat")).constData(), &status), 0);
    EXPECT_EQ(status.st_nlink, 2u);
    EXPECT_EQ(bytesAt(backupOf(game, "Armor.dat")), "Leather\r\n");
    // Shorter new bytes leave nothing of the old ones behind them.
    ASSERT_FALSE(save(game, "Armor.dat", "X"));
    EXPECT_EQ(game.read("armor-link"), "X\r\n");
}

// A backup is never more open than its original.
TEST(SaveBackups, ABackupHasTheOriginalsPermissionBits) {
    for (const mode_t mode : {0600u, 0640u, 0664u, 0444u, 04755u}) {
        SCOPED_TRACE(std::to_string(mode));
        TempFolder game;
        TempFolder state;
        Backups run(runStart, state.path());
        game.write("Armor.dat", "Leather\r\n");
        game.write("Age.dat", " 18\r\n");
        for (const char* name : {"Armor.dat", "Age.dat"})
            ASSERT_EQ(::chmod(QFile::encodeName(game.pathOf(name)).constData(), mode), 0);
        LineWriter writer;
        FileStatus saved = writer.open(game.pathOf("Armor.dat"), run);
        writer.writeLine("Plate");
        if (!saved)
            saved = writer.close();
        if (mode == 0444u) {
            EXPECT_TRUE(saved); // a file that no one may write is left alone, even by root
        } else {
            ASSERT_FALSE(saved) << saved->text();
            struct stat kept {};
            ASSERT_EQ(::stat(QFile::encodeName(run.newestOf(game.path(), "Armor.dat")).constData(),
                             &kept),
                      0);
            EXPECT_EQ(kept.st_mode & 07777, mode & 0777);
        }
        ASSERT_FALSE(DataFolder(game.path(), run).remove("Age.dat"));
        struct stat deleted {};
        ASSERT_EQ(
            ::stat(QFile::encodeName(run.newestOf(game.path(), "Age.dat")).constData(), &deleted),
            0);
        EXPECT_EQ(deleted.st_mode & 07777, mode & 0777);
    }
}

// Every version a save replaces is kept, the game's between two saves too, each once.
TEST(SaveBackups, EveryReplacedVersionIsKeptOnce) {
    TempFolder game;
    TempFolder state;
    Backups run(runStart, state.path());
    game.write("Armor.dat", "Leather\r\n");
    const auto saveAs = [&](const char* line) {
        LineWriter writer;
        EXPECT_FALSE(writer.open(game.pathOf("Armor.dat"), run));
        writer.writeLine(line);
        return writer.close();
    };
    ASSERT_FALSE(saveAs("Chain"));
    game.write("Armor.dat", "Written by the game\r\n");
    ASSERT_FALSE(saveAs("Plate"));
    ASSERT_FALSE(saveAs("Mail"));
    ASSERT_FALSE(saveAs("Leather"));
    ASSERT_FALSE(saveAs("Chain")); // Leather is kept already
    const QString runFolder = run.runFolderOf(game.path());
    EXPECT_EQ(QDir(runFolder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Armor.dat"), QStringLiteral("Armor.dat.2"),
                           QStringLiteral("Armor.dat.3"), QStringLiteral("Armor.dat.4"),
                           QStringLiteral("B2SUMS")}));
    EXPECT_EQ(bytesAt(runFolder + QStringLiteral("/Armor.dat")), "Leather\r\n");
    EXPECT_EQ(bytesAt(runFolder + QStringLiteral("/Armor.dat.2")), "Written by the game\r\n");
    EXPECT_EQ(bytesAt(runFolder + QStringLiteral("/Armor.dat.3")), "Plate\r\n");
    EXPECT_EQ(bytesAt(runFolder + QStringLiteral("/Armor.dat.4")), "Mail\r\n");
}

// A game folder whose path is longer than a file name may be still has its backups.
TEST(SaveBackups, AVeryLongGameFolderPathIsSavedWithItsBackup) {
    TempFolder root;
    TempFolder state;
    Backups run(runStart, state.path());
    QString game = root.path();
    while (QFile::encodeName(game).size() < 300)
        game += QStringLiteral("/a-long-folder-name");
    ASSERT_TRUE(QDir().mkpath(game));
    QFile file(game + QStringLiteral("/Armor.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Leather\r\n");
    file.close();
    LineWriter writer;
    ASSERT_FALSE(writer.open(file.fileName(), run));
    writer.writeLine("Plate");
    ASSERT_FALSE(writer.close());
    EXPECT_EQ(bytesAt(file.fileName()), "Plate\r\n");
    EXPECT_EQ(bytesAt(run.runFolderOf(game) + QStringLiteral("/Armor.dat")), "Leather\r\n");
}

// A file deleted and made again in one run is the kind of file it was, whatever the umask; a
// file new to a folder shared with its group may be written by the group.
TEST(SaveBackups, AFileMadeAgainIsTheKindOfFileItWas) {
    struct Case {
        const char* name;
        const char* file;
        bool flag; // made again as an empty flag file, else saved with a line
    };
    const Case cases[] = {
        {"a flag file", "NoBoink.dat", true},
        {"the age file", "Age.dat", false},
    };
    const bool asRoot = ::geteuid() == 0;
    const mode_t savedMask = ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder game;
        TempFolder state;
        Backups run(runStart, state.path());
        const DataFolder folder(game.path(), run);
        game.write(c.file, " 18\r\n");
        const QByteArray path = QFile::encodeName(game.pathOf(c.file));
        ASSERT_EQ(::chmod(path.constData(), 0664), 0);
        if (asRoot) {
            ASSERT_EQ(::chown(path.constData(), 64101, 64102), 0);
        }
        ASSERT_FALSE(folder.remove(c.file));
        if (c.flag) {
            ASSERT_FALSE(folder.createFlag(c.file));
        } else {
            LineWriter writer;
            ASSERT_FALSE(writer.open(folder.pathOf(c.file), run));
            writer.writeLine(" 21");
            ASSERT_FALSE(writer.close());
        }
        struct stat made {};
        ASSERT_EQ(::stat(path.constData(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, 0664u);
        if (asRoot) {
            EXPECT_EQ(made.st_uid, 64101u);
            EXPECT_EQ(made.st_gid, 64102u);
        }
    }
    TempFolder shared;
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 0775), 0);
    ASSERT_FALSE(DataFolder(shared.path(), runBackups()).createFlag("Auto.dat"));
    struct stat fresh {};
    ASSERT_EQ(::stat(QFile::encodeName(shared.pathOf("Auto.dat")).constData(), &fresh), 0);
    EXPECT_EQ(fresh.st_mode & 07777, 0664u);
    ::umask(savedMask);
}

// What a window remembers of a file tells every kind of change another program can make.
TEST(FileFingerprint, EveryChangeShows) {
    struct Case {
        const char* name;
        std::function<void(const TempFolder&)> change;
        bool changed;
    };
    const auto path = [](const TempFolder& f) { return QFile::encodeName(f.pathOf("Armor.dat")); };
    // The same time as before, to the nanosecond, so only the bytes or the inode tell.
    const auto keepTime = [&](const TempFolder& f, const struct stat& old) {
        const struct timespec times[2] = {old.st_atim, old.st_mtim};
        ::utimensat(AT_FDCWD, path(f).constData(), times, 0);
    };
    const Case cases[] = {
        {"nothing", [](const TempFolder&) {}, false},
        {"read only", [&](const TempFolder& f) { (void)f.read("Armor.dat"); }, false},
        {"same size, other bytes, same time",
         [&](const TempFolder& f) {
             struct stat old {};
             ::stat(path(f).constData(), &old);
             f.write("Armor.dat", "Leathex\r\n");
             keepTime(f, old);
         },
         true},
        {"same bytes, newer time",
         [&](const TempFolder& f) {
             const struct timespec times[2] = {{0, UTIME_OMIT}, {1000, 1}};
             ::utimensat(AT_FDCWD, path(f).constData(), times, 0);
         },
         true},
        {"same bytes, time changed in its nanoseconds only",
         [&](const TempFolder& f) {
             struct stat old {};
             ::stat(path(f).constData(), &old);
             struct timespec times[2] = {{0, UTIME_OMIT}, old.st_mtim};
             times[1].tv_nsec = old.st_mtim.tv_nsec == 1 ? 2 : 1;
             ::utimensat(AT_FDCWD, path(f).constData(), times, 0);
             struct stat now {};
             ::stat(path(f).constData(), &now);
             EXPECT_EQ(now.st_mtim.tv_sec, old.st_mtim.tv_sec);
             EXPECT_EQ(now.st_mtim.tv_nsec, times[1].tv_nsec)
                 << "the file system keeps no nanoseconds";
         },
         true},
        {"same bytes and time, another file renamed into place",
         [&](const TempFolder& f) {
             struct stat old {};
             ::stat(path(f).constData(), &old);
             f.write("new", "Leather\r\n");
             const struct timespec times[2] = {old.st_atim, old.st_mtim};
             ::utimensat(AT_FDCWD, QFile::encodeName(f.pathOf("new")).constData(), times, 0);
             ::rename(QFile::encodeName(f.pathOf("new")).constData(), path(f).constData());
         },
         true},
        {"deleted", [&](const TempFolder& f) { ::unlink(path(f).constData()); }, true},
        {"replaced by a link to a copy",
         [&](const TempFolder& f) {
             f.write("copy", "Leather\r\n");
             ::unlink(path(f).constData());
             EXPECT_EQ(
                 ::symlink(QFile::encodeName(f.pathOf("copy")).constData(), path(f).constData()),
                 0);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        folder.write("Armor.dat", "Leather\r\n");
        const FileFingerprint before = FileFingerprint::of(folder.pathOf("Armor.dat"));
        ASSERT_TRUE(before.exists);
        c.change(folder);
        EXPECT_EQ(FileFingerprint::of(folder.pathOf("Armor.dat")) != before, c.changed);
    }
    TempFolder empty;
    EXPECT_EQ(FileFingerprint::of(empty.pathOf("Armor.dat")), FileFingerprint());
    EXPECT_FALSE(FileFingerprint::of(empty.path()).exists) << "a folder is no file";
}

} // namespace
