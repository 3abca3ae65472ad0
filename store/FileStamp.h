#pragma once

#include <QString>
#include <cstdint>
#include <optional>

struct stat;

// What the system tells of a file without reading it, enough to tell whether it is still the
// same version: which file it is, its size and the times of its last write and last change.
// Any write moves the change time, and most the size or the time of the last write as well.
struct FileStamp final {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    static FileStamp of(const struct stat& status);
    // Nothing when the system cannot tell (errno says why).
    static std::optional<FileStamp> ofOpened(int descriptor);
    // Follows a link to the file it names.
    static std::optional<FileStamp> ofPath(const QString& path);

    bool sameFile(const FileStamp& other) const;
    // Whether the file's bytes may have changed between the two looks at it. A rename moves
    // the change time too, so after one only the size and the time of the last write tell:
    // `changeTimeToo` false leaves the change time out.
    bool sameVersion(const FileStamp& other, bool changeTimeToo = true) const;

    bool operator==(const FileStamp&) const = default;
};
