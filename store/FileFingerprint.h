#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <cstdint>

// What a file was when a window read it, enough to tell any later change by another program:
// its size, modification time to the nanosecond, inode and a hash of its bytes. A rewrite
// within the same clock tick still changes the hash; a rename of another file into its
// place changes the inode.
struct FileFingerprint final {
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    QByteArray hash;
    // What the name itself is when it is a symbolic link: the text of the link, else empty.
    QByteArray linkText;

    // Taken before the file is read, so a change made while it is read counts as a change.
    static FileFingerprint of(const QString& path);
    // The same for a file opened to be read, all but the hash: whoever reads it hashes its
    // bytes on the way, with this algorithm.
    static FileFingerprint ofOpened(const QString& path, int descriptor);
    static constexpr QCryptographicHash::Algorithm hashAlgorithm = QCryptographicHash::Blake2b_256;

    bool operator==(const FileFingerprint&) const = default;
};
