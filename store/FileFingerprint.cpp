#include "FileFingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// The platform's part: what the file system says about the file, without its bytes.
bool statusOf(const QString& path, FileFingerprint& print) {
#ifdef Q_OS_UNIX
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    print.size = status.st_size;
    print.modifiedNs = std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    print.device = status.st_dev;
    print.inode = status.st_ino;
    return true;
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    print.size = info.size();
    print.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    return true;
#endif
}

} // namespace

FileFingerprint FileFingerprint::of(const QString& path) {
    FileFingerprint print;
    if (!statusOf(path, print))
        return print;
    print.exists = true;
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
        print.hash = hash.result();
    return print;
}
