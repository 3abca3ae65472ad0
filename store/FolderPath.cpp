/*
 * Finds and checks the folders the tools may work in, and prints native path bytes for messages.
 * checkFolder resolves a path with realpath and then requires a folder whose canonical name
 * survives the toolkit's decode and encode and which can be listed and entered. programFolder and
 * currentFolder each find a path and pass it to checkFolder. A failure gives an empty folder and a
 * problem text built with printablePath.
 */
#include "FolderPath.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

FolderCheck refuse(const QByteArray& path, const QString& why) {
    return {QString(), printablePath(path) + QStringLiteral(": ") + why};
}

// The bytes of the link's target; empty when it cannot be read.
QByteArray linkTarget(const char* link) {
    QByteArray target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link, target.data(), static_cast<std::size_t>(target.size()));
    // A length equal to the buffer may be a cut-off target, so it is refused like a failure.
    if (length <= 0 || length >= target.size())
        return {};
    target.truncate(length);
    return target;
}

// The program file's path as bytes, and the reason when it cannot be found.
QByteArray programFile(QString& problem) {
#if defined(Q_OS_LINUX)
    // Cleared so that an empty result with no system error reads as "no target".
    errno = 0;
    const QByteArray path = linkTarget("/proc/self/exe");
    if (path.isEmpty())
        problem = QStringLiteral("the program's own file cannot be found (/proc/self/exe: %1)")
                      .arg(errno ? reasonOf(errno) : QStringLiteral("no target"));
    return path;
#else
    const QString path = QCoreApplication::applicationFilePath();
    if (path.isEmpty())
        problem = QStringLiteral("the program's own file cannot be found");
    return QFile::encodeName(path);
#endif
}

} // namespace

QString printablePath(const QByteArray& nativePath) {
    QString text;
    qsizetype at = 0;
    while (at < nativePath.size()) {
        const auto lead = static_cast<unsigned char>(nativePath[at]);
        // The lead byte sets the expected length: below 0x80 one byte, 0xF0 and up four, 0xE0 and
        // up three, everything else two. A stray continuation byte such as 0x80 therefore asks for
        // two and fails to decode.
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString character = decoder.decode(nativePath.mid(at, length));
        // The size check catches a sequence cut off by the end of the name. On failure only the
        // lead byte is written, 0xFF as \xff, and decoding resumes at the next byte.
        if (!decoder.hasError() && at + length <= nativePath.size()) {
            text += character;
            at += length;
        } else {
            text += QStringLiteral("\\x%1").arg(lead, 2, 16, QLatin1Char('0'));
            ++at;
        }
    }
    return text;
}

FolderCheck checkFolder(const QByteArray& nativePath) {
    if (nativePath.isEmpty())
        return {QString(), QStringLiteral("no folder was named")};
    char resolved[PATH_MAX];
    if (!::realpath(nativePath.constData(), resolved)) {
        const int error = errno;
        return refuse(nativePath,
                      error == ENOENT ? QStringLiteral("no such folder") : reasonOf(error));
    }
    const QByteArray canonical(resolved);
    struct stat info {};
    if (::stat(resolved, &info) != 0)
        return refuse(canonical, reasonOf(errno));
    if (!S_ISDIR(info.st_mode))
        return refuse(canonical, QStringLiteral("is not a folder"));
    const QString folder = QFile::decodeName(canonical);
    // The bytes must come back unchanged, or paths built later from the QString would name a
    // different file.
    if (QFile::encodeName(folder) != canonical)
        return refuse(canonical, QStringLiteral("the folder's name is not UTF-8 text, and the "
                                                "program cannot name its files; rename it"));
    if (::access(resolved, R_OK | X_OK) != 0)
        return refuse(canonical, QStringLiteral("cannot be read (%1)").arg(reasonOf(errno)));
    return {folder, QString()};
}

FolderCheck programFolder() {
    QString problem;
    const QByteArray file = programFile(problem);
    if (file.isEmpty())
        return {QString(), problem};
    const qsizetype slash = file.lastIndexOf('/');
    if (slash < 0)
        return refuse(file, QStringLiteral("the program's own file has no folder"));
    // "/prog" has its slash at 0, so its folder is "/" rather than empty.
    return checkFolder(slash == 0 ? QByteArray("/") : file.left(slash));
}

FolderCheck currentFolder() {
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return {QString(),
                QStringLiteral("the current folder cannot be found (%1)").arg(reasonOf(errno))};
    return checkFolder(QByteArray(buffer));
}

std::string folderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOfPath(const std::string& path) {
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
    return path.substr(path.rfind('/') + 1);
}
