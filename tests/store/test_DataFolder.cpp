/*
 * Tests how DataFolder finds a data file whose name may be spelled with other cases of its
 * letters, and how often it must list the folder to do so. The test program defines its own
 * opendir, which forwards to the next definition and counts the calls made for the folder named in
 * watchedFolder. Tests reset listings and compare it after a look-up. Plain tests cover presence,
 * paths, removal and flag files in a fresh TempFolder. A parameterised suite repeats each look-up
 * among 3000 and among 14000 uploads, and the Step tests check that one listing serves a whole
 * step.
 */
#include "store/DataFolder.h"
#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "tests/support/RunBackups.h"
#include "tests/support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// Listings of one folder, counted by taking over opendir in this test program: a look-up
// must not read a crowded folder when the exact name is there, nor more than once a step.
namespace {
// The path bytes of the counted folder, in the form opendir receives them; while it is empty
// nothing is counted.
std::string watchedFolder;
// Reset by each test right before the look-ups it measures.
int listings = 0;
} // namespace

// Defined in the test program, this opendir is the one any dynamically linked call in the process
// reaches. Each call for the watched folder adds one to listings, and then the library's own
// opendir does the work.
extern "C" DIR* opendir(const char* name) {
    using Opendir = DIR* (*)(const char*);
    // Resolved once, on the first call; RTLD_NEXT skips this definition, so the call below reaches
    // the library instead of recursing here.
    static const auto next = reinterpret_cast<Opendir>(::dlsym(RTLD_NEXT, "opendir"));
    // The name is compared byte for byte with the encoded folder path, so the same folder reached
    // through another spelling of its path would not be counted.
    if (!watchedFolder.empty() && watchedFolder == name)
        ++listings;
    return next(name);
}

namespace {

// Only a regular file counts: the sub folder Gangs.dat is not present even under its exact
// spelling, and a prefix such as Age.da matches nothing.
TEST(DataFolder, PresenceIgnoresTheCaseOfLettersAndSubFolders) {
    TempFolder folder;
    DataFolder data(folder.path(), runBackups());
    folder.write("AGE.DAT", "");
    QDir(folder.path()).mkdir(QStringLiteral("Gangs.dat"));
    EXPECT_TRUE(data.isPresent("Age.dat"));
    EXPECT_TRUE(data.isPresent("age.dat"));
    EXPECT_FALSE(data.isPresent("Age.da"));
    EXPECT_FALSE(data.isPresent("Gangs.dat"));
    EXPECT_FALSE(data.isPresent("Maint.dat"));
}

// Both links point at gone.dat, which is never made, so neither the other-case AGE.DAT nor the
// exact Maint.dat is taken as a file.
TEST(DataFolder, ALinkThatLeadsNowhereIsNoFileUnderAnySpelling) {
    TempFolder folder;
    DataFolder data(folder.path(), runBackups());
    ASSERT_TRUE(QFile::link(folder.pathOf("gone.dat"), folder.pathOf("AGE.DAT")));
    ASSERT_TRUE(QFile::link(folder.pathOf("gone.dat"), folder.pathOf("Maint.dat")));
    EXPECT_FALSE(data.isPresent("Age.dat"));
    EXPECT_FALSE(data.isPresent("Maint.dat"));
}

// pathOf gives the spelling on disk, so the reader and the writer both work on ARMOR.DAT. After
// the write the folder still holds that one entry, which shows the old file was rewritten and no
// Armor.dat was added beside it.
TEST(DataFolder, AFileUnderAnotherCaseIsReadRewrittenUnderItsOwnNameAndRemoved) {
    TempFolder folder;
    DataFolder data(folder.path(), runBackups());
    folder.write("ARMOR.DAT", "Leather\r\n");
    EXPECT_TRUE(data.pathOf("Armor.dat").endsWith(QStringLiteral("/ARMOR.DAT")));

    LineReader reader;
    ASSERT_FALSE(reader.open(data.pathOf("Armor.dat")));
    EXPECT_EQ(reader.readLine(), "Leather");
    reader.close();

    LineWriter writer;
    ASSERT_FALSE(writer.open(data.pathOf("Armor.dat"), runBackups()));
    writer.writeLine("Chain");
    ASSERT_FALSE(writer.close());
    EXPECT_EQ(folder.entries(), QStringList{QStringLiteral("ARMOR.DAT")});
    EXPECT_EQ(folder.read("ARMOR.DAT"), "Chain\r\n");

    // An empty status means no error; a lower-case name still removes the upper-case file.
    EXPECT_FALSE(data.remove("armor.dat"));
    EXPECT_TRUE(folder.entries().isEmpty());
}

// With three spellings present, pathOf takes the exact one, while remove, given yet another
// spelling, deletes all three.
TEST(DataFolder, TheExactSpellingWinsAndRemoveTakesEverySpelling) {
    TempFolder folder;
    DataFolder data(folder.path(), runBackups());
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
    DataFolder data(folder.path(), runBackups());
    folder.write("noboink.DAT", "left by someone");
    EXPECT_FALSE(data.createFlag("NoBoink.dat"));
    EXPECT_FALSE(data.createFlag("Auto.On"));
    EXPECT_EQ(folder.entries(),
              (QStringList{QStringLiteral("Auto.On"), QStringLiteral("noboink.DAT")}));
    EXPECT_EQ(folder.read("noboink.DAT"), "");
    EXPECT_EQ(folder.read("Auto.On"), "");
}

// Each failing call returns an error that carries the name it was given. The flag cannot be
// created where a folder of that name stands, and the folder is left in place.
TEST(DataFolder, FailuresNameTheFile) {
    TempFolder folder;
    DataFolder data(folder.path(), runBackups());
    const FileStatus missing = data.remove("Auto.On");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->fileName, "Auto.On");

