/*
 * Tests the folder helpers from FolderPath.h. checkFolder turns a path given as bytes into the
 * canonical folder or a problem text that begins with the path. The file also covers
 * programFolder, currentFolder, printablePath, which escapes bytes that are not UTF-8, and
 * folderOfPath with nameOfPath. The CheckFolder fixture builds a tree for each test: a game folder
 * with a sub folder, a plain file, links to both, and a folder whose name is not UTF-8.
 */
#include "store/FolderPath.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Paths go to checkFolder as bytes, in the local encoding Qt uses for file names.
QByteArray bytesOf(const QString& path) {
    return QFile::encodeName(path);
}

struct FolderCase {
    const char* name;
    QByteArray under; // the path below the test's folder, as bytes ("" for the folder)
    bool usable;
    const char* problem; // a part of the problem's text when it is not usable
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << c.name;
}

class CheckFolder : public testing::TestWithParam<FolderCase> {
protected:
    // Every usable case must lead to game itself, whether plainly, with a trailing slash, with a
    // .. step out of sub, or through the link.
    CheckFolder() {
        QDir(folder.path()).mkpath(QStringLiteral("game/sub"));
        folder.write("plain.txt", "not a folder");
        const QByteArray base = bytesOf(folder.path());
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a
        // constructor.
        EXPECT_EQ(::symlink((base + "/game").constData(), (base + "/link").constData()), 0);
        EXPECT_EQ(::symlink((base + "/plain.txt").constData(), (base + "/linkToFile").constData()),
                  0);
        // The name is the only thing that makes this folder unusable; 0755 leaves it readable.
        EXPECT_EQ(::mkdir((base + "/odd\xff").constData(), 0755), 0);
    }
    TempFolder folder;
};

TEST_P(CheckFolder, GivesTheCanonicalFolderOrSaysWhyNot) {
    const FolderCase& c = GetParam();
    // The base is made canonical first, so the expected folder still matches when the temporary
    // folder lies behind a link.
    const QByteArray base = bytesOf(QFileInfo(folder.path()).canonicalFilePath());
    const FolderCheck check = checkFolder(base + c.under);
    EXPECT_EQ(check.usable(), c.usable) << check.problem.toStdString();
    if (c.usable) {
        EXPECT_EQ(check.folder, QFile::decodeName(base) + QStringLiteral("/game"));
        EXPECT_TRUE(check.problem.isEmpty());
    } else {
        EXPECT_TRUE(check.folder.isEmpty());
        EXPECT_TRUE(check.problem.contains(QLatin1String(c.problem)))
            << check.problem.toStdString();
        // The operator is told which folder: its path starts the message.
        EXPECT_TRUE(check.problem.startsWith(QFile::decodeName(base)))
            << check.problem.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, CheckFolder,
    testing::Values(FolderCase{"folder", "/game", true, ""},
                    FolderCase{"trailingSlash", "/game/", true, ""},
                    FolderCase{"dotDot", "/game/sub/..", true, ""},
                    FolderCase{"linkToFolder", "/link", true, ""},
                    FolderCase{"missing", "/nowhere", false, "no such folder"},
                    FolderCase{"file", "/plain.txt", false, "is not a folder"},
                    FolderCase{"linkToFile", "/linkToFile", false, "is not a folder"},
                    FolderCase{"notUtf8", "/odd\xff", false, "not UTF-8"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(CheckFolder, RefusesAnEmptyPathAndAFolderThatCannotBeRead) {
    EXPECT_FALSE(checkFolder(QByteArray()).usable());

    // A process running as root reads a folder with no permission bits, so the refusal cannot be
    // shown then.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    TempFolder folder;
    const QByteArray locked = bytesOf(folder.path()) + "/locked";
    ASSERT_EQ(::mkdir(locked.constData(), 0), 0);
    // The mode is given back afterwards so the temporary folder can be deleted.
    const FolderCheck check = checkFolder(locked);
    EXPECT_FALSE(check.usable());
    EXPECT_TRUE(check.problem.contains(QLatin1String("cannot be read")))
        << check.problem.toStdString();
    ::chmod(locked.constData(), 0700);
}

TEST(ProgramFolder, IsTheProgramFilesFolderWhateverTheCurrentFolder) {
    TempFolder elsewhere;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    const FolderCheck check = programFolder();
    // Restored before any assertion can end the test, so a failure does not leave later tests in
    // the temporary folder.
    QDir::setCurrent(previous);
    ASSERT_TRUE(check.usable()) << check.problem.toStdString();
    EXPECT_EQ(check.folder, QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
}

TEST(CurrentFolder, IsTheCanonicalCurrentFolder) {
    TempFolder here;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(here.path()));
    const FolderCheck check = currentFolder();
    QDir::setCurrent(previous);
    EXPECT_EQ(check.folder, QFileInfo(here.path()).canonicalFilePath());
}

TEST(PrintablePath, KeepsUtf8AndShowsOtherBytesByNumber) {
    // Valid UTF-8 is decoded. Each byte that does not form a sequence, including a lead byte cut
    // off at the end, is written as backslash, x and two lower-case hex digits.
    const struct {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"/srv/bbs", QStringLiteral("/srv/bbs")},
        {"/srv/caf\xc3\xa9", QStringLiteral("/srv/caf\u00e9")},
        {"/srv/g\xff", QStringLiteral("/srv/g\\xff")},
        {"/srv/caf\xe9/x", QStringLiteral("/srv/caf\\xe9/x")}, // a Latin-1 e acute
        {"/a\xc3", QStringLiteral("/a\\xc3")},                 // cut in the middle
        {"\x80\x80", QStringLiteral("\\x80\\x80")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printablePath(c.bytes), c.shown) << c.bytes.toStdString();
}

} // namespace

// A bare name gives '.' as its folder, a file at the root gives '/', and a trailing slash gives an
// empty name and a folder without the slash.
TEST(PathParts, SplitAPathIntoItsFolderAndItsName) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"/srv/bbs/kelvarn/Armor.dat", "/srv/bbs/kelvarn", "Armor.dat"},
        {"/Armor.dat", "/", "Armor.dat"},
        {"game/Armor.dat", "game", "Armor.dat"},
        {"Armor.dat", ".", "Armor.dat"},
        {"/srv/game/", "/srv/game", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(folderOfPath(c.path), c.folder) << c.path;
        EXPECT_EQ(nameOfPath(c.path), c.name) << c.path;
    }
}
