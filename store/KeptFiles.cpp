/*
 * Lists the files kept in a game folder's backups and reads one back. keptFilesOf visits the run
 * folders in reverse name order, and keptIn lists each run's ordinary files apart from the hash
 * list. keptIn marks a file damaged when its bytes differ from the recorded hash, and folds a name
 * such as "Armor.dat.2" into version 2 of a file the run also holds. newestKept returns the first
 * match, so it depends on that order. readKept reopens the backup without following links and
 * checks the hash again at the moment of reading, because the file can change after it was listed.
 */
#include "KeptFiles.h"

#include "Backups.h"

#include "CheckedIo.h"
#include "ContentHash.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "Armor.dat.2": a later version of "Armor.dat", when the run also kept that file; the first
// version always comes first, so a name ending in a number without it is a file of its own.
const QRegularExpression laterVersion(QStringLiteral("^(.+)\\.([2-9]|[1-9][0-9]+)$"));

// Opens the backup for reading with no link on the way from the game folder's backups: not
// the run folder, not the file. -1 with errno set when it cannot.
int openKept(const QString& path) {
    // The run folder is the file's parent and the backups folder is the run folder's parent. Only
    // the backups folder is opened by path; the two steps below it use O_NOFOLLOW, so a link in
    // either place makes the open fail.
    const QFileInfo file(path);
    const QFileInfo run(file.absolutePath());
    const int backups = ::open(QFile::encodeName(run.absolutePath()).constData(),
                               O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (backups < 0)
        return -1;
    const int folder = ::openat(backups, QFile::encodeName(run.fileName()).constData(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // errno is saved before close, which may overwrite it; callers read errno after a -1.
    int error = errno;
    ::close(backups);
    if (folder < 0) {
        errno = error;
        return -1;
    }
    const int fd = ::openat(folder, QFile::encodeName(file.fileName()).constData(),
                            O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    error = errno;
    ::close(folder);
    errno = error;
    return fd;
}

// The bytes of an ordinary file opened without following links; nothing with the error
// number set otherwise.
std::optional<std::string> bytesOfKept(const QString& path, int& error) {
    const int fd = openKept(path);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    // fstat checks the descriptor already opened, not the path a second time. Anything but a
    // regular file gives EINVAL, which readKept reports as no backup.
    struct stat status {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = EINVAL;
    else
        bytes = checkedio::readAll(fd, error);
    ::close(fd);
    return bytes;
}

std::vector<KeptFile> keptIn(const QString& runFolder, const QString& run) {
    QFileInfoList files =
        QDir(runFolder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
    // The hash list records the run's files and is not a kept file itself.
    files.removeIf([](const QFileInfo& file) {
        return file.fileName() == QLatin1String(Backups::hashListName);
    });
    const std::map<std::string, QByteArray> recorded = Backups::recordedHashes(runFolder);
    QSet<QString> names;
    for (const QFileInfo& file : files)
        names.insert(file.fileName());
    std::vector<KeptFile> kept;
    for (const QFileInfo& file : files) {
        KeptFile one{run, file.fileName(), 1, file.filePath(), file.size()};
        // The key is the name's encoded bytes, matching how recordedHashes keys its map. A file
        // with no recorded hash stays undamaged; one that has a hash but cannot be read counts as
        // damaged.
        if (const auto hash = recorded.find(QFile::encodeName(file.fileName()).toStdString());
            hash != recorded.end()) {
            int error = 0;
            const std::optional<std::string> bytes = bytesOfKept(file.filePath(), error);
            one.damaged = !bytes || contentHash(*bytes) != hash->second;
        }
        const QRegularExpressionMatch match = laterVersion.match(one.file);
        // "Armor.dat.2" becomes "Armor.dat" version 2, and "Armor.dat.10" becomes version 10, only
        // when "Armor.dat" is in the same run. ".1" never matches the pattern.
        if (match.hasMatch() && names.contains(match.captured(1))) {
            one.file = match.captured(1);
            one.version = match.captured(2).toInt();
        }
        kept.push_back(std::move(one));
    }
    // Names sort ascending and case-sensitively. Versions sort descending, so 3, 2, 1 lists the
    // last one kept first.
    std::sort(kept.begin(), kept.end(), [](const KeptFile& a, const KeptFile& b) {
        return a.file != b.file ? a.file < b.file : a.version > b.version;
    });
    return kept;
}

} // namespace

std::vector<KeptFile> keptFilesOf(const Backups& backups, const QString& gameFolder) {
    const QDir root(backups.folderOf(gameFolder));
    QStringList runs =
        root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    // Reversing the ascending name order puts runs with later start-time names first.
    std::reverse(runs.begin(), runs.end());
    std::vector<KeptFile> kept;
    for (const QString& run : runs) {
        std::vector<KeptFile> ofRun = keptIn(root.filePath(run), run);
        kept.insert(kept.end(), ofRun.begin(), ofRun.end());
    }
    return kept;
}

// Returns the first entry that matches, so "newest" depends on the order keptFilesOf produces. An
// empty run matches any run, and a version of 0 or below matches any version.
std::optional<KeptFile> newestKept(const std::vector<KeptFile>& kept, const QString& file,
                                   const QString& run, int version) {
    for (const KeptFile& one : kept)
        if (one.file.compare(file, Qt::CaseInsensitive) == 0 && (run.isEmpty() || one.run == run) &&
            (version <= 0 || one.version == version))
            return one;
    return std::nullopt;
}

FileStatus readKept(const KeptFile& kept, std::string& bytes) {
    const std::string path = QFile::encodeName(kept.path).toStdString();
    const std::string fileName = QFile::encodeName(kept.file).toStdString();
    int error = 0;
    std::optional<std::string> read = bytesOfKept(kept.path, error);
    // A link (to the file or to its run) or anything but an ordinary file is no backup.
    const bool noBackup = error == ELOOP || error == ENOTDIR || error == EINVAL;
    if (!read)
        return FileError{noBackup                            ? FileError::Kind::NotOrdinaryFile
                         : error == EACCES || error == EPERM ? FileError::Kind::NoPermission
                                                             : FileError::Kind::ReadFailed,
                         fileName,
                         noBackup ? "its backup " + path +
                                        " is a link or no ordinary file, which is never read"
                                  : checkedio::reasonOf("its backup cannot be read", error),
                         0, path};
    const QFileInfo file(kept.path);
    // The hashes are read again from the run folder rather than taken from kept.damaged, so damage
    // after listing is still caught.
    const auto recorded = Backups::recordedHashes(file.absolutePath());
    const auto hash = recorded.find(QFile::encodeName(file.fileName()).toStdString());
    if (hash != recorded.end() && contentHash(*read) != hash->second)
        return FileError{FileError::Kind::Damaged, fileName,
                         "its backup " + path +
                             " is damaged: its bytes are not the ones recorded in " +
                             Backups::hashListName + " when it was made",
                         0, path};
    // The caller's bytes change only on success.
    bytes = std::move(*read);
    return std::nullopt;
}