    QDir(folder.path()).mkdir(QStringLiteral("Auto.On"));
    const FileStatus taken = data.createFlag("Auto.On");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->fileName, "Auto.On");
    EXPECT_TRUE(QFileInfo(folder.pathOf("Auto.On")).isDir());
}

// The folder need not exist for the paths to be joined; with the root folder the result has a
// single slash.
TEST(DataFolder, PathOfJoinsTheFolderAndTheName) {
    DataFolder data(QStringLiteral("/no/such/folder"), runBackups());
    EXPECT_EQ(data.pathOf("Drinks Value.dat"), QStringLiteral("/no/such/folder/Drinks Value.dat"));
    DataFolder root(QStringLiteral("/"), runBackups());
    EXPECT_EQ(root.pathOf("Age.dat"), QStringLiteral("/Age.dat"));
}

// A game folder among thousands of uploads and logs, some of them one letter away from
// the game's names.
class CrowdedFolder {
public:
    // The fill runs before watching starts, and listings is zeroed after it, so the counts begin
    // at the look-ups.
    explicit CrowdedFolder(int uploads = 3000) {
        for (int k = 0; k < uploads; ++k)
            folder.write("upload" + std::to_string(k) + ".zip", "");
        for (const char* nearMiss : {"Age.da", "Age.dat.bak", "xAge.dat", "Age.daf", "Ags.dat",
                                     "Gangs.da", "GANGS.DAT~", "Maint.dat.old", "Auto.O"})
            folder.write(nearMiss, "");
        // The same encoding DataFolder's listing passes to opendir, so the comparison in opendir
        // can match.
        watchedFolder = QFile::encodeName(folder.path()).toStdString();
        listings = 0;
    }
    // Clearing stops a stale path from being watched after this folder is gone.
    ~CrowdedFolder() { watchedFolder.clear(); }
    // A copy's destructor would clear the shared watchedFolder while the original is still in use.
    CrowdedFolder(const CrowdedFolder&) = delete;
    CrowdedFolder& operator=(const CrowdedFolder&) = delete;

