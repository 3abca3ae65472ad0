#include "SaveFile.h"

#include "Backups.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>
#include <optional>
#include <string>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QFile>
#include <QSaveFile>
#endif

namespace {

// The file that a save really replaces: the final target when the path is a link.
QString targetOf(const QString& path) {
    QFileInfo info(path);
    if (info.isSymLink()) {
        QString target = info.canonicalFilePath();
        if (target.isEmpty()) // a dangling link: write the file it names
            target = info.symLinkTarget();
        if (!target.isEmpty())
            return target;
    }
    return path;
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

std::string reasonOf(const char* doing, int error) {
    return std::string(doing) + " (" + std::strerror(error) + ")";
}

// A step of writing that the system refused, of the kind its errno tells.
FileError writeFailure(const std::string& fileName, const char* doing, int error) {
    return FileError{fileErrorKindOf(error, FileError::Kind::WriteFailed), fileName,
                     reasonOf(doing, error)};
}

// The whole file's bytes, or nothing when it cannot be read.
std::optional<std::string> bytesOf(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char piece[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(piece, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

// Puts the bytes into the open file from its start and cuts it there; 0 or an error number.
int writeOver(int fd, const std::string& bytes) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fdatasync(fd) != 0)
        return errno;
    return 0;
}

} // namespace

// A save goes one of two ways. Normally the new bytes go to a temporary file that takes the
// old one's place by rename, so the file is never half-written. When the new file could not
// have the old one's owner, group or permission bits (only root may give a file away), when
// the file has other hard links, or when the folder takes no new entry, the bytes are
// written over the old file instead, once its old bytes are safe in the backup.
struct SaveFile::Platform {
    QByteArray target;
    QString gameFolder;
    QByteArray temporary;
    QByteArray kept;
    int fd = -1; // the temporary file, or the file itself when writing in place
    bool existed = false;
    bool ordinary = false; // an ordinary file, whose bytes are compared and backed up
    bool inPlace = false;
    bool unchanged = false; // the new bytes are the old ones: nothing to replace
    bool writtenInPlace = false;
    std::string newBytes; // kept only when writing in place
    QCryptographicHash newHash{QCryptographicHash::Blake2b_256};
    std::int64_t newSize = 0;
    std::string oldBytes;
};

SaveFile::SaveFile() : m_platform(std::make_unique<Platform>()) {}

SaveFile::~SaveFile() {
    if (m_platform->fd >= 0)
        ::close(m_platform->fd);
    if (!m_platform->temporary.isEmpty())
        ::unlink(m_platform->temporary.constData());
    forget();
}

FileStatus SaveFile::open(const QString& path) {
    Platform& p = *m_platform;
    m_fileName = QFileInfo(path).fileName().toStdString();
    p.gameFolder = QFileInfo(path).absolutePath();
    const QString target = targetOf(path);
    p.target = QFile::encodeName(target);

    struct stat old {};
    p.existed = ::stat(p.target.constData(), &old) == 0;
    if (p.existed && S_ISDIR(old.st_mode))
        return FileError{FileError::Kind::NotOrdinaryFile, m_fileName,
                         "cannot be written: a folder has that name"};
    // A FIFO, socket or device in the file's place belongs to something else: left alone.
    if (p.existed && !S_ISREG(old.st_mode))
        return FileError{FileError::Kind::NotOrdinaryFile, m_fileName,
                         "cannot be written: it is not an ordinary file"};
    p.ordinary = p.existed && S_ISREG(old.st_mode);
    const bool ordinary = p.ordinary;

    // A file the operator may not write stays as it is, whoever owns the folder; that takes
    // in the immutable and append-only flags, which stop root too. Root passes every
    // permission check, so for root a file that no one may write counts as write-protected.
    int own = -1;
    if (ordinary) {
        own = ::open(p.target.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (own < 0)
            return writeFailure(m_fileName, "cannot be written", errno);
        if (::geteuid() == 0 && (old.st_mode & 0222) == 0) {
            ::close(own);
            return FileError{FileError::Kind::NoPermission, m_fileName,
                             "cannot be written (the file is read-only)"};
        }
    }

    QFileInfo info(target);
    const QByteArray pattern =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                          QStringLiteral(".kelvarn-XXXXXX"));
    std::string name(pattern.constData(), static_cast<std::size_t>(pattern.size()));
    p.fd = ::mkstemp(name.data());
    if (p.fd < 0) {
        const int error = errno;
        if (own >= 0 && (error == EACCES || error == EPERM || error == EROFS)) {
            p.inPlace = true;
            p.fd = own;
            return std::nullopt;
        }
        if (own >= 0)
            ::close(own);
        return writeFailure(m_fileName, "cannot be written", error);
    }
    p.temporary = QByteArray(name.data(), static_cast<qsizetype>(name.size()));

    if (ordinary) {
        // Whatever the system refuses shows in what the new file got; an operator running
        // the tool as root must not leave the game's files owned by root either.
        if (::fchown(p.fd, old.st_uid, old.st_gid) != 0) {
        }
        ::fchmod(p.fd, old.st_mode & 07777);
        struct stat made {};
        const bool same = ::fstat(p.fd, &made) == 0 && made.st_uid == old.st_uid &&
                          made.st_gid == old.st_gid &&
                          (made.st_mode & 07777) == (old.st_mode & 07777);
        if (!same || old.st_nlink > 1) {
            ::close(p.fd);
            ::unlink(p.temporary.constData());
            p.temporary.clear();
            p.inPlace = true;
            p.fd = own;
            return std::nullopt;
        }
        ::close(own);
    } else {
        // A new file: the folder's group came with it where the folder asks for that.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(p.fd, 0666 & ~mask);
    }
    return std::nullopt;
}

FileStatus SaveFile::write(const char* data, std::size_t size) {
    Platform& p = *m_platform;
    p.newHash.addData(QByteArrayView(data, static_cast<qsizetype>(size)));
    p.newSize += static_cast<std::int64_t>(size);
    if (p.inPlace) {
        p.newBytes.append(data, size);
        return std::nullopt;
    }
    while (size > 0) {
        const ssize_t written = ::write(p.fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return writeFailure(m_fileName, "cannot be written", errno);
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return std::nullopt;
}

FileStatus SaveFile::finish() {
    Platform& p = *m_platform;
    if (!p.inPlace) {
#ifdef Q_OS_MACOS
        const int synced = ::fsync(p.fd);
#else
        const int synced = ::fdatasync(p.fd);
#endif
        if (synced != 0)
            return writeFailure(m_fileName, "cannot be written", errno);
        const int closed = ::close(p.fd);
        p.fd = -1;
        if (closed != 0)
            return writeFailure(m_fileName, "cannot be written", errno);
    }
    if (!p.ordinary)
        return std::nullopt;

    // The old bytes go to the backup before anything changes; a save that would change no
    // byte changes nothing at all, not even the file's time.
    std::optional<std::string> old = bytesOf(p.target);
    if (!old)
        return FileError{
            FileError::Kind::BackupFailed, m_fileName,
            reasonOf("cannot be saved: its old bytes cannot be read for the backup", errno)};
    p.oldBytes = std::move(*old);
    p.unchanged =
        static_cast<std::int64_t>(p.oldBytes.size()) == p.newSize &&
        QCryptographicHash::hash(p.oldBytes, QCryptographicHash::Blake2b_256) == p.newHash.result();
    if (p.unchanged)
        return std::nullopt;
    FileStatus notKept = Backups::ofThisRun().keep(p.gameFolder, m_fileName, p.oldBytes);
    if (notKept)
        notKept->reason = "cannot be saved: " + notKept->reason;
    return notKept;
}

FileStatus SaveFile::keepOld() {
    Platform& p = *m_platform;
    if (!p.existed || p.unchanged || p.inPlace) // in place, the old bytes are held here
        return std::nullopt;
    std::string name = p.temporary.toStdString() + "-old";
    if (::linkat(AT_FDCWD, p.target.constData(), AT_FDCWD, name.c_str(), 0) != 0)
        return writeFailure(m_fileName, "cannot be replaced", errno);
    p.kept = QByteArray::fromStdString(name);
    return std::nullopt;
}

FileStatus SaveFile::replace() {
    Platform& p = *m_platform;
    if (p.unchanged)
        return std::nullopt;
    if (p.inPlace) {
        p.writtenInPlace = true;
        const int error = writeOver(p.fd, p.newBytes);
        if (error == 0)
            return std::nullopt;
        FileError failed = writeFailure(m_fileName, "cannot be written", error);
        if (FileStatus notBack = restore())
            failed.reason += "; " + notBack->reason;
        return failed;
    }
    if (::rename(p.temporary.constData(), p.target.constData()) != 0)
        return writeFailure(m_fileName, "cannot be replaced", errno);
    p.temporary.clear();
    return std::nullopt;
}

FileStatus SaveFile::restore() {
    Platform& p = *m_platform;
    if (p.unchanged)
        return std::nullopt;
    if (p.inPlace) {
        if (!p.writtenInPlace)
            return std::nullopt;
        const int error = writeOver(p.fd, p.oldBytes);
        if (error == 0)
            return std::nullopt;
        return FileError{
            FileError::Kind::NotPutBack, m_fileName,
            reasonOf("cannot be put back", error) + "; the old file is kept as " +
                QFile::encodeName(Backups::ofThisRun().runFolderOf(p.gameFolder)).toStdString() +
                "/" + m_fileName};
    }
    if (!p.existed) {
        if (::unlink(p.target.constData()) != 0 && errno != ENOENT)
            return FileError{FileError::Kind::NotPutBack, m_fileName,
                             reasonOf("cannot be put back", errno)};
        return std::nullopt;
    }
    if (!p.kept.isEmpty() && ::rename(p.kept.constData(), p.target.constData()) == 0) {
        p.kept.clear();
        return std::nullopt;
    }
    // The old bytes must not be lost with the copy: it stays, and the operator hears its name.
    const int error = errno;
    const QString keptName = QFileInfo(QFile::decodeName(p.kept)).fileName();
    p.kept.clear();
    return FileError{FileError::Kind::NotPutBack, m_fileName,
                     reasonOf("cannot be put back", error) + "; the old file is kept as " +
                         keptName.toStdString()};
}

void SaveFile::forget() {
    if (!m_platform->kept.isEmpty())
        ::unlink(m_platform->kept.constData());
    m_platform->kept.clear();
}

#else // Other platforms: Qt's own safe save, which replaces the file in one step there.

struct SaveFile::Platform {
    std::unique_ptr<QSaveFile> file;
    QString target;
    QString kept;
    bool existed = false;
    bool committed = false;
};

SaveFile::SaveFile() : m_platform(std::make_unique<Platform>()) {}

SaveFile::~SaveFile() {
    forget();
}

FileStatus SaveFile::open(const QString& path) {
    Platform& p = *m_platform;
    m_fileName = QFileInfo(path).fileName().toStdString();
    p.target = targetOf(path);
    QFileInfo info(p.target);
    p.existed = info.exists();
    if (info.isDir())
        return FileError{FileError::Kind::NotOrdinaryFile, m_fileName,
                         "cannot be written: a folder has that name"};
    if (p.existed && !info.isFile())
        return FileError{FileError::Kind::NotOrdinaryFile, m_fileName,
                         "cannot be written: it is not an ordinary file"};
    p.file = std::make_unique<QSaveFile>(p.target);
    if (!p.file->open(QIODevice::WriteOnly))
        return FileError{FileError::Kind::WriteFailed, m_fileName,
                         "cannot be written (" + p.file->errorString().toStdString() + ")"};
    return std::nullopt;
}

FileStatus SaveFile::write(const char* data, std::size_t size) {
    if (m_platform->file->write(data, static_cast<qint64>(size)) != static_cast<qint64>(size) ||
        !m_platform->file->flush())
        return FileError{FileError::Kind::WriteFailed, m_fileName,
                         "cannot be written (" + m_platform->file->errorString().toStdString() +
                             ")"};
    return std::nullopt;
}

FileStatus SaveFile::finish() {
    return std::nullopt;
}

FileStatus SaveFile::keepOld() {
    Platform& p = *m_platform;
    if (!p.existed)
        return std::nullopt;
    p.kept = p.target + QStringLiteral(".kelvarn-old");
    QFile::remove(p.kept);
    if (!QFile::copy(p.target, p.kept))
        return FileError{FileError::Kind::WriteFailed, m_fileName, "cannot be replaced"};
    return std::nullopt;
}

FileStatus SaveFile::replace() {
    if (!m_platform->file->commit())
        return FileError{FileError::Kind::WriteFailed, m_fileName,
                         "cannot be replaced (" + m_platform->file->errorString().toStdString() +
                             ")"};
    m_platform->committed = true;
    return std::nullopt;
}

FileStatus SaveFile::restore() {
    Platform& p = *m_platform;
    QFile::remove(p.target);
    if (p.existed && !QFile::rename(p.kept, p.target))
        return FileError{FileError::Kind::NotPutBack, m_fileName, "cannot be put back"};
    p.kept.clear();
    return std::nullopt;
}

void SaveFile::forget() {
    if (!m_platform->kept.isEmpty())
        QFile::remove(m_platform->kept);
    m_platform->kept.clear();
}

#endif
