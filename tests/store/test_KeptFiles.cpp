// The backups of a game folder as a history lists them: runs newest first, a run's files by
// name, and a file kept again within its run ("Armor.dat.2") as a later version of that file.
#include "store/Backups.h"
#include "store/KeptFiles.h"
#include "tests/support/TempFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char* const early = "2026-12-14T01-00-00.000Z";
const char* const late = "2026-12-14T03-00-00.000Z";

struct ListingCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> laid; // run, file name in the run folder
    // "run file version", in the order listed
    std::vector<std::string> listed;
};

void PrintTo(const ListingCase& c, std::ostream* out) {
    *out << c.name;
}

const ListingCase listingCases[] = {
    {"NoBackups", {}, {}},
    {"RunsNewestFirstFilesByName",
     {{early, "Armor.dat"}, {late, "Weapon.dat"}, {late, "Age.dat"}},
     {"late Age.dat 1", "late Weapon.dat 1", "early Armor.dat 1"}},
    {"LaterBackupsInARunAreVersionsNewestFirst",
     {{late, "Armor.dat"}, {late, "Armor.dat.2"}, {late, "Armor.dat.3"}, {late, "Age.dat"}},
     {"late Age.dat 1", "late Armor.dat 3", "late Armor.dat 2", "late Armor.dat 1"}},
    {"VersionsCountAsNumbers",
     {{late, "Armor.dat"}, {late, "Armor.dat.9"}, {late, "Armor.dat.10"}},
     {"late Armor.dat 10", "late Armor.dat 9", "late Armor.dat 1"}},
    {"VersionsStayInTheirRun",
     {{early, "Armor.dat"}, {early, "Armor.dat.2"}, {late, "Armor.dat"}},
     {"late Armor.dat 1", "early Armor.dat 2", "early Armor.dat 1"}},
    // Without its first version a numbered name is a file of its own, and so are numbers
    // the backups never give a later version.
    {"NumberedNamesThatAreNoVersions",
     {{late, "Dungeon.2"}, {late, "Armor.dat"}, {late, "Armor.dat.1"}, {late, "Armor.dat.02"}},
     {"late Armor.dat 1", "late Armor.dat.02 1", "late Armor.dat.1 1", "late Dungeon.2 1"}},
};

class KeptFileListing : public testing::TestWithParam<ListingCase> {};

TEST_P(KeptFileListing, ListsRunsFilesAndVersions) {
    const TempFolder state;
    const TempFolder game;
    const TempFolder otherGame;
    const Backups backups(QDateTime::currentDateTimeUtc(), state.path());
    const QDir root(backups.folderOf(game.path()));
    for (const auto& [run, file] : GetParam().laid) {
        ASSERT_TRUE(QDir().mkpath(root.filePath(QLatin1String(run))));
        QFile kept(root.filePath(QLatin1String(run)) + QLatin1Char('/') + QLatin1String(file));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write(file); // the size tells the files apart
    }
    // Another game folder's backups are not this one's.
    const QDir other(backups.folderOf(otherGame.path()));
    ASSERT_TRUE(QDir().mkpath(other.filePath(QLatin1String(late))));
    QFile foreign(other.filePath(QLatin1String(late)) + QStringLiteral("/Level.dat"));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));

    std::vector<std::string> listed;
    for (const KeptFile& kept : keptFilesOf(backups, game.path())) {
        const std::string run = kept.run == QLatin1String(early)  ? "early"
                                : kept.run == QLatin1String(late) ? "late"
                                                                  : kept.run.toStdString();
        listed.push_back(std::string(run)
                             .append(1, ' ')
                             .append(kept.file.toStdString())
                             .append(1, ' ')
                             .append(std::to_string(kept.version)));
        // The entry names the very file that holds that version.
        const std::string stored =
            kept.version == 1
                ? kept.file.toStdString()
                : kept.file.toStdString().append(1, '.').append(std::to_string(kept.version));
        EXPECT_EQ(QFileInfo(kept.path).fileName().toStdString(), stored);
        EXPECT_EQ(kept.size, static_cast<qint64>(stored.size()));
    }
    EXPECT_EQ(listed, GetParam().listed);
}

INSTANTIATE_TEST_SUITE_P(Backups, KeptFileListing, testing::ValuesIn(listingCases),
                         [](const testing::TestParamInfo<ListingCase>& info) {
                             return std::string(info.param.name);
                         });