    // Declared before data, so the folder exists when DataFolder is built from its path.
    TempFolder folder;
    DataFolder data{folder.path(), runBackups()};
};

// A dangling link points at a file named gone, which is never created.
enum class Kind { File, Folder, DanglingLink };

struct Entry {
    const char* name;
    Kind kind = Kind::File;
};

struct CrowdCase {
    const char* title;
    std::vector<Entry> entries;
    const char* wanted;
    const char* found; // the spelling the path ends with; nullptr when no file is found
    int listings;      // listings of the folder for the look-up
    // The same among 14,000 uploads, where asking for each case of a short name's letters
    // costs less than a listing.
    int listingsWhenVeryCrowded;
};

// Worked through: Age.Dat has six letters, so 64 spellings, and among 14000 uploads it is found
// without a listing. A 26-letter name has 2^26, over 67 million, so the folder is listed at both
// sizes. An absent name costs one listing among 3000 uploads and none among 14000. The sign case
// expects no match, so a fold of that one bit alone would fail it.
const CrowdCase crowdCases[] = {
    {"ExactNameIsFoundWithoutListing", {{"Age.dat"}}, "Age.dat", "Age.dat", 0, 0},
    {"OtherSpellingIsFoundInOneListing", {{"AGE.DAT"}}, "Age.Dat", "AGE.DAT", 1, 0},
    {"ExactSpellingWinsOverOthers",
     {{"AGE.DAT"}, {"Age.dat"}, {"age.dat"}},
     "Age.dat",
     "Age.dat",
     0,
     0},
    {"ALinkToNothingIsNoOtherSpelling",
     {{"AGE.DAT"}, {"age.dat", Kind::DanglingLink}},
     "Age.dat",
     "AGE.DAT",
     1,
     0},
    {"FolderInTheExactPlaceGivesWayToAFile",
     {{"gangs.dat", Kind::Folder}, {"GANGS.DAT"}},
     "gangs.dat",
     "GANGS.DAT",
     1,
     0},
    {"DanglingLinkGivesWayToAFile",
     {{"MAINT.DAT", Kind::DanglingLink}, {"maint.dat"}},
     "Maint.dat",
     "maint.dat",
     1,
     0},
    {"AbsentNameIsTheNameAsGiven", {}, "NoBoink.dat", nullptr, 1, 0},
    // Too many letters to ask for each case of them.
    {"EveryLetterFromAToZIgnoresItsCase",
     {{"ABCDEFGHIJKLMNOPQRSTUVWXYZ.DAT"}},
     "abcdefghijklmnopqrstuvwxyz.dat",
     "ABCDEFGHIJKLMNOPQRSTUVWXYZ.DAT",
     1,
     1},
    {"EveryLetterFromZToAIgnoresItsCase",
     {{"zyxwvutsrqponmlkjihgfedcba.dat"}},
     "ZYXWVUTSRQPONMLKJIHGFEDCBA.DAT",
     "zyxwvutsrqponmlkjihgfedcba.dat",
     1,
     1},
    {"EveryLetterOfAShortNameIgnoresItsCase", {{"wXyZ.dAt"}}, "WxYz.DaT", "wXyZ.dAt", 1, 0},
    // The signs beside the letters differ by the same bit as a letter's two cases.
    {"SignsBesideTheLettersKeepTheirCase", {{"Gang[1]@^.dat"}}, "Gang{1}`~.dat", nullptr, 1, 0},
};

// Lets gtest name a case by its title in messages instead of dumping its bytes.
void PrintTo(const CrowdCase& c, std::ostream* out) {
    *out << c.title;
}

class CrowdedLookUp : public testing::TestWithParam<CrowdCase> {};

