/*
 * Tests for saving game files. It checks the decision table `chooseSaveWay` uses to pick between
 * writing a new file and renaming it over the old one, or writing in place, and the rule
 * `linkRefusal` applies to symbolic links. It then checks the same rules on real files through
 * `LineWriter`. With `SaveFile` used directly in the order open, write in pieces, finish, replace,
 * forget, it checks that the file ends with exactly the new bytes and the backup with the old
 * ones. It also checks that a save which changes nothing, or whose old file changes under it,
 * leaves nothing behind.
 */
#include "store/Backups.h"
#include "store/LineWriter.h"
#include "store/SaveChoice.h"
#include "store/SaveFile.h"
#include "tests/support/TempFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// One row of the decision table: the facts about the file and folder, the way expected for them,
// and a piece of text the single reason must contain.
struct WayCase {
    const char* name;
    SaveFacts facts;
    SaveWay way;
    const char* reason; // a part of the reasons given, nullptr when none
};

// Google Test calls this to print a parameter in failure messages, so a failing row shows its name
// instead of raw bytes.
void PrintTo(const WayCase& c, std::ostream* out) {
    *out << c.name;
}

class SaveWays : public testing::TestWithParam<WayCase> {};

// exists, hardLinked, temporaryMade, ownerKept, modeKept, attributesKept, flagsKept
const WayCase wayCases[] = {
    {"NewFile", {false, false, false, false, false, false, false}, SaveWay::Rename, nullptr},
    {"EverythingKept", {true, false, true, true, true, true, true}, SaveWay::Rename, nullptr},
    {"HardLinked", {true, true, true, true, true, true, true}, SaveWay::InPlace, "hard links"},
    {"FolderTakesNoNewFile",
     {true, false, false, false, false, false, false},
     SaveWay::InPlace,
     "takes no new file"},
    {"OwnerNotKept", {true, false, true, false, true, true, true}, SaveWay::InPlace, "owner"},
    {"ModeNotKept",
     {true, false, true, true, false, true, true},
     SaveWay::InPlace,
     "permission bits"},
    {"AccessListNotKept",
     {true, false, true, true, true, false, true},
     SaveWay::InPlace,
     "access list"},
    {"FlagsNotKept",
     {true, false, true, true, true, true, false},
     SaveWay::InPlace,
     "file attributes"},
};

// Rename is expected only for a new file, or when the new file keeps every fact of the old one;
// any one missing fact gives in place with exactly one reason.
TEST_P(SaveWays, RenameOnlyWhenTheNewFileCarriesEverything) {
    const SaveChoice choice = chooseSaveWay(GetParam().facts);
    EXPECT_EQ(choice.way, GetParam().way);
    if (!GetParam().reason) {
        EXPECT_TRUE(choice.reasons.empty());
        return;
    }
    // This is an assert and not an expect, because `front()` on an empty list below would be
    // undefined.
    ASSERT_EQ(choice.reasons.size(), 1u);
    EXPECT_NE(choice.reasons.front().find(GetParam().reason), std::string::npos)
        << choice.reasons.front();
}

// The name generator turns each row's name into the test name, which is why the names hold no
// blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Facts, SaveWays, testing::ValuesIn(wayCases),
                         [](const testing::TestParamInfo<WayCase>& info) {
                             return std::string(info.param.name);
                         });

// A refusal comes for a dangling link, for a target outside the folder, or for root following a
// link it does not own to a file the link's owner does not own. The row "root's own link" shows
// that root may follow its own link whatever the target's owner.
TEST(LinkRule, FollowsOnlyInsideTheFolderAndRootOnlyToTheLinkOwnersFiles) {
    struct Case {
        const char* name;
        LinkFacts facts; // dangling, inside, asRoot, linkOwnedByOperator, targetOwnedByLinkOwner
        const char* refusal;
    };
    const Case cases[] = {
        {"inside, same owner, user", {false, true, false, true, true}, nullptr},
        {"inside, other owner, user", {false, true, false, false, false}, nullptr},
        {"inside, same owner, root", {false, true, true, false, true}, nullptr},
        {"inside, other owner, root's own link", {false, true, true, true, false}, nullptr},
        {"inside, other owner, root", {false, true, true, false, false}, "another user"},
        {"outside, same owner, user", {false, false, false, true, true}, "outside"},
        {"outside, same owner, root", {false, false, true, false, true}, "outside"},
        {"dangling, user", {true, false, false, true, false}, "does not exist"},
        {"dangling, root", {true, false, true, false, false}, "does not exist"},
    };
    // Each row is checked on its own so one failing row still reports the others under its trace
    // name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> refusal = linkRefusal(c.facts);
        if (!c.refusal) {
            // The streamed `*refusal` is evaluated only when the expectation fails, that is, only
            // when a refusal is present.
            EXPECT_FALSE(refusal) << *refusal;
            continue;
        }
        // This is an assert, so the dereference on the next line only happens when a refusal is
        // present.
        ASSERT_TRUE(refusal);
        EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
    }
}

