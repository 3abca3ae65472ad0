#include "Backups.h"

#include "CheckedIo.h"
#include "ContentHash.h"
#include "FileStamp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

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

QByteArray asciiUpper(const std::string& name) {
    QByteArray key = QByteArray::fromStdString(name);
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// The folder opened for listing relative to its parent, never through a link; null when it
// cannot be.
DIR* openFolderAt(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr)
        ::close(fd);
    return dir;
}

// Removes a folder and everything in it, each entry opened relative to its folder and never
// through a link: a link inside is removed as a link, and what it points to stays.
bool removeTreeAt(int parent, const char* name) {
    DIR* dir = openFolderAt(parent, name);
    if (dir == nullptr)
        return false;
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

QString Backups::keptAlready(const Key& key, const QByteArray& hash) const {
    const auto file = m_kept.find(key);
    if (file == m_kept.end())
        return {};
    const auto found = file->second.find(hash);
    // A backup someone removed since holds nothing any more.
    if (found == file->second.end() || !QFileInfo(found->second).isFile())
        return {};
    return found->second;
}

FileStatus Backups::keep(const QString& gameFolder, const std::string& fileName,
                         const std::string& bytes, mode_t mode, bool /*always*/) {
    const Key key = keyOf(gameFolder, fileName);
    const QByteArray hash = contentHash(bytes);
    if (const QString kept = keptAlready(key, hash); !kept.isEmpty()) {
        m_newest[key] = kept;
        return std::nullopt;
    }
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

std::int64_t nanosecondsOf(const timespec& time) {
    return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// A file system stamps a write with a clock that may lag the system's by a tick, or by two
// seconds on the coarsest; a change time further back than that before the copy began proves
// that no write came during the copy, since one would have moved it.
constexpr std::int64_t stampSlackNs = std::int64_t(3) * 1000000000;

std::int64_t nowNs() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return nanosecondsOf(now);
}

} // namespace

FileStatus Backups::keep(const QString& gameFolder, const std::string& fileName, int fd,
                         mode_t mode, bool /*always*/, QByteArray& hash) {
    const Key key = keyOf(gameFolder, fileName);
    auto unreadable = [&fileName](int error) {
        return FileError{FileError::Kind::BackupFailed, fileName,
                         checkedio::reasonOf("its old bytes cannot be read for the backup", error)};
    };
    for (int attempt = 0; attempt < copyAttempts; ++attempt) {
        int error = 0;
        const std::int64_t started = nowNs();
        const std::optional<FileStamp> before = FileStamp::ofOpened(fd);
        if (!before)
            return unreadable(errno);
        // A file this run kept before may hold a version it kept already; reading it first
        // also gives the hash the copy must come out with.
        std::optional<QByteArray> first;
        if (m_kept.count(key) != 0) {
            first = contentHashOf(fd, error);
            if (!first)
                return unreadable(error);
            if (const QString kept = keptAlready(key, *first); !kept.isEmpty()) {
                m_newest[key] = kept;
                hash = *first;
                return std::nullopt;
            }
        }
        QCryptographicHash copied(QCryptographicHash::Blake2b_256);
        bool changedWhileCopied = false;
        FileStatus failed = writeBackup(
            gameFolder, fileName, mode,
            [&](int to, off_t& size) {
                copied.reset();
                std::string piece(copyPiece, '\0');
                for (size = 0;;) {
                    const ssize_t got =
                        checkedio::readAt(fd, piece.data(), piece.size(), size, error);
                    if (got < 0)
                        return EIO;
                    if (got == 0)
                        break;
                    copied.addData(QByteArrayView(piece.data(), got));
                    if (const int written = checkedio::writeAll(to, piece.data(), std::size_t(got)))
                        return written;
                    size += got;
                }
                // The game writes its files in place at any moment: a copy must be of one
                // version, which the stamps prove or, where they cannot, a second reading.
                const std::optional<FileStamp> after = FileStamp::ofOpened(fd);
                if (!after) {
                    error = errno;
                    return EIO;
                }
                if (!first && after->changedNs + stampSlackNs >= started)
                    first = contentHashOf(fd, error);
                if (!first && error != 0)
                    return EIO;
                changedWhileCopied =
                    !after->sameVersion(*before) || (first && *first != copied.result());
                return changedWhileCopied ? EAGAIN : 0;
            },
            [&copied] { return copied.result(); });
        if (error != 0)
            return unreadable(error);
        if (!changedWhileCopied) {
            if (!failed)
                hash = copied.result();
            return failed;
        }
    }
    return FileError{FileError::Kind::BackupFailed, fileName,
                     "its backup cannot be made: another program kept changing the file"};
}

namespace {

// Adds the line to the run's B2SUMS and flushes it.
int appendHashLine(const QString& runFolder, const std::string& line) {
    const QByteArray path =
        QFile::encodeName(runFolder + QLatin1Char('/') + QLatin1String(Backups::hashListName));
    const int fd = ::open(path.constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0)
        return errno;
    int error = checkedio::writeAll(fd, line.data(), line.size());
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// Whether the run folder holds a backup: anything but its list of hashes.
bool holdsBackups(int parent, const char* run) {
    DIR* dir = openFolderAt(parent, run);
    if (dir == nullptr)
        return false;
    bool holds = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != Backups::hashListName) {
            holds = true;
            break;
        }
    }
    ::closedir(dir);
    return holds;
}

} // namespace

