#include "Console.h"

#include <QCoreApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The first error a write to standard output met, or 0. Once one write fails, nothing more
// is written there: what follows would stand after a gap.
int outputError = 0;

} // namespace

namespace Console {

void holdStandardDescriptors() {
    // A descriptor the caller closed is held by /dev/null opened the wrong way round, so a
    // file the program opens cannot take its number and receive standard output, and a
    // write there fails as it should (EBADF) instead of vanishing.
    const int flags[] = {O_WRONLY, O_RDONLY, O_RDONLY};
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = ::open("/dev/null", flags[fd] | O_CLOEXEC);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

void out(const QString& text) {
    outBytes(text.toStdString());
}

bool outBytes(std::string_view bytes) {
    if (outputError != 0)
        return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
        outputError = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

int endOutput(int status) {
    // A write the buffer took is only written by the flush, and a full disk or an NFS
    // server may only tell at the close, so both are checked before the status is given.
    if (outputError == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout)))
        outputError = errno != 0 ? errno : EIO;
    if (std::fclose(stdout) != 0 && outputError == 0)
        outputError = errno;
    if (outputError == 0)
        return status;
    problem(
        QStringLiteral("write error: %1").arg(QString::fromLocal8Bit(std::strerror(outputError))));
    return FileFault;
}

void problem(const QString& text) {
    errLine(QCoreApplication::applicationName() + QStringLiteral(": ") + text);
}

void errLine(const QString& text) {
    // Standard output may be a pipe that is read later; what went before comes out first.
    if (outputError == 0 && std::fflush(stdout) != 0)
        outputError = errno != 0 ? errno : EIO;
    const std::string bytes = text.toStdString() + '\n';
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

} // namespace Console