// A fixed run start given to every `Backups` in these tests, so no test depends on the clock.
const QDateTime runStart = QDateTime(QDate(2026, 12, 13), QTime(18, 5, 3, 120), Qt::UTC);

// Opens, writes one line and closes, returning the first failure. A `FileStatus` that tests true
// is a failure. The tests expect `"new"` to reach the file as `"new\r\n"`.
FileStatus saveLine(const QString& path, Backups& backups, const std::string& line) {
    LineWriter writer;
    if (FileStatus failed = writer.open(path, backups))
        return failed;
    writer.writeLine(line);
    return writer.close();
}

// Converts a path to the local 8-bit encoding the POSIX calls below take.
QByteArray bytes(const QString& path) {
    return QFile::encodeName(path);
}

// The same rule on real files: a link is saved through, or the save is refused naming the
// link's target and nothing anywhere changes.
TEST(LinkRule, SavesThroughAllowedLinksAndRefusesTheRest) {
    struct Case {
        const char* name;
        const char* target; // relative to the root: game/... is inside the game folder
        bool targetExists;
        bool linkOfAnotherUser; // root runs the save; the link and the target are the game's
        bool targetOfAnotherUser;
        bool followed;
    };
    const Case cases[] = {
        {"a file inside the folder", "game/data/armor.real", true, false, false, true},
        {"a file outside the folder", "elsewhere/armor.real", true, false, false, false},
        {"a file in a folder whose name begins as the game folder's", "game2/armor.real", true,
         false, false, false},
        {"a dangling link", "elsewhere/nologin", false, false, false, false},
        {"the game user's link to its own file", "game/data/armor.real", true, true, true, true},
        {"the game user's link to root's file", "game/data/armor.real", true, true, false, false},
    };
    // The owner given away to files in the root-only rows.
    constexpr uid_t gameUser = 64101;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that give files to another user are skipped unless the test runs as root, because
        // `chown` and `lchown` would fail.
        if ((c.linkOfAnotherUser || c.targetOfAnotherUser) && ::geteuid() != 0)
            continue; // giving files away needs root
        // Every row gets fresh folders so no file from a previous row changes the result.
        TempFolder root;
        Backups backups(runStart, root.pathOf("state"));
        ASSERT_TRUE(QDir().mkpath(root.pathOf("game/data")));
        ASSERT_TRUE(QDir().mkpath(root.pathOf("elsewhere")));
        const QString target = root.pathOf(c.target);
        // Creates the target's own folder as well, for example `game2` in the row that checks
        // whole-name matching of the game folder.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        if (c.targetExists)
            root.write(c.target, "old\r\n");
        if (c.targetOfAnotherUser) {
            ASSERT_EQ(::chown(bytes(target).constData(), gameUser, gameUser), 0);
        }
        // The link always has the same name inside the game folder; only its target differs
        // between rows.
        const QString link = root.pathOf("game/Armor.dat");
        ASSERT_EQ(::symlink(bytes(target).constData(), bytes(link).constData()), 0);
        if (c.linkOfAnotherUser) {
            // `lchown` changes the owner of the link itself, not of the file it points to.
            ASSERT_EQ(::lchown(bytes(link).constData(), gameUser, gameUser), 0);
        }

        const FileStatus failed = saveLine(link, backups, "new");
        // The link must still be a link whether the save went through it or was refused.
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (c.followed) {
            EXPECT_FALSE(failed) << failed->text();
            EXPECT_EQ(root.read(c.target), "new\r\n");
            continue;
        }
        ASSERT_TRUE(failed);
        // A refusal names the link's file name and carries the full target path in its reason.
        EXPECT_EQ(failed->fileName, "Armor.dat");
        EXPECT_NE(failed->reason.find(bytes(target).toStdString()), std::string::npos)
            << failed->reason;
        // A refused save leaves the target as it was, and absent when it never existed.
        EXPECT_EQ(root.read(c.target),
                  c.targetExists ? std::optional<std::string>("old\r\n") : std::nullopt);
        // Only the link and the data folder remain in the game folder: no temporary file and no
        // backup were left beside them.
        EXPECT_EQ(
            QDir(root.pathOf("game"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            (QStringList{QStringLiteral("Armor.dat"), QStringLiteral("data")}));
    }
}

// Runs a tool that sets attributes, with a time limit; true when it worked.
bool run(const QString& program, const QStringList& arguments) {
    // The tool is run under `timeout` for 30 seconds, and Qt waits 40 seconds so the limit ends it
    // first. A crash, a nonzero exit or a missing tool all give false.
    QProcess process;
    process.start(QStringLiteral("timeout"),
                  QStringList{QStringLiteral("30"), program} + arguments);
    return process.waitForFinished(40000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Reads one extended attribute of the file. A missing attribute, an error or a value longer than
// 4096 bytes gives an empty string.
std::string attribute(const QString& path, const char* name) {
    char value[4096];
    const ssize_t length = ::getxattr(bytes(path).constData(), name, value, sizeof value);
    return length < 0 ? std::string() : std::string(value, std::size_t(length));
}

// Only the no-dump and no-atime bits are returned, so other flags the file system sets by itself
// do not enter the comparison. A file that cannot be opened gives 0.
int flags(const QString& path) {
    const int fd = ::open(bytes(path).constData(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (fd >= 0) {
        ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
        ::close(fd);
    }
    return flags & (FS_NODUMP_FL | FS_NOATIME_FL);
}

// An access list, an extended attribute or a chattr flag is still there after a save, with
// the new bytes, on a new file: one the new file could carry is no reason to write in place.
TEST(SaveKeeps, AccessListsAttributesAndFlags) {
    // A row names the tool that sets something on the file and the reader that shows whether it is
    // set.
    struct Case {
        const char* name;
        const char* program;
        QStringList arguments; // the file's path is added last
        std::function<std::string(const QString&)> read;
    };
    const Case cases[] = {
        {"an access list giving the game user write access",
         "setfacl",
         {QStringLiteral("-m"), QStringLiteral("u:64101:rw")},
         [](const QString& p) { return attribute(p, "system.posix_acl_access"); }},
        {"a user attribute",
         "setfattr",
         {QStringLiteral("-n"), QStringLiteral("user.kelvarn.origin"), QStringLiteral("-v"),
          QStringLiteral("game")},
         [](const QString& p) { return attribute(p, "user.kelvarn.origin"); }},
        {"the no-dump and no-atime flags",
         "chattr",
         {QStringLiteral("+d"), QStringLiteral("+A")},
         [](const QString& p) { return std::to_string(flags(p)); }},
    };
    // Collects the names of the tools whose setting this file system did not take.
    std::string skipped;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder game;
        TempFolder state;
        Backups backups(runStart, state.path());
        game.write("Armor.dat", "old\r\n");
        const QString path = game.pathOf("Armor.dat");
        const std::string before = c.read(path);
        // A row is skipped when the tool fails or the reading is unchanged afterwards, since then
        // there is nothing to check.
        if (!run(QString::fromLatin1(c.program), c.arguments + QStringList{path}) ||
            c.read(path) == before) {
            skipped += std::string(" ") + c.program;
            continue;
        }
        const std::string set = c.read(path);
        struct stat old {};
        // The old inode number, to show below that a new file took the old one's place.
        ASSERT_EQ(::stat(bytes(path).constData(), &old), 0);
        ASSERT_FALSE(saveLine(path, backups, "new"));
        EXPECT_EQ(game.read("Armor.dat"), "new\r\n");
        EXPECT_EQ(c.read(path), set);
        struct stat now {};
        ASSERT_EQ(::stat(bytes(path).constData(), &now), 0);
        // A different inode means a new file was renamed over the old one, so the new file carried
        // the setting itself.
        EXPECT_NE(now.st_ino, old.st_ino) << "written in place";
        EXPECT_EQ(game.entries(), QStringList{QStringLiteral("Armor.dat")});
    }
    // The skip comes after every row has run, so the rows that could be set are still checked.
    if (!skipped.empty())
        GTEST_SKIP() << "this file system under the temporary folder took nothing from" << skipped;
}

// A save that would change no byte opens nothing for writing, creates nothing and keeps no
// backup: the folder's time and an inotify watch on it prove it.
TEST(SaveKeeps, ASaveThatChangesNoByteOpensNothingForWriting) {
    TempFolder game;
    TempFolder state;
    Backups backups(runStart, state.path());
    // The file already holds exactly the bytes the save will write, since the line is ended with
    // CR LF.
    game.write("Age.dat", " 18\r\n");
    struct stat before {};
    ASSERT_EQ(::stat(bytes(game.path()).constData(), &before), 0);
    // A non-blocking inotify descriptor makes the read below fail at once when no event is queued,
    // instead of waiting.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, bytes(game.path()).constData(),
                                  IN_CREATE | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_MOVED_TO |
                                      IN_MOVED_FROM | IN_DELETE),
              0);

    ASSERT_FALSE(saveLine(game.pathOf("Age.dat"), backups, " 18"));

    char events[4096];
    // A negative result means no event was queued: nothing in the folder was created, written,
    // renamed or deleted.
    const ssize_t got = ::read(watch, events, sizeof events);
    EXPECT_LT(got, 0) << "the save made " << got << " bytes of inotify events";
    ::close(watch);
    struct stat after {};
    ASSERT_EQ(::stat(bytes(game.path()).constData(), &after), 0);
    // Creating or renaming an entry would change the folder's modification time, so an unchanged
    // time shows none happened.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // No folder for this run was created among the backups.
    EXPECT_FALSE(QFileInfo::exists(backups.runFolderOf(game.path())));
}

// The new bytes are compared with the old file's as they come and go to the new file a piece
// at a time; whatever the pieces and wherever the first difference lies, the file ends up
// with exactly the new bytes and the backup with exactly the old ones, in a new file beside
// the old one and in place alike. A save that changes no byte leaves no trace.
struct StreamCase {
    // A row of the streaming test: how the new bytes are made from the old, and how many bytes
    // each write hands over.
    const char* name;
    std::function<std::string(const std::string&)> fresh; // the new bytes, from the old
    std::size_t piece;
};

// Makes a byte pattern whose 256-byte blocks differ: byte 0 is 0, byte 1 is 7, and byte 256 is
// (1792 + 1) % 256 = 1. A comparison that slips by a block would therefore see a difference.
std::string everyByteOver(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<char>((k * 7 + k / 256) % 256);
    return bytes;
}

// Bitwise NOT changes every bit, so the byte at the given place always differs from the old one.
std::string flipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(~bytes[at]);
    return bytes;
}

TEST(SaveStream, TheFileTakesExactlyTheNewBytesWhereverTheyFirstDiffer) {
    // 300,000 bytes of old content. The rows vary where the first difference lies and how the
    // writes split the data.
    const std::string old = everyByteOver(300 * 1000);
    const StreamCase cases[] = {
        {"the same, in one piece", [](const std::string& o) { return o; }, 1 << 20},
        {"the same, in small pieces", [](const std::string& o) { return o; }, 999},
        {"ends early", [](const std::string& o) { return o.substr(0, 200 * 1000); }, 64 * 1024},
        {"goes on", [](const std::string& o) { return o + "more"; }, 64 * 1024},
        {"one more byte only at the end", [](const std::string& o) { return o + "x"; }, 4096},
        {"one byte less at the end", [](const std::string& o) { return o.substr(0, o.size() - 1); },
         4096},
        {"differs in the first byte", [](const std::string& o) { return flipped(o, 0); }, 4096},
        {"differs after several pieces",
         [](const std::string& o) { return flipped(o, 250 * 1000); }, 64 * 1024},
        {"differs in the last byte", [](const std::string& o) { return flipped(o, o.size() - 1); },
         10 * 1000},
        {"empty", [](const std::string&) { return std::string(); }, 1},
    };
    // Every row is run twice, once saving to a new file and once in place.
    for (const bool inPlace : {false, true})
        for (const StreamCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inPlace ? ", in place" : ", new file"));
            TempFolder game;
            TempFolder other;
            TempFolder state;
            Backups backups(runStart, state.path());
            game.write("Monster Names.dat", old);
            // A second name for the file makes the save write over it in place.
            if (inPlace) {
                // The second name lives in another folder, so it stays out of the game folder's
                // entry list below.
                ASSERT_EQ(::link(bytes(game.pathOf("Monster Names.dat")).constData(),
                                 bytes(other.pathOf("link")).constData()),
                          0);
            }
            struct stat before {};
            ASSERT_EQ(::stat(bytes(game.pathOf("Monster Names.dat")).constData(), &before), 0);
            const std::string fresh = c.fresh(old);

            SaveFile save(backups);
            ASSERT_FALSE(save.open(game.pathOf("Monster Names.dat")));
            // The last piece is the remainder. At 65,536 bytes per piece, 300,000 bytes go as four
            // full pieces and one of 37,856. The empty row writes nothing at all.
            for (std::size_t at = 0; at < fresh.size(); at += c.piece)
                ASSERT_FALSE(save.write(fresh.data() + at, std::min(c.piece, fresh.size() - at)));
            // The calls must come in this order: finish ends the comparison and writing, replace
            // puts the result in place, and forget drops the save's hold on it.
            ASSERT_FALSE(save.finish());
            ASSERT_FALSE(save.replace());
            save.forget();

            EXPECT_EQ(game.read("Monster Names.dat"), fresh);
            EXPECT_EQ(game.entries(), QStringList{QStringLiteral("Monster Names.dat")});
            // An empty path here means no backup was kept.
            const QString backup = backups.newestOf(game.path(), "Monster Names.dat");
            if (fresh == old) {
                EXPECT_FALSE(save.changes());
                EXPECT_TRUE(backup.isEmpty());
                struct stat after {};
                ASSERT_EQ(::stat(bytes(game.pathOf("Monster Names.dat")).constData(), &after), 0);
                // An unchanged inode and modification time show the file was neither replaced nor
                // written.
                EXPECT_EQ(after.st_ino, before.st_ino);
                EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
                continue;
            }
            EXPECT_TRUE(save.changes());
            // The hard link made above is what makes the save choose in place.
            EXPECT_EQ(save.writesInPlace(), inPlace);
            QFile kept(backup);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << backup.toStdString();
            EXPECT_TRUE(kept.readAll().toStdString() == old) << "the backup holds the old bytes";
            if (inPlace) {
                // In place the same inode is written, so the other name sees the new bytes too.
                EXPECT_EQ(other.read("link"), fresh);
            }
        }
}