// Which backup a history's user means: the newest of all, of one run, or a run's version,
// the file named under any case of its letters.
TEST(NewestKept, FindsTheBackupAsked) {
    const auto kept = [](const char* run, const char* file, int version) {
        return KeptFile{QLatin1String(run), QLatin1String(file), version, {}, 0};
    };
    const std::vector<KeptFile> listing = {
        kept(late, "Armor.dat", 1),  kept(early, "Age.dat", 1),   kept(early, "Armor.dat", 3),
        kept(early, "Armor.dat", 2), kept(early, "Armor.dat", 1),
    };
    const struct {
        const char* name;
        const char* file;
        const char* run;
        int version;
        std::optional<KeptFile> found;
    } cases[] = {
        {"newest of all", "armor.DAT", "", 0, listing[0]},
        {"newest of a run", "Armor.dat", early, 0, listing[2]},
        {"a run's version", "Armor.dat", early, 2, listing[3]},
        {"a run's first version", "Armor.dat", early, 1, listing[4]},
        {"a version the run did not keep", "Armor.dat", late, 2, std::nullopt},
        {"a file no run kept", "Weapon.dat", "", 0, std::nullopt},
        {"a run that kept no such file", "Age.dat", late, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(newestKept(listing, QLatin1String(c.file), QLatin1String(c.run), c.version),
                  c.found)
            << c.name;
}

// A backup is checked against the hash its run recorded when it was made; one its run
// recorded nothing for (kept before there were hashes) is taken as it is.
struct HashCase {
    const char* name;
    bool recorded;
    const char* now; // the backup's bytes when it is listed and read
    bool damaged;
};

void PrintTo(const HashCase& c, std::ostream* out) {
    *out << c.name;
}

class KeptFileHashes : public testing::TestWithParam<HashCase> {};

const HashCase hashCases[] = {
    {"WholeIsRead", true, "Leather\r\n", false},
    {"TruncatedIsDamaged", true, "Leat", true},
    {"EditedIsDamaged", true, "Lxather\r\n", true},
    {"EmptiedIsDamaged", true, "", true},
    {"UnrecordedIsReadAsItIs", false, "Lxather\r\n", false},
};

TEST_P(KeptFileHashes, ADamagedBackupIsShownAndRefused) {
    const HashCase c = GetParam();
    const TempFolder state;
    const TempFolder game;
    const Backups backups(QDateTime::currentDateTimeUtc(), state.path());
    const QString run = backups.folderOf(game.path()) + QLatin1Char('/') + QLatin1String(late);
    ASSERT_TRUE(QDir().mkpath(run));
    const auto write = [&](const QString& name, const std::string& bytes) {
        QFile file(run + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), qint64(bytes.size()));
    };
    write(QStringLiteral("Armor.dat"), c.now);
    if (c.recorded)
        write(QLatin1String(Backups::hashListName),
              Backups::hashLine(
                  QCryptographicHash::hash("Leather\r\n", QCryptographicHash::Blake2b_256),
                  "Armor.dat"));

    const std::vector<KeptFile> kept = keptFilesOf(backups, game.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].file, QStringLiteral("Armor.dat"));
    EXPECT_EQ(kept[0].damaged, c.damaged);
    std::string bytes;
    const FileStatus failed = readKept(kept[0], bytes);
    if (c.damaged) {
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->kind, FileError::Kind::Damaged);
        EXPECT_EQ(failed->path, QFile::encodeName(kept[0].path).toStdString());
        EXPECT_NE(failed->reason.find(failed->path), std::string::npos) << failed->reason;
    } else {
        ASSERT_FALSE(failed) << failed->text();
        EXPECT_EQ(bytes, c.now);
    }
}

INSTANTIATE_TEST_SUITE_P(Backups, KeptFileHashes, testing::ValuesIn(hashCases),
                         [](const testing::TestParamInfo<HashCase>& info) {
                             return std::string(info.param.name);
                         });

// A link among the runs or in a run is never a backup: the listing leaves it out and a read
// does not follow it, so a link to any file cannot bring that file into the game folder.
TEST(KeptFileLinks, AreNeitherListedNorRead) {
    const TempFolder state;
    const TempFolder game;
    const TempFolder elsewhere;
    elsewhere.write("Armor.dat", "secret\r\n");
    const Backups backups(QDateTime::currentDateTimeUtc(), state.path());
    const QString root = backups.folderOf(game.path());
    const QString run = root + QLatin1Char('/') + QLatin1String(late);
    ASSERT_TRUE(QDir().mkpath(run));
    const auto link = [](const QString& target, const QString& name) {
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()),
            0);
    };
    link(elsewhere.pathOf("Armor.dat"), run + QStringLiteral("/Armor.dat"));
    link(elsewhere.path(), root + QLatin1Char('/') + QLatin1String(early));
    QFile list(run + QLatin1Char('/') + QLatin1String(Backups::hashListName));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.close();

    EXPECT_TRUE(keptFilesOf(backups, game.path()).empty());
    for (const QString& path :
         {run + QStringLiteral("/Armor.dat"),
          root + QLatin1Char('/') + QLatin1String(early) + QStringLiteral("/Armor.dat")}) {
        SCOPED_TRACE(path.toStdString());
        std::string bytes;
        const FileStatus failed = readKept(KeptFile{QFileInfo(QFileInfo(path).path()).fileName(),
                                                    QStringLiteral("Armor.dat"), 1, path, 0},
                                           bytes);
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->kind, FileError::Kind::NotOrdinaryFile);
        EXPECT_TRUE(bytes.empty());
    }
}

} // namespace
