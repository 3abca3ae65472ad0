#include "store/DataFolder.h"
#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(DataFolder, PresenceIgnoresTheCaseOfLettersAndSubFolders) {
    TempFolder folder;
    DataFolder data(folder.path());
    folder.write("AGE.DAT", "");
    QDir(folder.path()).mkdir(QStringLiteral("Gangs.dat"));
    EXPECT_TRUE(data.isPresent("Age.dat"));
    EXPECT_TRUE(data.isPresent("age.dat"));
    EXPECT_FALSE(data.isPresent("Age.da"));
    EXPECT_FALSE(data.isPresent("Gangs.dat"));
    EXPECT_FALSE(data.isPresent("Maint.dat"));
}

TEST(DataFolder, ALinkThatLeadsNowhereIsNoFileUnderAnySpelling) {
    TempFolder folder;
    DataFolder data(folder.path());
    ASSERT_TRUE(QFile::link(folder.pathOf("gone.dat"), folder.pathOf("AGE.DAT")));
    ASSERT_TRUE(QFile::link(folder.pathOf("gone.dat"), folder.pathOf("Maint.dat")));
    EXPECT_FALSE(data.isPresent("Age.dat"));
    EXPECT_FALSE(data.isPresent("Maint.dat"));
}

TEST(DataFolder, AFileUnderAnotherCaseIsReadRewrittenUnderItsOwnNameAndRemoved) {
    TempFolder folder;
    DataFolder data(folder.path());
    folder.write("ARMOR.DAT", "Leather\r\n");
    EXPECT_TRUE(data.pathOf("Armor.dat").endsWith(QStringLiteral("/ARMOR.DAT")));

    LineReader reader;
    ASSERT_FALSE(reader.open(data.pathOf("Armor.dat")));
    EXPECT_EQ(reader.readLine(), "Leather");
    reader.close();

    LineWriter writer;
    ASSERT_FALSE(writer.open(data.pathOf("Armor.dat")));
    writer.writeLine("Chain");
    ASSERT_FALSE(writer.close());
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("ARMOR.DAT")});
    EXPECT_EQ(folder.read("ARMOR.DAT"), "Chain\r\n");

    EXPECT_FALSE(data.remove("armor.dat"));
    EXPECT_TRUE(folder.entries().isEmpty());
}

TEST(DataFolder, TheExactSpellingWinsAndRemoveTakesEverySpelling) {
    TempFolder folder;
    DataFolder data(folder.path());
    folder.write("AGE.DAT", "30\r\n");
    folder.write("Age.dat", "21\r\n");
    folder.write("age.dat", "18\r\n");
    EXPECT_TRUE(data.pathOf("Age.dat").endsWith(QStringLiteral("/Age.dat")));
    EXPECT_FALSE(data.remove("Age.Dat"));
    EXPECT_FALSE(data.isPresent("Age.dat"));
    EXPECT_TRUE(folder.entries().isEmpty());
}

TEST(DataFolder, CreateFlagEmptiesOrCreatesUnderTheNameAsSpelled) {
    TempFolder folder;
    DataFolder data(folder.path());
    folder.write("noboink.DAT", "left by someone");
    EXPECT_FALSE(data.createFlag("NoBoink.dat"));
    EXPECT_FALSE(data.createFlag("Auto.On"));
    EXPECT_EQ(folder.entries(),
              (QStringList{QStringLiteral("Auto.On"), QStringLiteral("noboink.DAT")}));
    EXPECT_EQ(folder.read("noboink.DAT"), "");
    EXPECT_EQ(folder.read("Auto.On"), "");
}

TEST(DataFolder, FailuresNameTheFile) {
    TempFolder folder;
    DataFolder data(folder.path());
    const FileStatus missing = data.remove("Auto.On");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->fileName, "Auto.On");

    QDir(folder.path()).mkdir(QStringLiteral("Auto.On"));
    const FileStatus taken = data.createFlag("Auto.On");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->fileName, "Auto.On");
    EXPECT_TRUE(QFileInfo(folder.pathOf("Auto.On")).isDir());
}

TEST(DataFolder, PathOfJoinsTheFolderAndTheName) {
    DataFolder data(QStringLiteral("/no/such/folder"));
    EXPECT_EQ(data.pathOf("Drinks Value.dat"), QStringLiteral("/no/such/folder/Drinks Value.dat"));
    DataFolder root(QStringLiteral("/"));
    EXPECT_EQ(root.pathOf("Age.dat"), QStringLiteral("/Age.dat"));
}

} // namespace
