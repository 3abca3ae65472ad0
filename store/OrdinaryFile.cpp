#include "OrdinaryFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The failure with the file's name and full path.
FileError failure(const QFile& file, FileError::Kind kind, std::string reason) {
    return FileError{kind, QFileInfo(file.fileName()).fileName().toStdString(), std::move(reason),
                     0, file.fileName().toStdString()};
}

} // namespace

#ifdef Q_OS_UNIX

namespace {

FileStatus refusalFor(const QFile& file, mode_t mode) {
    if (S_ISDIR(mode))
        return failure(file, FileError::Kind::NotOrdinaryFile, "is a folder, not a file");
    if (!S_ISREG(mode))
        return failure(file, FileError::Kind::NotOrdinaryFile, "is not an ordinary file");
    return std::nullopt;
}

// A missing file is "file not found"; any other refusal of the system gives its reason.
FileError unopened(const QFile& file, int error) {
    if (error == ENOENT)
        return failure(file, FileError::Kind::NotFound, "file not found");
    return failure(file, fileErrorKindOf(error, FileError::Kind::ReadFailed),
                   std::string("cannot be read (") + std::strerror(error) + ")");
}

} // namespace

FileStatus openOrdinaryFile(QFile& file) {
    const QByteArray path = QFile::encodeName(file.fileName());
    // Asking first leaves a device unopened, since opening some of them does something.
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return unopened(file, errno);
    if (FileStatus refusal = refusalFor(file, status.st_mode))
        return refusal;

    // Something else may stand there by the time of the opening: it must not block either.
    const int handle = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
        return unopened(file, errno);
    FileStatus refusal;
    if (::fstat(handle, &status) != 0)
        refusal = unopened(file, errno);
    else
        refusal = refusalFor(file, status.st_mode);
    if (!refusal && ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK) != 0)
        refusal = unopened(file, errno);
    if (!refusal && !file.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered,
                               QFileDevice::AutoCloseHandle))
        refusal = failure(file, FileError::Kind::ReadFailed,
                          "cannot be read (" + file.errorString().toStdString() + ")");
    if (refusal) {
        ::close(handle);
        return refusal;
    }
    return std::nullopt;
}

#else // Other platforms have no FIFO that an opening could wait on.

FileStatus openOrdinaryFile(QFile& file) {
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return failure(file, FileError::Kind::NotFound, "file not found");
    if (info.isDir())
        return failure(file, FileError::Kind::NotOrdinaryFile, "is a folder, not a file");
    if (!info.isFile())
        return failure(file, FileError::Kind::NotOrdinaryFile, "is not an ordinary file");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return failure(file, FileError::Kind::ReadFailed,
                       "cannot be read (" + file.errorString().toStdString() + ")");
    return std::nullopt;
}

#endif