// Another program that writes over the old file while the save still compares with it: the
// bytes already found the same are no longer the file's, so the save stops and says why,
// and leaves the other program's bytes and nothing beside them.
TEST(SaveStream, AnOldFileChangedUnderTheComparisonStopsTheSave) {
    // In both ways the save must stop once the old file changes under it.
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "new file");
        TempFolder game;
        TempFolder other;
        TempFolder state;
        Backups backups(runStart, state.path());
        const std::string old = everyByteOver(200 * 1000);
        game.write("Armor.dat", old);
        if (inPlace) {
            ASSERT_EQ(::link(bytes(game.pathOf("Armor.dat")).constData(),
                             bytes(other.pathOf("link")).constData()),
                      0);
        }

        // Declared outside the block so it outlives the save, which ends with the block.
        std::string changed;
        {
            // The save's lifetime ends at the closing brace, so the checks after the block see
            // what it leaves behind once destroyed.
            SaveFile save(backups);
            ASSERT_FALSE(save.open(game.pathOf("Armor.dat")));
            // The first 100,000 bytes are the same as the old file's, so the save has found them
            // unchanged so far.
            ASSERT_FALSE(save.write(old.data(), 100 * 1000));
            const int writer = ::open(bytes(game.pathOf("Armor.dat")).constData(), O_WRONLY);
            ASSERT_GE(writer, 0);
            // Four bytes at offset 50, inside the part already found to be the same, are changed
            // by another writer.
            ASSERT_EQ(::pwrite(writer, "game", 4, 50), 4);
            ::close(writer);
            changed = game.read("Armor.dat").value();
            // The rest differs in its first byte, so the save now has a difference to write while
            // the part it matched is no longer the file's.
            const std::string rest = flipped(old.substr(100 * 1000), 0);
            const FileStatus failed = save.write(rest.data(), rest.size());

            ASSERT_TRUE(failed);
            EXPECT_NE(failed->reason.find("another program changed it meanwhile"),
                      std::string::npos)
                << failed->text();
            // Once a write has failed, finish keeps reporting failure.
            EXPECT_TRUE(save.finish()) << "the failure holds to the end";
        }
        // The other program's bytes remain, with no temporary file beside them and no backup.
        EXPECT_EQ(game.read("Armor.dat"), changed);
        EXPECT_EQ(game.entries(), QStringList{QStringLiteral("Armor.dat")});
        EXPECT_TRUE(backups.newestOf(game.path(), "Armor.dat").isEmpty());
    }
}

} // namespace