std::string Backups::hashLine(const QByteArray& hash, const std::string& name) {
    // b2sum marks a name it had to escape with a backslash before the line.
    std::string escaped;
    for (const char c : name) {
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\r')
            escaped += "\\r";
        else
            escaped += c;
    }
    std::string line = escaped.size() != name.size() ? "\\" : "";
    line.append(hash.toHex().constData()).append("  ").append(escaped).push_back('\n');
    return line;
}

std::map<std::string, QByteArray> Backups::recordedHashes(const QString& runFolder) {
    std::map<std::string, QByteArray> hashes;
    const QByteArray path =
        QFile::encodeName(runFolder + QLatin1Char('/') + QLatin1String(hashListName));
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return hashes;
    int error = 0;
    const std::optional<std::string> text = checkedio::readAll(fd, error);
    ::close(fd);
    if (!text)
        return hashes;
    std::size_t at = 0;
    while (at < text->size()) {
        std::size_t end = text->find('\n', at);
        if (end == std::string::npos)
            end = text->size();
        std::string line = text->substr(at, end - at);
        at = end + 1;
        const bool escaped = !line.empty() && line.front() == '\\';
        if (escaped)
            line.erase(0, 1);
        constexpr std::size_t hexDigits = 64;
        if (line.size() < hexDigits + 2 || line.compare(hexDigits, 2, "  ") != 0)
            continue;
        const QByteArray hash =
            QByteArray::fromHex(QByteArray::fromStdString(line.substr(0, hexDigits)));
        std::string name;
        for (std::size_t k = hexDigits + 2; k < line.size(); ++k) {
            if (escaped && line[k] == '\\' && k + 1 < line.size()) {
                const char next = line[++k];
                name += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
            } else {
                name += line[k];
            }
        }
        if (hash.size() == 32)
            hashes[name] = hash;
    }
    return hashes;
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
    // A run that could not keep anything leaves no folder behind, which pruning would count.
    const auto removeEmptyRun = [&] {
        if (newRun)
            ::rmdir(QFile::encodeName(runFolder).constData());
    };
    if (!makeFolder(runFolder)) {
        removeEmptyRun();
        return failed("the folder cannot be made");
    }
    // Never more open than the original; the folder keeps everyone else out anyway.
    const mode_t backupMode = mode & 0777;
    int error = EEXIST;
    for (int number = 2; error == EEXIST && number < 100000; ++number) {
        error = checkedio::writeNewFile(QFile::encodeName(path).toStdString(), backupMode, fill);
        if (error == EEXIST)
            path = runFolder + QLatin1Char('/') + QString::fromStdString(fileName) +
                   QLatin1Char('.') + QString::number(number);
    }
    const QByteArray hash = error == 0 ? hashWritten() : QByteArray();
    if (error == 0) {
        // A backup whose hash is not recorded could not be told from a damaged one.
        error = appendHashLine(
            runFolder, hashLine(hash, QFile::encodeName(QFileInfo(path).fileName()).toStdString()));
        if (error != 0)
            ::unlink(QFile::encodeName(path).constData());
    }
    if (error == 0)
        error = checkedio::syncFolder(QFile::encodeName(runFolder).toStdString());
    if (error == 0 && newRun)
        error = checkedio::syncFolder(QFile::encodeName(folderOf(gameFolder)).toStdString());
    if (error != 0) {
        if (newRun)
            ::unlink(QFile::encodeName(runFolder + QLatin1Char('/') + QLatin1String(hashListName))
                         .constData());
        removeEmptyRun();
        return failed(std::strerror(error));
    }
    const Key key = keyOf(gameFolder, fileName);
    m_newest[key] = path;
    m_kept[key][hash] = path;
    if (newRun)
        prune(folderOf(gameFolder), QFileInfo(runFolder).fileName());
    return std::nullopt;
}

void Backups::prune(const QString& gameFolderBackups, const QString& thisRun) const {
    DIR* dir = openFolderAt(AT_FDCWD, QFile::encodeName(gameFolderBackups).constData());
    if (dir == nullptr)
        return;
    // Only real folders named as runs are: a link or a file under such a name is left alone.
    // A run that kept nothing (another program's, just begun) neither counts nor goes.
    QStringList runs;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        struct stat status {};
        if (name == thisRun || !runName.match(name).hasMatch() ||
            ::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(status.st_mode) || !holdsBackups(::dirfd(dir), entry->d_name))
            continue;
        runs << name;
    }
    // A clock set back must not cost this run its own backups.
    std::sort(runs.begin(), runs.end());
    for (qsizetype i = 0; i + runsKept - 1 < runs.size(); ++i)
        removeTreeAt(::dirfd(dir), QFile::encodeName(runs[i]).constData());
    ::closedir(dir);
}
