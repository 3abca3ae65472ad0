/*
 * Checks that LineWriter puts new content in place only when close succeeds. A failed, refused or
 * skipped close leaves the old file and no extra folder entry. Lines end in CR LF, bytes pass
 * through unchanged, and collectInto gives the same bytes as a string. Replacing keeps the file's
 * mode, owner and symbolic link. closeTogether replaces several files as a group and keeps all old
 * files when one cannot be replaced. open and close return an empty FileStatus on success.
 */
#include "store/DataFolder.h"
#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(LineWriter, EndsEveryLineWithCrLfAndNumbersWithABlank) {
    TempFolder folder;
    // The old content is longer than the new, so the result shows the file was replaced whole,
    // with no old tail left.
    folder.write("Defaults.dat", "old content that is longer than the new one\r\n");
    LineWriter writer;
    ASSERT_FALSE(writer.open(folder.pathOf("Defaults.dat"), runBackups()));
    writer.writeLine(" 18");
    writer.writeLine("");
    // writeNumber gives a non-negative number a leading blank and every number a trailing one: 7
    // becomes " 7 " and -32768 becomes "-32768 ".
    writer.writeNumber(7);
    writer.writeNumber(-32768);
    ASSERT_FALSE(writer.close());
    EXPECT_EQ(folder.read("Defaults.dat"), " 18\r\n\r\n 7 \r\n-32768 \r\n");
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Defaults.dat")});
}

TEST(LineWriter, EveryByteComesBackAsItWasRead) {
    TempFolder folder;
    std::string line;
    // Every byte value except CR and LF, including NUL and bytes above 127, goes into one line.
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            line += static_cast<char>(b);
    folder.write("bytes.dat", line + "\r\n");
    LineReader reader;
    ASSERT_FALSE(reader.open(folder.pathOf("bytes.dat")));
    const std::string read = reader.readLine();
    reader.close();
    EXPECT_EQ(read, line);
    LineWriter writer;
    ASSERT_FALSE(writer.open(folder.pathOf("bytes.dat"), runBackups()));
    writer.writeLine(read);
    ASSERT_FALSE(writer.close());
    EXPECT_EQ(folder.read("bytes.dat"), line + "\r\n");
}

TEST(LineWriter, CollectedLinesAreTheBytesASaveWrites) {
    // More than one flush's worth, so the collecting goes through the flush as a save does.
    const std::vector<std::string> lines = {" 18", "", std::string(70000, 'q'), "\x1a\xff"};
    TempFolder folder;
    LineWriter saving;
    ASSERT_FALSE(saving.open(folder.pathOf("Weapon.dat"), runBackups()));
    std::string collected;
    LineWriter collecting;
    // The string receives the writer's bytes in place of a file. Both writers get the same calls,
    // so the string must equal the saved file byte for byte.
    collecting.collectInto(collected);
    for (LineWriter* writer : {&saving, &collecting}) {
        for (const std::string& line : lines)
            writer->writeLine(line);
        writer->writeNumber(-7);
    }
    ASSERT_FALSE(saving.close());
    EXPECT_FALSE(collecting.close());
    EXPECT_EQ(collected, folder.read("Weapon.dat"));
    EXPECT_EQ(collected.substr(0, 7), " 18\r\n\r\n");
}

TEST(LineWriter, FailureAtTheFlushLeavesTheOldFileAndNoStrayFile) {
    TempFolder folder;
    const std::string old = "the old armor\r\n";
    folder.write("Armor.dat", old);
    const QStringList before = folder.entries();

    LineWriter writer;
    ASSERT_FALSE(writer.open(folder.pathOf("Armor.dat"), runBackups()));
    {
        // With FileSizeLimit(1000) in force, 200 lines of 28 characters plus CR LF come to 6000
        // bytes. So close fails, with a reason mentioning "large".
        FileSizeLimit limit(1000);
        for (int i = 0; i < 200; ++i)
            writer.writeLine("a line of the new armor file");
        const FileStatus failed = writer.close();
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->fileName, "Armor.dat");
        EXPECT_NE(failed->reason.find("large"), std::string::npos) << failed->reason;
    }
    EXPECT_EQ(folder.read("Armor.dat"), old);
    // The old content is intact and the folder lists the same entries as before, so no partly
    // written file is left.
    EXPECT_EQ(folder.entries(), before);
}

TEST(LineWriter, ANameTakenByAFolderIsReportedAndNothingIsAdded) {
    TempFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Level.dat")));
    LineWriter writer;
    // Opening onto a folder fails at once and names the file. Later writeLine calls are ignored,
    // close reports failure too, and the folder stays the only entry.
    const FileStatus failed = writer.open(folder.pathOf("Level.dat"), runBackups());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileName, "Level.dat");
    writer.writeLine("ignored");
    EXPECT_TRUE(writer.close());
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Level.dat")});
}