// Each case runs at both sizes, so the same answers are checked on either side of the point where
// listing stops being the cheaper search.
TEST_P(CrowdedLookUp, FindsTheRightSpellingAndListsTheFolderOnlyWhenItMust) {
    const CrowdCase& c = GetParam();
    for (const int uploads : {3000, 14000}) {
        SCOPED_TRACE(std::to_string(uploads) + " uploads");
        CrowdedFolder crowd(uploads);
        for (const Entry& entry : c.entries) {
            if (entry.kind == Kind::File)
                crowd.folder.write(entry.name, "");
            else if (entry.kind == Kind::Folder)
                ASSERT_TRUE(QDir(crowd.folder.path()).mkdir(QString::fromLatin1(entry.name)));
            else
                ASSERT_TRUE(
                    QFile::link(crowd.folder.pathOf("gone"), crowd.folder.pathOf(entry.name)));
        }
        struct stat folder {};
        // st_size of a folder is the space its entries take on file systems that report it. 256
        // KiB is 262144 bytes; a file system that sizes folders otherwise fails here instead of on
        // the counts.
        ASSERT_EQ(::stat(QFile::encodeName(crowd.folder.path()).constData(), &folder), 0);
        // The premise of each half: the folder's size tells how crowded it is.
        ASSERT_EQ(folder.st_size >= 256 * 1024, uploads == 14000) << folder.st_size;
        // Zeroed right before the look-up, so only pathOf's own listings are compared.
        listings = 0;
        const QString path = crowd.data.pathOf(c.wanted);
        EXPECT_EQ(listings, uploads == 14000 ? c.listingsWhenVeryCrowded : c.listings);
        // When nothing is found, the path is the wanted name as given.
        EXPECT_EQ(path, crowd.folder.pathOf(c.found != nullptr ? c.found : c.wanted));
        // isPresent must agree with whether a spelling was found; its listings are not checked
        // here.
        EXPECT_EQ(crowd.data.isPresent(c.wanted), c.found != nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CrowdedLookUp, testing::ValuesIn(crowdCases),
                         [](const auto& info) { return std::string(info.param.title); });

// One listing finds age.DAT, then the other spelling and isPresent reuse it. Once the file is
// removed, the next look-up lists again. The three look-ups after the second removal add one
// listing in all.
TEST(DataFolder, AFoundSpellingIsFoundAgainWithoutAListingWhileItStays) {
    CrowdedFolder crowd;
    crowd.folder.write("age.DAT", "");
    EXPECT_EQ(crowd.data.pathOf("Age.Dat"), crowd.folder.pathOf("age.DAT"));
    EXPECT_EQ(crowd.data.pathOf("AGE.dat"), crowd.folder.pathOf("age.DAT"));
    EXPECT_TRUE(crowd.data.isPresent("Age.Dat"));
    EXPECT_EQ(listings, 1);

    // Gone, the file is looked for again; a new exact spelling still comes first.
    ASSERT_TRUE(QFile::remove(crowd.folder.pathOf("age.DAT")));
    crowd.folder.write("AGE.DAT", "");
    EXPECT_EQ(crowd.data.pathOf("Age.Dat"), crowd.folder.pathOf("AGE.DAT"));
    EXPECT_EQ(listings, 2);
    crowd.folder.write("Age.Dat", "");
    EXPECT_EQ(crowd.data.pathOf("Age.Dat"), crowd.folder.pathOf("Age.Dat"));
    ASSERT_TRUE(QFile::remove(crowd.folder.pathOf("Age.Dat")));
    ASSERT_TRUE(QFile::remove(crowd.folder.pathOf("AGE.DAT")));
    EXPECT_FALSE(crowd.data.isPresent("age.dat"));
    EXPECT_EQ(listings, 3);
}

// Five look-ups in one step, found and not, share a single listing; a Step made after
// WINNING.LOTTO is written lists again and finds it.
TEST(DataFolderStep, LooksUpSeveralSpellingsWithOneListing) {
    CrowdedFolder crowd;
    crowd.folder.write("AUTO.ON", "");
    crowd.folder.write("Gangs.dat", "");
    crowd.folder.write("age.DAT", "");
    {
        // The step lasts to the end of this block, and the look-ups inside it are the ones counted
        // together.
        const DataFolder::Step step(crowd.data);
        EXPECT_TRUE(crowd.data.isPresent("Auto.On"));
        EXPECT_FALSE(crowd.data.isPresent("NoBoink.dat"));
        EXPECT_EQ(crowd.data.pathOf("gangs.dat"), crowd.folder.pathOf("Gangs.dat"));
        EXPECT_EQ(crowd.data.pathOf("AGE.dat"), crowd.folder.pathOf("age.DAT"));
        EXPECT_EQ(crowd.data.pathOf("Winning.Lotto"), crowd.folder.pathOf("Winning.Lotto"));
        EXPECT_EQ(listings, 1);
    }
    // The next step sees what changed in between.
    crowd.folder.write("WINNING.LOTTO", "");
    const DataFolder::Step next(crowd.data);
    EXPECT_EQ(crowd.data.pathOf("Winning.Lotto"), crowd.folder.pathOf("WINNING.LOTTO"));
    EXPECT_EQ(listings, 2);
}

// The step's listing must not hide its own changes: a file written during the step is found under
// another case, and a file it removed is absent afterwards.
TEST(DataFolderStep, SeesWhatTheStepItselfCreatesAndRemoves) {
    CrowdedFolder crowd;
    crowd.folder.write("NOBOINK.DAT", "");
    const DataFolder::Step step(crowd.data);
    // The age file is made under the name the step asked for, and found under another.
    const QString created = crowd.data.pathOf("Age.dat");
    LineWriter writer;
    ASSERT_FALSE(writer.open(created, runBackups()));
    writer.writeLine("18");
    ASSERT_FALSE(writer.close());
    EXPECT_EQ(crowd.data.pathOf("Age.Dat"), crowd.folder.pathOf("Age.dat"));
    EXPECT_EQ(crowd.folder.read("Age.dat"), "18\r\n");

    EXPECT_TRUE(crowd.data.isPresent("NoBoink.dat"));
    ASSERT_FALSE(crowd.data.remove("NoBoink.dat"));
    EXPECT_FALSE(crowd.data.isPresent("noboink.dat"));
    EXPECT_FALSE(crowd.folder.exists("NOBOINK.DAT"));
}

// The start's clean-up of cut-off saves asks for the names that begin with a dot.
TEST(DataFolder, HiddenNamesAreTheNamesThatBeginWithADot) {
    TempFolder folder;
    folder.write(".Armor.dat.kelvarn-Ab12Cd", "");
    folder.write("Visible.dat", "");
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral(".folder")));
    // Called with a folder path, without a DataFolder. A folder such as .folder is listed too, and
    // the order is not relied on, so it is sorted first.
    std::vector<std::string> hidden = DataFolder::hiddenNames(folder.path());
    std::sort(hidden.begin(), hidden.end());
    EXPECT_EQ(hidden, (std::vector<std::string>{".Armor.dat.kelvarn-Ab12Cd", ".folder"}));
}

// Two other spellings of a short name in a very crowded folder: only the listing tells which
// comes first, so the folder is listed after all.
TEST(DataFolder, TwoOtherSpellingsAreTakenInTheListingsOrder) {
    CrowdedFolder crowd(14000);
    crowd.folder.write("AGE.DAT", "");
    crowd.folder.write("age.dat", "");
    listings = 0;
    const QString path = crowd.data.pathOf("Age.dat");
    // Exactly one listing, even at a size where look-ups otherwise avoid listing.
    EXPECT_EQ(listings, 1);
    EXPECT_TRUE(path == crowd.folder.pathOf("AGE.DAT") || path == crowd.folder.pathOf("age.dat"))
        << path.toStdString();
}

} // namespace
