/*
 * Tests FileStamp, built from the fstat fields that tell whether a file's bytes may have changed:
 * device, inode, size, modification time and change time. A parameterised suite alters one field
 * of a fixed record per case and compares stamps both with and without the change time. A second
 * test checks that stamps from an open descriptor and from a path agree, and that a missing file
 * or a bad descriptor gives none.
 */
#include "store/FileStamp.h"
#include "tests/support/TempFolder.h"

#include <QFile>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct StampCase {
    const char* name;
    std::function<void(struct stat&)> change;
    bool sameVersion;     // the change time counted
    bool sameAfterRename; // the change time left out, as after a rename
};

void PrintTo(const StampCase& c, std::ostream* out) {
    *out << c.name;
}

class FileStampVersions : public testing::TestWithParam<StampCase> {};

// A file as fstat describes it; each case changes what one kind of change to it moves.
struct stat described() {
    // Fixed values, so each case differs from the untouched record only by the change it makes.
    struct stat status {};
    status.st_dev = 2049;
    status.st_ino = 131077;
    status.st_size = 52;
    status.st_mtim = {1765800000, 120000000};
    status.st_ctim = {1765800000, 120000000};
    return status;
}

// operator== is expected to agree with sameVersion when the change time is counted.
TEST_P(FileStampVersions, TellWhetherTheBytesMayHaveChanged) {
    const StampCase& c = GetParam();
    struct stat then = described();
    struct stat now = described();
    c.change(now);
    const FileStamp before = FileStamp::of(then);
    const FileStamp after = FileStamp::of(now);
    EXPECT_EQ(after.sameVersion(before), c.sameVersion);
    EXPECT_EQ(after.sameVersion(before, false), c.sameAfterRename);
    EXPECT_EQ(after == before, c.sameVersion);
}

// A one-nanosecond step of the change time alone fails the full comparison but passes without it.
// Any change of modification time, size, inode or device fails both.
INSTANTIATE_TEST_SUITE_P(
    Changes, FileStampVersions,
    testing::Values(
        StampCase{"Untouched", [](struct stat&) {}, true, true},
        StampCase{"WrittenInTheSameTickWithTheSameSize",
                  [](struct stat& s) { s.st_ctim.tv_nsec += 1; }, false, true},
        StampCase{"WrittenWithTheSameSize", [](struct stat& s) { s.st_mtim.tv_sec += 1; }, false,
                  false},
        StampCase{"Grown", [](struct stat& s) { s.st_size += 1; }, false, false},
        StampCase{"AnotherFileInItsPlace", [](struct stat& s) { s.st_ino += 1; }, false, false},
        StampCase{"OnAnotherFileSystem", [](struct stat& s) { s.st_dev += 1; }, false, false}),
    [](const testing::TestParamInfo<StampCase>& info) { return std::string(info.param.name); });

TEST(FileStamp, OfAnOpenFileAndOfItsPathAgreeAndAMissingFileHasNone) {
    TempFolder folder;
    folder.write("Armor.dat", "Leather Jerkin\r\n 90\r\n");
    const QString path = folder.pathOf("Armor.dat");
    // O_CLOEXEC keeps the descriptor out of any child process started while it is open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::optional<FileStamp> opened = FileStamp::ofOpened(fd);
    ::close(fd);
    ASSERT_TRUE(opened.has_value());
    // Fourteen bytes of name, two of line end, three for the number and two more of line end make
    // 21.
    EXPECT_EQ(opened->size, 21);
    EXPECT_EQ(FileStamp::ofPath(path), opened);
    EXPECT_FALSE(FileStamp::ofPath(folder.pathOf("Weapons.dat")).has_value());
    EXPECT_FALSE(FileStamp::ofOpened(-1).has_value());
}

} // namespace
