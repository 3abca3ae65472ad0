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

#ifdef Q_OS_UNIX

namespace {

std::optional<std::string> refusalFor(mode_t mode) {
    if (S_ISDIR(mode))
        return "is a folder, not a file";
    if (!S_ISREG(mode))
        return "is not an ordinary file";
    return std::nullopt;
}

std::string unreadable(int error) {
    return std::string("cannot be read (") + std::strerror(error) + ")";
}

} // namespace

std::optional<std::string> openOrdinaryFile(QFile& file) {
    const QByteArray path = QFile::encodeName(file.fileName());
    // Asking first leaves a device unopened, since opening some of them does something.
    struct stat status {};
    if (::stat(path.constData(), &status) != 0)
        return errno == ENOENT ? "file not found" : unreadable(errno);
    if (std::optional<std::string> refusal = refusalFor(status.st_mode))
        return refusal;

    // Something else may stand there by the time of the opening: it must not block either.
    const int handle = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
        return errno == ENOENT ? "file not found" : unreadable(errno);
    std::optional<std::string> refusal;
    if (::fstat(handle, &status) != 0)
        refusal = unreadable(errno);
    else
        refusal = refusalFor(status.st_mode);
    if (!refusal && ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK) != 0)
        refusal = unreadable(errno);
    if (!refusal && !file.open(handle, QIODevice::ReadOnly | QIODevice::Unbuffered,
                               QFileDevice::AutoCloseHandle))
        refusal = "cannot be read (" + file.errorString().toStdString() + ")";
    if (refusal) {
        ::close(handle);
        return refusal;
    }
    return std::nullopt;
}

#else // Other platforms have no FIFO that an opening could wait on.

std::optional<std::string> openOrdinaryFile(QFile& file) {
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return "file not found";
    if (info.isDir())
        return "is a folder, not a file";
    if (!info.isFile())
        return "is not an ordinary file";
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return "cannot be read (" + file.errorString().toStdString() + ")";
    return std::nullopt;
}

#endif
