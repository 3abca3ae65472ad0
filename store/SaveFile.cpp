#include "SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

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
} // namespace

struct SaveFile::Platform {
    QByteArray target;
    QByteArray temporary;
    QByteArray kept;
    int fd = -1;
    bool existed = false;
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
    const QString target = targetOf(path);
    p.target = QFile::encodeName(target);

    struct stat old {};
    p.existed = ::stat(p.target.constData(), &old) == 0;
    if (p.existed && S_ISDIR(old.st_mode))
        return FileError{m_fileName, "cannot be written: a folder has that name"};

    QFileInfo info(target);
    const QByteArray pattern =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                          QStringLiteral(".kelvarn-XXXXXX"));
    std::string name(pattern.constData(), static_cast<std::size_t>(pattern.size()));
    p.fd = ::mkstemp(name.data());
    if (p.fd < 0)
        return FileError{m_fileName, reasonOf("cannot be written", errno)};
    p.temporary = QByteArray(name.data(), static_cast<qsizetype>(name.size()));

    if (p.existed) {
        // An operator running the tool as root must not leave the game's files owned by root.
        if (::fchown(p.fd, old.st_uid, old.st_gid) != 0) {
            // Only root may give a file away; anyone else keeps the file as theirs.
        }
        ::fchmod(p.fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(p.fd, 0666 & ~mask);
    }
    return std::nullopt;
}

FileStatus SaveFile::write(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(m_platform->fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return FileError{m_fileName, reasonOf("cannot be written", errno)};
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return std::nullopt;
}

FileStatus SaveFile::finish() {
    Platform& p = *m_platform;
#ifdef Q_OS_MACOS
    const int synced = ::fsync(p.fd);
#else
    const int synced = ::fdatasync(p.fd);
#endif
    if (synced != 0)
        return FileError{m_fileName, reasonOf("cannot be written", errno)};
    const int closed = ::close(p.fd);
    p.fd = -1;
    if (closed != 0)
        return FileError{m_fileName, reasonOf("cannot be written", errno)};
    return std::nullopt;
}

FileStatus SaveFile::keepOld() {
    Platform& p = *m_platform;
    if (!p.existed)
        return std::nullopt;
    std::string name = p.temporary.toStdString() + "-old";
    if (::linkat(AT_FDCWD, p.target.constData(), AT_FDCWD, name.c_str(), 0) != 0)
        return FileError{m_fileName, reasonOf("cannot be replaced", errno)};
    p.kept = QByteArray::fromStdString(name);
    return std::nullopt;
}

FileStatus SaveFile::replace() {
    Platform& p = *m_platform;
    if (::rename(p.temporary.constData(), p.target.constData()) != 0)
        return FileError{m_fileName, reasonOf("cannot be replaced", errno)};
    p.temporary.clear();
    return std::nullopt;
}

FileStatus SaveFile::restore() {
    Platform& p = *m_platform;
    if (!p.existed) {
        if (::unlink(p.target.constData()) != 0 && errno != ENOENT)
            return FileError{m_fileName, reasonOf("cannot be put back", errno)};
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
    return FileError{m_fileName, reasonOf("cannot be put back", error) +
                                     "; the old file is kept as " + keptName.toStdString()};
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
        return FileError{m_fileName, "cannot be written: a folder has that name"};
    p.file = std::make_unique<QSaveFile>(p.target);
    if (!p.file->open(QIODevice::WriteOnly))
        return FileError{m_fileName,
                         "cannot be written (" + p.file->errorString().toStdString() + ")"};
    return std::nullopt;
}

FileStatus SaveFile::write(const char* data, std::size_t size) {
    if (m_platform->file->write(data, static_cast<qint64>(size)) != static_cast<qint64>(size) ||
        !m_platform->file->flush())
        return FileError{m_fileName, "cannot be written (" +
                                         m_platform->file->errorString().toStdString() + ")"};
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
        return FileError{m_fileName, "cannot be replaced"};
    return std::nullopt;
}

FileStatus SaveFile::replace() {
    if (!m_platform->file->commit())
        return FileError{m_fileName, "cannot be replaced (" +
                                         m_platform->file->errorString().toStdString() + ")"};
    m_platform->committed = true;
    return std::nullopt;
}

FileStatus SaveFile::restore() {
    Platform& p = *m_platform;
    QFile::remove(p.target);
    if (p.existed && !QFile::rename(p.kept, p.target))
        return FileError{m_fileName, "cannot be put back"};
    p.kept.clear();
    return std::nullopt;
}

void SaveFile::forget() {
    if (!m_platform->kept.isEmpty())
        QFile::remove(m_platform->kept);
    m_platform->kept.clear();
}

#endif
