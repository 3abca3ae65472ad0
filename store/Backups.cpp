#include "Backups.h"

#include "CheckedIo.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The program's start; a static object is made before main() runs.
const QDateTime programStart = QDateTime::currentDateTimeUtc();

// Names of run folders sort as their times do: UTC, so a clock change cannot reorder them.
const QString runNameFormat = QStringLiteral("yyyy-MM-dd'T'HH-mm-ss.zzz'Z'");
const QRegularExpression
    runName(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d\\.\\d{3}Z$"));

constexpr qsizetype longestName = 255;
constexpr qsizetype keptTail = 200;

// The folders the state folder rules ask for: missing ones are made readable by the user only.
bool makeFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !makeFolder(parent))
        return false;
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(path).isDir();
}

QString canonicalFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}

QByteArray hashOf(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Blake2b_256);
}

QByteArray asciiUpper(const std::string& name) {
    QByteArray key = QByteArray::fromStdString(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// Removes a folder and everything in it, each entry opened relative to its folder and never
// through a link: a link inside is removed as a link, and what it points to stays.
bool removeTreeAt(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..")
            names.push_back(entryName);
    }
    for (const std::string& entry : names) {
        struct stat status {};
        if (::fstatat(::dirfd(dir), entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(status.st_mode))
            removeTreeAt(::dirfd(dir), entry.c_str());
        else
            ::unlinkat(::dirfd(dir), entry.c_str(), 0);
    }
    ::closedir(dir);
    return ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

} // namespace

Backups::Backups(QDateTime runStart, QString stateFolder)
    : m_runStart(std::move(runStart)), m_stateFolder(std::move(stateFolder)) {}

Backups& Backups::ofThisRun() {
    static Backups run(programStart);
    return run;
}

QString Backups::stateFolder() const {
    if (!m_stateFolder.isEmpty())
        return m_stateFolder;
    // The base directory rules ignore a relative path.
    const QString fromEnvironment = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(fromEnvironment))
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

QString Backups::nameOf(const QString& gameFolder) {
    QString name;
    const QString path = QDir::cleanPath(gameFolder);
    for (qsizetype i = path.startsWith(QLatin1Char('/')) ? 1 : 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == QLatin1Char('/'))
            name += QLatin1Char('-');
        else if (c == QLatin1Char('-'))
            name += QStringLiteral("%2D");
        else if (c == QLatin1Char('%'))
            name += QStringLiteral("%25");
        else
            name += c;
    }
    if (name.isEmpty())
        return QStringLiteral("-");
    if (QFile::encodeName(name).size() <= longestName)
        return name;
    const QByteArray hash =
        QCryptographicHash::hash(QFile::encodeName(name), QCryptographicHash::Sha256).toHex();
    QString tail = name;
    while (QFile::encodeName(tail).size() > keptTail)
        tail.remove(0, tail.at(0).isHighSurrogate() ? 2 : 1);
    return QString::fromLatin1(hash.left(16)) + QStringLiteral("-...") + tail;
}

QString Backups::folderOf(const QString& gameFolder) const {
    return stateFolder() + QStringLiteral("/kelvarn/backups/") +
           nameOf(canonicalFolder(gameFolder));
}

QString Backups::runFolderOf(const QString& gameFolder) const {
    return folderOf(gameFolder) + QLatin1Char('/') + m_runStart.toUTC().toString(runNameFormat);
}

Backups::Key Backups::keyOf(const QString& gameFolder, const std::string& fileName) const {
    return {canonicalFolder(gameFolder), fileName};
}

QString Backups::newestOf(const QString& gameFolder, const std::string& fileName) const {
    const auto found = m_newest.find(keyOf(gameFolder, fileName));
    return found == m_newest.end() ? QString() : found->second;
}

void Backups::wrote(const QString& gameFolder, const std::string& fileName,
                    const std::string& bytes) {
    wroteHash(gameFolder, fileName, hashOf(bytes));
}

void Backups::wroteHash(const QString& gameFolder, const std::string& fileName,
                        const QByteArray& hash) {
    m_onDisk[keyOf(gameFolder, fileName)] = hash;
}

void Backups::remember(const QString& gameFolder, const std::string& fileName, Kind kind) {
    m_kinds[{canonicalFolder(gameFolder), asciiUpper(fileName)}] = kind;
}

std::optional<Backups::Kind> Backups::kindOf(const QString& gameFolder,
                                             const std::string& fileName) const {
    const auto found = m_kinds.find({canonicalFolder(gameFolder), asciiUpper(fileName)});
    if (found == m_kinds.end())
        return std::nullopt;
    return found->second;
}

bool Backups::holdsAlready(const Key& key, const QByteArray& hash, bool always) const {
    if (const auto onDisk = m_onDisk.find(key);
        !always && onDisk != m_onDisk.end() && onDisk->second == hash)
        return true;
    // The newest backup may hold these bytes already.
    const auto newest = m_newestHash.find(key);
    return newest != m_newestHash.end() && newest->second == hash;
}

FileStatus Backups::keep(const QString& gameFolder, const std::string& fileName,
                         const std::string& bytes, mode_t mode, bool always) {
    const QByteArray hash = hashOf(bytes);
    if (holdsAlready(keyOf(gameFolder, fileName), hash, always))
        return std::nullopt;
    return writeBackup(
        gameFolder, fileName, mode,
        [&bytes](int fd, off_t& size) {
            size = static_cast<off_t>(bytes.size());
            return checkedio::writeAll(fd, bytes.data(), bytes.size());
        },
        [&hash] { return hash; });
}

namespace {

constexpr std::size_t copyPiece = 256 * 1024;

// The hash of the open file's bytes, read from its start a piece at a time.
std::optional<QByteArray> hashOfOpenFile(int fd, int& error) {
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    std::string piece(copyPiece, '\0');
    for (off_t at = 0;;) {
        const ssize_t got = checkedio::readAt(fd, piece.data(), piece.size(), at, error);
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            return hash.result();
        hash.addData(QByteArrayView(piece.data(), got));
        at += got;
    }
}

} // namespace

FileStatus Backups::keep(const QString& gameFolder, const std::string& fileName, int fd,
                         mode_t mode, bool always, QByteArray& hash) {
    const Key key = keyOf(gameFolder, fileName);
    auto unreadable = [&fileName](int error) {
        return FileError{FileError::Kind::BackupFailed, fileName,
                         checkedio::reasonOf("its old bytes cannot be read for the backup", error)};
    };
    // Only a file this run saw before can be what it last wrote or kept; any other is copied
    // straight away, reading it once.
    const bool seenBefore = m_onDisk.count(key) != 0 || m_newestHash.count(key) != 0;
    int error = 0;
    if (seenBefore) {
        const std::optional<QByteArray> before = hashOfOpenFile(fd, error);
        if (!before)
            return unreadable(error);
        hash = *before;
        if (holdsAlready(key, hash, always))
            return std::nullopt;
    }
    QCryptographicHash copied(QCryptographicHash::Blake2b_256);
    int readError = 0;
    bool changedWhileCopied = false;
    FileStatus failed = writeBackup(
        gameFolder, fileName, mode,
        [&](int to, off_t& size) {
            copied.reset();
            std::string piece(copyPiece, '\0');
            for (size = 0;;) {
                const ssize_t got =
                    checkedio::readAt(fd, piece.data(), piece.size(), size, readError);
                if (got < 0)
                    return EIO;
                if (got == 0)
                    break;
                copied.addData(QByteArrayView(piece.data(), got));
                if (const int written = checkedio::writeAll(to, piece.data(), std::size_t(got)))
                    return written;
                size += got;
            }
            // The game may write its file at any moment: a copy must be of one version.
            changedWhileCopied = seenBefore && copied.result() != hash;
            if (changedWhileCopied)
                return EAGAIN;
            return 0;
        },
        [&copied] { return copied.result(); });
    if (readError != 0)
        return unreadable(readError);
    if (changedWhileCopied)
        return FileError{FileError::Kind::BackupFailed, fileName,
                         "its backup cannot be made: another program changed the file meanwhile"};
    if (!failed)
        hash = copied.result();
    return failed;
}

FileStatus Backups::writeBackup(const QString& gameFolder, const std::string& fileName, mode_t mode,
                                const std::function<int(int fd, off_t& size)>& fill,
                                const std::function<QByteArray()>& hashWritten) {
    const QString runFolder = runFolderOf(gameFolder);
    QString path = runFolder + QLatin1Char('/') + QString::fromStdString(fileName);
    const auto failed = [&](const std::string& why) {
        return FileError{FileError::Kind::BackupFailed, fileName,
                         "its backup cannot be written to " +
                             QFile::encodeName(path).toStdString() + " (" + why + ")"};
    };
    const bool newRun = !QFileInfo(runFolder).isDir();
    if (!makeFolder(runFolder))
        return failed("the folder cannot be made");
    // Never more open than the original; the folder keeps everyone else out anyway.
    const mode_t backupMode = mode & 0777;
    int error = EEXIST;
    for (int number = 2; error == EEXIST && number < 100000; ++number) {
        error = checkedio::writeNewFile(QFile::encodeName(path).toStdString(), backupMode, fill);
        if (error == EEXIST)
            path = runFolder + QLatin1Char('/') + QString::fromStdString(fileName) +
                   QLatin1Char('.') + QString::number(number);
    }
    if (error == 0)
        error = checkedio::syncFolder(QFile::encodeName(runFolder).toStdString());
    if (error == 0 && newRun)
        error = checkedio::syncFolder(QFile::encodeName(folderOf(gameFolder)).toStdString());
    if (error != 0)
        return failed(std::strerror(error));
    const Key key = keyOf(gameFolder, fileName);
    const QByteArray hash = hashWritten();
    m_onDisk[key] = hash;
    m_newest[key] = path;
    m_newestHash[key] = hash;
    if (newRun)
        prune(folderOf(gameFolder), QFileInfo(runFolder).fileName());
    return std::nullopt;
}

void Backups::prune(const QString& gameFolderBackups, const QString& thisRun) const {
    const int fd = ::open(QFile::encodeName(gameFolderBackups).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return;
    }
    // Only real folders named as runs are: a link or a file under such a name is left alone.
    QStringList runs;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        struct stat status {};
        if (name == thisRun || !runName.match(name).hasMatch() ||
            ::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(status.st_mode))
            continue;
        runs << name;
    }
    // A clock set back must not cost this run its own backups.
    std::sort(runs.begin(), runs.end());
    for (qsizetype i = 0; i + runsKept - 1 < runs.size(); ++i)
        removeTreeAt(::dirfd(dir), QFile::encodeName(runs[i]).constData());
    ::closedir(dir);
}
