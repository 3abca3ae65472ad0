#include "SaveJournal.h"

#include "Backups.h"
#include "CheckedIo.h"
#include "ContentHash.h"
#include "DataFolder.h"
#include "SaveFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray firstLine = "kelvarn unfinished save 2";
const std::string gameNoteName = ".kelvarn-unfinished-save";
const std::string stateNoteName = "unfinished-save";
constexpr off_t largestNote = 64 * 1024;
constexpr std::size_t mostEntries = 16;

QByteArray field(const std::string& text) {
    return QByteArray::fromStdString(text).toPercentEncoding();
}

std::string unfield(const QByteArray& text) {
    return QByteArray::fromPercentEncoding(text).toStdString();
}

std::string encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString decoded(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

std::string copyName(const std::string& note, const char* side, std::size_t k) {
    return note + '.' + side + '-' + std::to_string(k);
}

int openFolder(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Busy when another save holds it; a file system that locks no folder (NFS) gives Unsupported.
enum class Lock { Had, Busy, Unsupported };

Lock lockOf(int folder, bool wait) {
    int locked;
    do
        locked = ::flock(folder, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (locked != 0 && errno == EINTR);
    return locked == 0 ? Lock::Had : errno == EWOULDBLOCK ? Lock::Busy : Lock::Unsupported;
}

int syncFolder(int folder) {
    return ::fsync(folder) == 0 ? 0 : errno;
}

// Makes the file anew with the bytes, flushed, and as far as this user may with the owner,
// group and mode asked for; a file that cannot get the group keeps its bytes to its owner.
int writeCopy(int folder, const std::string& name, const std::string& bytes, uid_t owner,
              gid_t group, mode_t mode) {
    ::unlinkat(folder, name.c_str(), 0);
    const int fd = ::openat(folder, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    if (::fchown(fd, owner, group) != 0 && ::fchown(fd, static_cast<uid_t>(-1), group) != 0)
        mode &= ~mode_t(077);
    int error = ::fchmod(fd, mode & 0777) == 0 ? 0 : errno;
    if (error == 0)
        error = checkedio::writeAll(fd, bytes.data(), bytes.size());
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlinkat(folder, name.c_str(), 0);
    return error;
}

struct Read {
    std::string bytes;
    struct stat status {};
};

// The ordinary file under the name, never through a link; nothing when there is none.
std::optional<Read> readAt(int folder, const std::string& name, int& error) {
    const int fd =
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    error = fd < 0 ? errno : 0;
    if (fd < 0)
        return std::nullopt;
    const auto closing = qScopeGuard([fd] { ::close(fd); });
    Read read;
    if (::fstat(fd, &read.status) != 0 || !S_ISREG(read.status.st_mode)) {
        error = EINVAL;
        return std::nullopt;
    }
    std::optional<std::string> bytes = checkedio::readAll(fd, error);
    if (!bytes)
        return std::nullopt;
    read.bytes = std::move(*bytes);
    return read;
}

bool isHash(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// ".<name>.kelvarn-XXXXXX", the temporary file a save of the name makes beside it.
bool isTemporaryOf(const std::string& temporary, const std::string& name) {
    const std::string stem = '.' + name + ".kelvarn-";
    return temporary.size() == stem.size() + 6 && temporary.compare(0, stem.size(), stem) == 0 &&
           std::all_of(temporary.begin() + std::ptrdiff_t(stem.size()), temporary.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9');
                       });
}

struct Noted {
    std::string name; // in the game folder
    bool inPlace = false;
    std::string oldHash;
    std::string newHash;
    std::string temporary;
};

// The note is read as untrusted input when it lies in the game folder, which the game
// itself may write: only plain names of the shapes a save gives, or nothing at all.
std::optional<std::vector<Noted>> parse(const std::string& text, bool plainNames) {
    const QList<QByteArray> lines = QByteArray::fromStdString(text).split('\n');
    if (lines.size() < 2 || lines.front() != firstLine || !lines.back().isEmpty())
        return std::nullopt;
    std::vector<Noted> entries;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() != 6 || fields[0] != "file" || entries.size() == mostEntries)
            return std::nullopt;
        Noted entry{unfield(fields[1]), fields[2] == "in-place", unfield(fields[3]),
                    unfield(fields[4]), unfield(fields[5])};
        const bool plain = entry.name.find('/') == std::string::npos;
        if (entry.name.empty() || entry.name == "." || entry.name == ".." ||
            entry.name.find('\0') != std::string::npos || (plainNames && !plain) ||
            (!entry.inPlace && fields[2] != "swap") || !isHash(entry.oldHash) ||
            !isHash(entry.newHash) ||
            (!entry.temporary.empty() &&
             (entry.inPlace || !plain || !isTemporaryOf(entry.temporary, entry.name))))
            return std::nullopt;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// Whether the bytes are what a write in place of the new bytes over the old ones leaves
// when it is cut off: the new bytes up to some place, then the old ones from there on.
bool partlyWritten(const std::string& now, const std::string& old, const std::string& wrote) {
    const std::size_t written = std::size_t(
        std::mismatch(now.begin(), now.begin() + std::ptrdiff_t(std::min(now.size(), wrote.size())),
                      wrote.begin())
            .first -
        now.begin());
    if (now.size() > old.size())
        return written == now.size();
    if (now.size() < old.size())
        return false;
    std::size_t oldFrom = now.size();
    while (oldFrom > 0 && now[oldFrom - 1] == old[oldFrom - 1])
        --oldFrom;
    return oldFrom <= written;
}

// Bytes put back may come only from a file whose owner could have written the game file
// anyway, so a note planted by the game cannot bring its bytes into a file it may not
// write; a file put in the game file's place must moreover be the same kind of file.
bool mayStandFor(const struct stat& copy, const struct stat& file, bool takesItsPlace) {
    if (takesItsPlace)
        return copy.st_uid == file.st_uid && copy.st_gid == file.st_gid &&
               (copy.st_mode & 07777) == (file.st_mode & 07777);
    return copy.st_uid == 0 || copy.st_uid == file.st_uid ||
           ((file.st_mode & S_IWGRP) != 0 && copy.st_gid == file.st_gid);
}

int writeOver(int fd, const std::string& bytes) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    if (const int error = checkedio::writeAll(fd, bytes.data(), bytes.size()))
        return error;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fdatasync(fd) != 0)
        return errno;
    return 0;
}

// Removes the file unless a save still going on holds it.
bool removeUnheld(int folder, const std::string& name) {
    const int fd =
        ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    const bool removed = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                         ::unlinkat(folder, name.c_str(), 0) == 0;
    ::close(fd);
    return removed;
}

// What putting one file back came to: done, the file found changed at the last moment, its
// old bytes gone from beside it (for good), or a failure the next start may not meet again.
struct Outcome {
    enum Kind { Done, ChangedMeanwhile, NoOldBytes, Failed } kind = Done;
    std::string reason;
};

// Puts one file of a cut-off save back to its old bytes.
struct PutBack {
    const QString& gameFolder;
    Backups& backups;
    int game;
    int noteFolder;
    std::string noteName;

    Outcome inPlace(const Noted& entry, std::size_t k, const Read& now) const {
        int error = 0;
        const std::optional<Read> old = readAt(noteFolder, copyName(noteName, "old", k), error);
        if (!old || SaveJournal::hashOf(old->bytes) != entry.oldHash ||
            !mayStandFor(old->status, now.status, false))
            return {Outcome::NoOldBytes, {}};
        const int fd = ::openat(game, entry.name.c_str(),
                                O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return {Outcome::Failed, checkedio::reasonOf("cannot be opened", errno)};
        const auto closing = qScopeGuard([fd] { ::close(fd); });
        struct stat status {};
        std::optional<std::string> again = checkedio::readAll(fd, error);
        if (::fstat(fd, &status) != 0 || status.st_ino != now.status.st_ino || !again ||
            *again != now.bytes)
            return {Outcome::ChangedMeanwhile, {}};
        if (FileStatus notKept = backups.keep(gameFolder, nameOf(entry.name), now.bytes,
                                              now.status.st_mode & 07777, true))
            return {Outcome::Failed, notKept->reason};
        if ((error = writeOver(fd, old->bytes)) != 0)
            return {Outcome::Failed, checkedio::reasonOf("cannot be written", error)};
        return {};
    }

    // The old file, still whole under the save's temporary name or its hard link to the
    // old file, is swapped with the new one in one step: it comes back with its own owner,
    // mode and links, and what went out is checked to be the new bytes, or swapped back.
    Outcome swap(const Noted& entry, const Read& now) const {
        if (entry.temporary.empty())
            return {Outcome::NoOldBytes, {}};
        for (const std::string& source : {entry.temporary, entry.temporary + "-old"}) {
            int error = 0;
            const std::optional<Read> old = readAt(game, source, error);
            if (!old || SaveJournal::hashOf(old->bytes) != entry.oldHash ||
                !mayStandFor(old->status, now.status, true))
                continue;
            if (FileStatus notKept = backups.keep(gameFolder, nameOf(entry.name), now.bytes,
                                                  now.status.st_mode & 07777, true))
                return {Outcome::Failed, notKept->reason};
            if (::renameat2(game, source.c_str(), game, entry.name.c_str(), RENAME_EXCHANGE) != 0)
                return errno == EINVAL || errno == ENOSYS
                           ? renameBack(entry, source, now)
                           : Outcome{Outcome::Failed,
                                     checkedio::reasonOf("cannot be swapped back", errno)};
            const std::optional<Read> out = readAt(game, source, error);
            if (out && out->status.st_ino == now.status.st_ino &&
                SaveJournal::hashOf(out->bytes) == entry.newHash) {
                syncFolder(game);
                return {};
            }
            ::renameat2(game, source.c_str(), game, entry.name.c_str(), RENAME_EXCHANGE);
            return {Outcome::ChangedMeanwhile, {}};
        }
        return {Outcome::NoOldBytes, {}};
    }

    // A folder that cannot swap two names: the name is checked right before a plain rename,
    // and the new file it replaces is in the backup already.
    Outcome renameBack(const Noted& entry, const std::string& source, const Read& now) const {
        struct stat named {};
        if (::fstatat(game, entry.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            named.st_dev != now.status.st_dev || named.st_ino != now.status.st_ino)
            return {Outcome::ChangedMeanwhile, {}};
        if (::renameat(game, source.c_str(), game, entry.name.c_str()) != 0)
            return {Outcome::Failed, checkedio::reasonOf("cannot be put back", errno)};
        syncFolder(game);
        return {};
    }
};

} // namespace

SaveJournal::SaveJournal(Backups& backups, QString gameFolder)
    : m_backups(backups), m_gameFolder(std::move(gameFolder)) {}

SaveJournal::~SaveJournal() {
    if (m_noteFolder >= 0 && m_noteFolder != m_lock)
        ::close(m_noteFolder);
    if (m_lock >= 0)
        ::close(m_lock);
}

QString SaveJournal::pathOf(const QString& gameFolder) {
    return gameFolder + QLatin1Char('/') + decoded(gameNoteName);
}

QString SaveJournal::pathOf(const Backups& backups, const QString& gameFolder) {
    return backups.folderOf(gameFolder) + QLatin1Char('/') + decoded(stateNoteName);
}

std::string SaveJournal::hashOf(const std::string& bytes) {
    return contentHash(bytes).toHex().toStdString();
}

void SaveJournal::lock() {
    if (m_lock >= 0)
        return;
    m_lock = openFolder(encoded(m_gameFolder));
    // A folder that cannot be locked keeps no note: it goes to the state folder, locked there.
    if (m_lock >= 0 && lockOf(m_lock, true) != Lock::Had) {
        ::close(m_lock);
        m_lock = -1;
    }
}

FileStatus SaveJournal::begin(const std::vector<Entry>& entries) {
    lock();
    const std::string game = encoded(m_gameFolder);
    struct stat gameStatus {};
    ::stat(game.c_str(), &gameStatus);
    char resolved[PATH_MAX];
    const std::string canonical = ::realpath(game.c_str(), resolved) ? resolved : game;
    const std::string firstName = entries.empty() ? std::string() : nameOf(entries.front().path);
    // The failure is the first file's, which was not saved: its writer gives the path, and
    // only the reason names the note.
    const auto failed = [&](const std::string& where, int error) {
        removeNote();
        return FileError{
            FileError::Kind::BackupFailed, firstName,
            checkedio::reasonOf(
                ("cannot be saved: the note of the save cannot be written to " + where).c_str(),
                error)};
    };

    // Each file by its name in the game folder; only a file right in it has a plain name.
    bool allPlain = true;
    std::vector<std::string> names;
    for (const Entry& entry : entries) {
        struct stat folder {};
        if (::stat(folderOf(entry.path).c_str(), &folder) == 0 &&
            folder.st_dev == gameStatus.st_dev && folder.st_ino == gameStatus.st_ino) {
            names.push_back(nameOf(entry.path));
            continue;
        }
        const std::string real =
            ::realpath(folderOf(entry.path).c_str(), resolved) ? resolved : std::string();
        if (real.rfind(canonical + '/', 0) != 0)
            return failed(game, EXDEV);
        names.push_back(real.substr(canonical.size() + 1) + '/' + nameOf(entry.path));
        allPlain = false;
    }

    std::string noteFolder = game;
    m_notePrefix = gameNoteName;
    if (!allPlain || m_lock < 0 ||
        ::faccessat(AT_FDCWD, game.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        noteFolder = encoded(m_backups.folderOf(m_gameFolder));
        m_notePrefix = stateNoteName;
        QDir().mkpath(decoded(noteFolder));
        m_noteFolder = openFolder(noteFolder);
    } else {
        m_noteFolder = m_lock;
    }
    const std::string notePath = noteFolder + '/' + m_notePrefix;
    if (m_noteFolder < 0)
        return failed(notePath, errno);
    if (m_lock < 0)
        lockOf(m_noteFolder, true);

    QByteArray text = firstLine + '\n';
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& entry = entries[k];
        text += "file\t" + field(names[k]) + '\t' + (entry.inPlace ? "in-place" : "swap") + '\t' +
                field(entry.oldHash) + '\t' + field(entry.newHash) + '\t' +
                field(entry.inPlace ? std::string() : nameOf(entry.temporary)) + '\n';
        if (!entry.inPlace)
            continue;
        // The old and new bytes go beside the note, readable by whoever may read the file.
        struct stat file {};
        ::stat(entry.path.c_str(), &file);
        for (const auto& [side, bytes] :
             {std::pair{"old", &entry.oldBytes}, std::pair{"new", &entry.newBytes}}) {
            const std::string name = copyName(m_notePrefix, side, k + 1);
            m_copies.push_back(name);
            if (const int error =
                    writeCopy(m_noteFolder, name, *bytes, file.st_uid, file.st_gid, file.st_mode))
                return failed(noteFolder + '/' + name, error);
        }
    }
    // The note is for every member of the folder's group to read and remove.
    const bool shared = m_noteFolder == m_lock;
    const std::string writing = m_notePrefix + ".new";
    m_copies.push_back(writing);
    if (const int error =
            writeCopy(m_noteFolder, writing, text.toStdString(), static_cast<uid_t>(-1),
                      shared ? gameStatus.st_gid : static_cast<gid_t>(-1), shared ? 0660 : 0600))
        return failed(notePath, error);
    if (::renameat(m_noteFolder, writing.c_str(), m_noteFolder, m_notePrefix.c_str()) != 0)
        return failed(notePath, errno);
    m_copies.pop_back();
    m_open = true;
    if (const int error = syncFolder(m_noteFolder))
        return failed(notePath, error);
    return std::nullopt;
}

void SaveJournal::removeNote() {
    if (m_noteFolder >= 0) {
        // The note goes first: copies without it are clutter, never a save to undo.
        if (m_open)
            ::unlinkat(m_noteFolder, m_notePrefix.c_str(), 0);
        for (const std::string& copy : m_copies)
            ::unlinkat(m_noteFolder, copy.c_str(), 0);
        if (m_open)
            syncFolder(m_noteFolder);
        if (m_noteFolder != m_lock)
            ::close(m_noteFolder);
    }
    m_noteFolder = -1;
    m_copies.clear();
    m_open = false;
}

void SaveJournal::end() {
    removeNote();
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}

QString recoverUnfinishedSaves(const QString& gameFolder) {
    return recoverUnfinishedSaves(gameFolder, Backups::ofThisRun());
}

QString recoverUnfinishedSaves(const QString& gameFolder, Backups& backups) {
    return cutOffSavesMessage(gameFolder, recoverFromNote(gameFolder, backups) +
                                              removeFilesOfCutOffSaves(gameFolder));
}

namespace {

// ".kelvarn-unfinished-save.new" and the copies beside the note.
bool isPartOfNote(const std::string& name) {
    const std::string stem = gameNoteName + '.';
    if (name.rfind(stem, 0) != 0)
        return false;
    const std::string_view rest = std::string_view(name).substr(stem.size());
    if (rest == "new")
        return true;
    if (rest.size() < 5 || (rest.substr(0, 4) != "old-" && rest.substr(0, 4) != "new-"))
        return false;
    return std::all_of(rest.begin() + 4, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<temporary>-old", the hard link to the old file a save of two files keeps until it is over.
bool isKeptOld(const std::string& name) {
    constexpr std::size_t tail = std::string_view("-old").size();
    constexpr std::size_t mark = std::string_view(".kelvarn-XXXXXX").size();
    if (name.size() < 2 + mark + tail || name.compare(name.size() - tail, tail, "-old") != 0)
        return false;
    const std::string temporary = name.substr(0, name.size() - tail);
    return isTemporaryOf(temporary, temporary.substr(1, temporary.size() - 1 - mark));
}

} // namespace

QStringList removeFilesOfCutOffSaves(const QString& gameFolder) {
    // Only while no save holds the folder, and only when no note waits for the next start
    // with the files it needs.
    const int game = openFolder(encoded(gameFolder));
    if (game < 0)
        return {};
    const auto closing = qScopeGuard([game] { ::close(game); });
    struct stat note {};
    const Lock lock = lockOf(game, false);
    if (lock == Lock::Busy ||
        ::fstatat(game, gameNoteName.c_str(), &note, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return {};
    QStringList done;
    const std::vector<std::string> hidden = DataFolder::hiddenNames(gameFolder);
    for (const std::string& name : removeLeftoverTemporaries(gameFolder, hidden))
        done << QStringLiteral("A file a save left in the game folder was removed: %1.")
                    .arg(decoded(name));
    // Without the folder's lock a save going on cannot be told from a cut-off one: its
    // kept old files and its note stay.
    if (lock != Lock::Had)
        return done;
    bool removed = false;
    for (const std::string& name : hidden) {
        const bool keptOld = isKeptOld(name);
        if (!keptOld && !isPartOfNote(name))
            continue;
        if (!removeUnheld(game, name))
            continue;
        removed = true;
        if (keptOld)
            done << QStringLiteral("A file a save left in the game folder was removed: %1.")
                        .arg(decoded(name));
    }
    if (removed)
        syncFolder(game);
    return done;
}

QString cutOffSavesMessage(const QString& gameFolder, const QStringList& done) {
    if (done.isEmpty())
        return QString();
    return QStringLiteral("A save in %1 was cut off before it ended (the program was stopped "
                          "or the machine went down).\n")
               .arg(gameFolder) +
           done.join(QLatin1Char('\n'));
}

QStringList recoverFromNote(const QString& gameFolder, Backups& backups) {
    const int game = openFolder(encoded(gameFolder));
    if (game < 0)
        return {};
    const auto closeGame = qScopeGuard([game] { ::close(game); });
    // Another copy of the program saving now holds the lock: its note is not left over.
    const Lock gameLock = lockOf(game, false);
    if (gameLock == Lock::Busy)
        return {};
    int noteFolder = game;
    std::string noteName = gameNoteName;
    int error = 0;
    std::optional<Read> note = readAt(game, noteName, error);
    if (!note && error == ENOENT) {
        noteName = stateNoteName;
        noteFolder = openFolder(encoded(backups.folderOf(gameFolder)));
        if (noteFolder < 0)
            return {};
        // Where the game folder cannot be locked, the save locked its state folder.
        if (gameLock != Lock::Had && lockOf(noteFolder, false) != Lock::Had) {
            ::close(noteFolder);
            return {};
        }
        note = readAt(noteFolder, noteName, error);
    }
    const auto closeNoteFolder = qScopeGuard([&] {
        if (noteFolder != game)
            ::close(noteFolder);
    });
    if (!note)
        return {};

    QStringList done;
    const std::optional<std::vector<Noted>> entries =
        note->status.st_size > largestNote ? std::nullopt : parse(note->bytes, noteFolder == game);
    if (!entries) {
        // A note this program did not write (or an older version of it) is no save to undo;
        // told once, it goes, and the backups still hold every file as it was.
        ::unlinkat(noteFolder, noteName.c_str(), 0);
        syncFolder(noteFolder);
        return {QStringLiteral("%1 was not a note of a save this program can undo and was "
                               "removed; nothing was put back.")
                    .arg(decoded(noteName))};
    }

    enum class Side { Old, New, Torn, Changed, Gone };
    std::vector<Side> sides;
    std::vector<Read> now;
    for (std::size_t k = 0; k < entries->size(); ++k) {
        const Noted& entry = (*entries)[k];
        std::optional<Read> file = readAt(game, entry.name, error);
        now.push_back(file ? *file : Read{});
        if (!file) {
            sides.push_back(error == ENOENT ? Side::Gone : Side::Changed);
            continue;
        }
        const std::string hash = SaveJournal::hashOf(file->bytes);
        Side side = hash == entry.newHash   ? Side::New
                    : hash == entry.oldHash ? Side::Old
                                            : Side::Changed;
        if (side == Side::Changed && entry.inPlace) {
            const std::optional<Read> old =
                readAt(noteFolder, copyName(noteName, "old", k + 1), error);
            const std::optional<Read> wrote =
                readAt(noteFolder, copyName(noteName, "new", k + 1), error);
            if (old && wrote && SaveJournal::hashOf(old->bytes) == entry.oldHash &&
                SaveJournal::hashOf(wrote->bytes) == entry.newHash &&
                partlyWritten(file->bytes, old->bytes, wrote->bytes))
                side = Side::Torn;
        }
        sides.push_back(side);
    }
    const bool allNew =
        std::all_of(sides.begin(), sides.end(), [](Side side) { return side == Side::New; });
    const bool changedSince = std::any_of(sides.begin(), sides.end(), [](Side side) {
        return side == Side::Changed || side == Side::Gone;
    });

    // Files that belong together go back to one side, the old one, unless one of them was
    // written since: whoever wrote it saw the others as they are now. A partly written file
    // is of no use to anyone and goes back in any case.
    const PutBack putBack{gameFolder, backups, game, noteFolder, noteName};
    bool notDone = false;
    for (std::size_t k = 0; k < entries->size(); ++k) {
        const Noted& entry = (*entries)[k];
        const QString name = decoded(entry.name);
        const Side side = sides[k];
        const QString changed =
            QStringLiteral("%1 was changed after that save was cut off and is left as it is.")
                .arg(name);
        if (side == Side::Changed) {
            done << changed;
            continue;
        }
        if (side == Side::Gone) {
            done << QStringLiteral("%1 was deleted after that save was cut off and is not made "
                                   "again.")
                        .arg(name);
            continue;
        }
        if (side == Side::Old || allNew)
            continue;
        if (side == Side::New && changedSince) {
            done << QStringLiteral("%1 keeps the bytes that save wrote, since another file of "
                                   "it was changed after it.")
                        .arg(name);
            continue;
        }
        const Outcome outcome =
            entry.inPlace ? putBack.inPlace(entry, k + 1, now[k]) : putBack.swap(entry, now[k]);
        switch (outcome.kind) {
        case Outcome::Done:
            done << QStringLiteral("%1 was put back as it was before that save; what that save "
                                   "left in it is kept in %2.")
                        .arg(name, backups.newestOf(gameFolder, nameOf(entry.name)));
            break;
        case Outcome::ChangedMeanwhile:
            done << changed;
            break;
        case Outcome::NoOldBytes:
            done << QStringLiteral("%1 is left as that save left it: its old bytes are no longer "
                                   "beside it (the backups of the user who saved hold them).")
                        .arg(name);
            break;
        case Outcome::Failed:
            notDone = true;
            done << QStringLiteral("%1 could not be put back as it was before that save (%2); "
                                   "the next start tries again.")
                        .arg(name, QString::fromStdString(outcome.reason));
            break;
        }
    }
    if (notDone)
        return done;

    // The note goes first: what it leaves is clutter, which the listing of the folder finds.
    ::unlinkat(noteFolder, noteName.c_str(), 0);
    syncFolder(noteFolder);
    for (std::size_t k = 0; k < entries->size(); ++k) {
        const Noted& entry = (*entries)[k];
        for (const char* side : {"old", "new"})
            ::unlinkat(noteFolder, copyName(noteName, side, k + 1).c_str(), 0);
        if (entry.temporary.empty())
            continue;
        for (const std::string& leftover : {entry.temporary, entry.temporary + "-old"})
            if (removeUnheld(game, leftover))
                done << QStringLiteral("A file the save left in the game folder was removed: %1.")
                            .arg(decoded(leftover));
    }
    syncFolder(noteFolder);
    if (noteFolder != game)
        syncFolder(game);
    return done;
}
