/*
 * Fingerprints a path. The name's own link text comes from lstat and readlink; for an ordinary
 * file reached through stat, it adds the file's stamp and, in of, a hash of its bytes read through
 * QFile. A name that is not an ordinary file keeps exists false and zero fields.
 */
#include "FileFingerprint.h"

#include "FileStamp.h"

#include <QFile>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The text of the link when the name is a symbolic link, else empty.
QByteArray linkTextOf(const QByteArray& name) {
    struct stat status {};
    if (::lstat(name.constData(), &status) != 0 || !S_ISLNK(status.st_mode))
        return {};
    char text[PATH_MAX];
    const ssize_t length = ::readlink(name.constData(), text, sizeof text);
    // A failed readlink gives -1, which becomes an empty text; a target longer than the buffer is
    // cut at PATH_MAX bytes.
    return QByteArray(text, length > 0 ? length : 0);
}

void takeStatus(FileFingerprint& print, const struct stat& status) {
    const FileStamp stamp = FileStamp::of(status);
    print.exists = true;
    print.size = stamp.size;
    print.modifiedNs = stamp.modifiedNs;
    print.device = stamp.device;
    print.inode = stamp.inode;
}

} // namespace

FileFingerprint FileFingerprint::of(const QString& path) {
    FileFingerprint print;
    const QByteArray name = QFile::encodeName(path);
    print.linkText = linkTextOf(name);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return print;
    takeStatus(print, status);
    QFile file(path);
    QCryptographicHash hash(hashAlgorithm);
    // A failed open or read leaves hash empty while exists stays true.
    if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
        print.hash = hash.result();
    return print;
}

FileFingerprint FileFingerprint::ofOpened(const QString& path, int descriptor) {
    FileFingerprint print;
    print.linkText = linkTextOf(QFile::encodeName(path));
    struct stat status {};
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        takeStatus(print, status);
    return print;
}
