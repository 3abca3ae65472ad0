#include "FileFingerprint.h"

#include <QCryptographicHash>
#include <QFile>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

FileFingerprint FileFingerprint::of(const QString& path) {
    FileFingerprint print;
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::lstat(name.constData(), &status) == 0 && S_ISLNK(status.st_mode)) {
        char text[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), text, sizeof text);
        print.linkText = QByteArray(text, length > 0 ? length : 0);
    }
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return print;
    print.exists = true;
    print.size = status.st_size;
    print.modifiedNs = std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    print.device = status.st_dev;
    print.inode = status.st_ino;
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    if (file.open(QIODevice::ReadOnly) && hash.addData(&file))
        print.hash = hash.result();
    return print;
}