TEST(LineWriter, AFolderThatIsAFileIsReported) {
    TempFolder folder;
    folder.write("notafolder", "x");
    LineWriter writer;
    const FileStatus failed =
        writer.open(folder.pathOf("notafolder") + QStringLiteral("/Age.dat"), runBackups());
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileName, "Age.dat");
    EXPECT_EQ(folder.read("notafolder"), "x");
}

TEST(LineWriter, KeepsPermissionsOwnerAndLinks) {
    TempFolder folder;
    folder.write("Weapon.dat", "old\r\n");
    const QByteArray path = QFile::encodeName(folder.pathOf("Weapon.dat"));
    ASSERT_EQ(chmod(path.constData(), 0640), 0);
    // Only root can give the file another owner, so the owner is changed and checked only when the
    // test runs as root.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.constData(), 65534, 65534), 0);
    }
    ASSERT_TRUE(QFile::link(folder.pathOf("Weapon.dat"), folder.pathOf("link.dat")));

    LineWriter writer;
    // The writer opens through the symbolic link, so the link must stay a link and the new bytes
    // must land in its target with mode 0640 kept.
    ASSERT_FALSE(writer.open(folder.pathOf("link.dat"), runBackups()));
    writer.writeLine("new");
    ASSERT_FALSE(writer.close());

    struct stat after {};
    ASSERT_EQ(stat(path.constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    if (geteuid() == 0) {
        EXPECT_EQ(after.st_uid, 65534u);
        EXPECT_EQ(after.st_gid, 65534u);
    }
    EXPECT_TRUE(QFileInfo(folder.pathOf("link.dat")).isSymLink());
    EXPECT_EQ(folder.read("link.dat"), "new\r\n");
    EXPECT_EQ(folder.read("Weapon.dat"), "new\r\n");
}

TEST(LineWriter, AWriterNeverClosedLeavesTheOldFile) {
    TempFolder folder;
    folder.write("Level.dat", "old\r\n");
    {
        LineWriter writer;
        ASSERT_FALSE(writer.open(folder.pathOf("Level.dat"), runBackups()));
        // The writer goes out of scope without close, which must drop the new lines rather than
        // put them in place.
        writer.writeLine("new");
    }
    EXPECT_EQ(folder.read("Level.dat"), "old\r\n");
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("Level.dat")});
}

TEST(LineWriter, FilesClosedTogetherStayPairedWhenTheSecondCannotBeReplaced) {
    TempFolder folder;
    folder.write("Monster Names.dat", "Orc\r\n");
    folder.write("New Monster.dat", "Orc\r\n1\r\n2\r\n3\r\n");
    const QStringList before = folder.entries();

    LineWriter names;
    LineWriter records;
    ASSERT_FALSE(names.open(folder.pathOf("Monster Names.dat"), runBackups()));
    ASSERT_FALSE(records.open(folder.pathOf("New Monster.dat"), runBackups()));
    names.writeLine("Troll");
    for (const char* line : {"Troll", "4", "5", "6"})
        records.writeLine(line);
    // The second file's name is taken by a folder once both are written: its replacement fails.
    ASSERT_TRUE(QFile::remove(folder.pathOf("New Monster.dat")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("New Monster.dat")));
    QDir(folder.pathOf("New Monster.dat")).mkdir(QStringLiteral("inside"));

    LineWriter* both[] = {&names, &records};
    // The replacement fails on the second file and is reported by name. The first file, which
    // could have been replaced, must keep its old content so the two still match.
    const FileStatus failed = LineWriter::closeTogether(both);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->fileName, "New Monster.dat");
    EXPECT_EQ(folder.read("Monster Names.dat"), "Orc\r\n");
    EXPECT_EQ(folder.entries(), before);
}

TEST(LineWriter, FilesClosedTogetherAreAllReplaced) {
    TempFolder folder;
    folder.write("Monster Names.dat", "Orc\r\n");
    LineWriter names;
    LineWriter records;
    ASSERT_FALSE(names.open(folder.pathOf("Monster Names.dat"), runBackups()));
    // New Monster.dat does not exist yet. Closing together creates it and replaces the other file,
    // and nothing else is left in the folder.
    ASSERT_FALSE(records.open(folder.pathOf("New Monster.dat"), runBackups()));
    names.writeLine("Troll");
    records.writeLine("Troll");
    LineWriter* both[] = {&names, &records};
    ASSERT_FALSE(LineWriter::closeTogether(both));
    EXPECT_EQ(folder.read("Monster Names.dat"), "Troll\r\n");
    EXPECT_EQ(folder.read("New Monster.dat"), "Troll\r\n");
    EXPECT_EQ(folder.entries().size(), 2);
}

} // namespace
