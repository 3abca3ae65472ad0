/*
 * Builds FileStamps from stat data, an open descriptor or a path, and compares them: device and
 * inode identify the file, size and nanosecond times its version.
 */
#include "FileStamp.h"

#include <QFile>
#include <sys/stat.h>

namespace {

std::int64_t nanosecondsOf(const timespec& time) {
    // Whole seconds times 10^9 plus the nanoseconds: 2 s and 500 ns give 2000000500.
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

} // namespace

FileStamp FileStamp::of(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, nanosecondsOf(status.st_mtim),
            nanosecondsOf(status.st_ctim)};
}

std::optional<FileStamp> FileStamp::ofOpened(int descriptor) {
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return std::nullopt;
    return of(status);
}

std::optional<FileStamp> FileStamp::ofPath(const QString& path) {
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return of(status);
}

// Both are needed, since inode numbers repeat across file systems.
bool FileStamp::sameFile(const FileStamp& other) const {
    return device == other.device && inode == other.inode;
}

bool FileStamp::sameVersion(const FileStamp& other, bool changeTimeToo) const {
    return sameFile(other) && size == other.size && modifiedNs == other.modifiedNs &&
           (!changeTimeToo || changedNs == other.changedNs);
}
