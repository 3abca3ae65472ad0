#include "store/Backups.h"
#include "store/LineWriter.h"
#include "store/SaveChoice.h"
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

struct WayCase {
    const char* name;
    SaveFacts facts;
    SaveWay way;
    const char* reason; // a part of the reasons given, nullptr when none
};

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

TEST_P(SaveWays, RenameOnlyWhenTheNewFileCarriesEverything) {
    const SaveChoice choice = chooseSaveWay(GetParam().facts);
    EXPECT_EQ(choice.way, GetParam().way);
    if (!GetParam().reason) {
        EXPECT_TRUE(choice.reasons.empty());
        return;
    }
    ASSERT_EQ(choice.reasons.size(), 1u);
    EXPECT_NE(choice.reasons.front().find(GetParam().reason), std::string::npos)
        << choice.reasons.front();
}

INSTANTIATE_TEST_SUITE_P(Facts, SaveWays, testing::ValuesIn(wayCases),
                         [](const testing::TestParamInfo<WayCase>& info) {
                             return std::string(info.param.name);
                         });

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> refusal = linkRefusal(c.facts);
        if (!c.refusal) {
            EXPECT_FALSE(refusal) << *refusal;
            continue;
        }
        ASSERT_TRUE(refusal);
        EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
    }
}

const QDateTime runStart = QDateTime(QDate(2026, 12, 13), QTime(18, 5, 3, 120), Qt::UTC);

FileStatus saveLine(const QString& path, Backups& backups, const std::string& line) {
    LineWriter writer;
    if (FileStatus failed = writer.open(path, backups))
        return failed;
    writer.writeLine(line);
    return writer.close();
}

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
        {"a dangling link", "elsewhere/nologin", false, false, false, false},
        {"the game user's link to its own file", "game/data/armor.real", true, true, true, true},
        {"the game user's link to root's file", "game/data/armor.real", true, true, false, false},
    };
    constexpr uid_t gameUser = 64101;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if ((c.linkOfAnotherUser || c.targetOfAnotherUser) && ::geteuid() != 0)
            continue; // giving files away needs root
        TempFolder root;
        Backups backups(runStart, root.pathOf("state"));
        ASSERT_TRUE(QDir().mkpath(root.pathOf("game/data")));
        ASSERT_TRUE(QDir().mkpath(root.pathOf("elsewhere")));
        const QString target = root.pathOf(c.target);
        if (c.targetExists)
            root.write(c.target, "old\r\n");
        if (c.targetOfAnotherUser) {
            ASSERT_EQ(::chown(bytes(target).constData(), gameUser, gameUser), 0);
        }
        const QString link = root.pathOf("game/Armor.dat");
        ASSERT_EQ(::symlink(bytes(target).constData(), bytes(link).constData()), 0);
        if (c.linkOfAnotherUser) {
            ASSERT_EQ(::lchown(bytes(link).constData(), gameUser, gameUser), 0);
        }

        const FileStatus failed = saveLine(link, backups, "new");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        if (c.followed) {
            EXPECT_FALSE(failed) << failed->text();
            EXPECT_EQ(root.read(c.target), "new\r\n");
            continue;
        }
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->fileName, "Armor.dat");
        EXPECT_NE(failed->reason.find(bytes(target).toStdString()), std::string::npos)
            << failed->reason;
        EXPECT_EQ(root.read(c.target),
                  c.targetExists ? std::optional<std::string>("old\r\n") : std::nullopt);
        EXPECT_EQ(
            QDir(root.pathOf("game"))
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
            (QStringList{QStringLiteral("Armor.dat"), QStringLiteral("data")}));
    }
}

// Runs a tool that sets attributes, with a time limit; true when it worked.
bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("timeout"),
                  QStringList{QStringLiteral("30"), program} + arguments);
    return process.waitForFinished(40000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

std::string attribute(const QString& path, const char* name) {
    char value[4096];
    const ssize_t length = ::getxattr(bytes(path).constData(), name, value, sizeof value);
    return length < 0 ? std::string() : std::string(value, std::size_t(length));
}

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
// the new bytes, whichever way the save went.
TEST(SaveKeeps, AccessListsAttributesAndFlags) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder game;
        TempFolder state;
        Backups backups(runStart, state.path());
        game.write("Armor.dat", "old\r\n");
        const QString path = game.pathOf("Armor.dat");
        const std::string before = c.read(path);
        if (!run(QString::fromLatin1(c.program), c.arguments + QStringList{path}) ||
            c.read(path) == before) {
            ADD_FAILURE() << c.program << " set nothing on this file system";
            continue;
        }
        const std::string set = c.read(path);
        ASSERT_FALSE(saveLine(path, backups, "new"));
        EXPECT_EQ(game.read("Armor.dat"), "new\r\n");
        EXPECT_EQ(c.read(path), set);
        EXPECT_EQ(game.entries(), QStringList{QStringLiteral("Armor.dat")});
    }
}

// A save that would change no byte opens nothing for writing, creates nothing and keeps no
// backup: the folder's time and an inotify watch on it prove it.
TEST(SaveKeeps, ASaveThatChangesNoByteOpensNothingForWriting) {
    TempFolder game;
    TempFolder state;
    Backups backups(runStart, state.path());
    game.write("Age.dat", " 18\r\n");
    struct stat before {};
    ASSERT_EQ(::stat(bytes(game.path()).constData(), &before), 0);
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, bytes(game.path()).constData(),
                                  IN_CREATE | IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_MOVED_TO |
                                      IN_MOVED_FROM | IN_DELETE),
              0);

    ASSERT_FALSE(saveLine(game.pathOf("Age.dat"), backups, " 18"));

    char events[4096];
    const ssize_t got = ::read(watch, events, sizeof events);
    EXPECT_LT(got, 0) << "the save made " << got << " bytes of inotify events";
    ::close(watch);
    struct stat after {};
    ASSERT_EQ(::stat(bytes(game.path()).constData(), &after), 0);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_FALSE(QFileInfo::exists(backups.runFolderOf(game.path())));
}

} // namespace
