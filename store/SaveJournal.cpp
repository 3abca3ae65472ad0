/*
 * Records a save before it changes any game file, and removes that record when the save ends. lock
 * takes a blocking flock on the game folder. begin then turns each file into a name relative to
 * that folder and picks the game folder or the user's state folder for the note. It also writes
 * the old and new bytes of in-place files beside the note, then renames a fully flushed .new file
 * into the note's name. m_noteFolder, m_copies and m_open track what exists on disk, so
 * removeNote, called by end or on any failure in begin, can delete the note first and then its
 * copies; the destructor closes descriptors but deletes nothing.
 */
#include "SaveJournal.h"

#include "Backups.h"
#include "CheckedIo.h"
#include "ContentHash.h"
#include "FolderPath.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Percent-encoding keeps a tab or newline inside a name or hash from splitting the note's fields
// or lines.
QByteArray field(const std::string& text) {
    return QByteArray::fromStdString(text).toPercentEncoding();
}

std::string encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString decoded(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
}

// Makes the file anew with the bytes, flushed, and as far as this user may with the owner,
// group and mode asked for; a file that cannot get the group keeps its bytes to its owner.
int writeCopy(int folder, const std::string& name, const std::string& bytes, uid_t owner,
              gid_t group, mode_t mode) {
    ::unlinkat(folder, name.c_str(), 0);
    // The earlier unlink clears a leftover of the same name, so O_EXCL can succeed; O_EXCL with
    // O_NOFOLLOW means a link planted under the name is never written through.
    const int fd = ::openat(folder, name.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    // Setting another owner usually fails for a non-root user, so the group alone is tried next;
    // if that fails too, the group and other bits are dropped so a copy with the wrong group is
    // not shared.
    if (::fchown(fd, owner, group) != 0 && ::fchown(fd, static_cast<uid_t>(-1), group) != 0)
        mode &= ~mode_t(077);
    // Masking with 0777 drops setuid, setgid and sticky bits taken from the game file's mode.
    int error = ::fchmod(fd, mode & 0777) == 0 ? 0 : errno;
    if (error == 0)
        error = checkedio::writeAll(fd, bytes.data(), bytes.size());
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // A partial copy is removed, so no caller sees half-written bytes.
    if (error != 0)
        ::unlinkat(folder, name.c_str(), 0);
    return error;
}

} // namespace

// For example, note ".kelvarn-unfinished-save", side "old" and k 1 give
// ".kelvarn-unfinished-save.old-1".
std::string SaveJournal::copyName(const std::string& note, const char* side, std::size_t k) {
    return note + '.' + side + '-' + std::to_string(k);
}

int SaveJournal::openFolder(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

SaveJournal::Lock SaveJournal::lockOf(int folder, bool wait) {
    int locked;
    do
        locked = ::flock(folder, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (locked != 0 && errno == EINTR);
    // With wait true EWOULDBLOCK cannot occur, so a blocking call yields only Had or Unsupported.
    return locked == 0 ? Lock::Had : errno == EWOULDBLOCK ? Lock::Busy : Lock::Unsupported;
}

SaveJournal::SaveJournal(Backups& backups, QString gameFolder)
    : m_backups(backups), m_gameFolder(std::move(gameFolder)) {}

// The note is not removed here: an open note means the save never reached end, and the next start
// must find it.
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
    // Opening the folder read-only is enough for flock, so any user who can read the folder can
    // take the lock.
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
    // If realpath fails, the unresolved path is compared instead.
    const std::string canonical = ::realpath(game.c_str(), resolved) ? resolved : game;
    const std::string firstName =
        entries.empty() ? std::string() : nameOfPath(entries.front().path);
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
        // Comparing device and inode accepts the game folder under any spelling or link, and needs
        // no realpath call.
        if (::stat(folderOfPath(entry.path).c_str(), &folder) == 0 &&
            folder.st_dev == gameStatus.st_dev && folder.st_ino == gameStatus.st_ino) {
            names.push_back(nameOfPath(entry.path));
            continue;
        }
        const std::string real =
            ::realpath(folderOfPath(entry.path).c_str(), resolved) ? resolved : std::string();
        // An unresolvable folder gives an empty string and fails here. For example, game /g with
        // file /g/sub/a.sav gives "sub/a.sav", while /other/a.sav is refused with EXDEV.
        if (real.rfind(canonical + '/', 0) != 0)
            return failed(game, EXDEV);
        names.push_back(real.substr(canonical.size() + 1) + '/' + nameOfPath(entry.path));
        allPlain = false;
    }

    std::string noteFolder = game;
    m_notePrefix = gameNoteName;
    // The note can lie in the game folder only if every name is plain, the folder is locked, and
    // the effective user may create files there.
    if (!allPlain || m_lock < 0 ||
        ::faccessat(AT_FDCWD, game.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        noteFolder = encoded(m_backups.folderOf(m_gameFolder));
        m_notePrefix = stateNoteName;
        QDir().mkpath(decoded(noteFolder));
        m_noteFolder = openFolder(noteFolder);
    } else {
        // The note folder and the lock then share one descriptor, so removeNote, the destructor
        // and end close it only once.
        m_noteFolder = m_lock;
    }
    const std::string notePath = noteFolder + '/' + m_notePrefix;
    if (m_noteFolder < 0)
        return failed(notePath, errno);
    // Without a game-folder lock, the state folder is locked through m_noteFolder; that lock lasts
    // until removeNote closes it.
    if (m_lock < 0)
        lockOf(m_noteFolder, true);

    QByteArray text = QByteArray(firstLine) + '\n';
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const Entry& entry = entries[k];
        text += "file\t" + field(names[k]) + '\t' + (entry.inPlace ? "in-place" : "swap") + '\t' +
                field(entry.oldHash) + '\t' + field(entry.newHash) + '\t' +
                field(entry.inPlace ? std::string() : nameOfPath(entry.temporary)) + '\n';
        if (!entry.inPlace)
            continue;
        // The old and new bytes go beside the note, readable by whoever may read the file.
        struct stat file {};
        ::stat(entry.path.c_str(), &file);
        for (const auto& [side, bytes] :
             {std::pair{"old", &entry.oldBytes}, std::pair{"new", &entry.newBytes}}) {
            const std::string name = copyName(m_notePrefix, side, k + 1);
            // The name is recorded before the write, so failed removes every copy made so far.
            m_copies.push_back(name);
            if (const int error =
                    writeCopy(m_noteFolder, name, *bytes, file.st_uid, file.st_gid, file.st_mode))
                return failed(noteFolder + '/' + name, error);
        }
    }
    // The note is for every member of the folder's group to read and remove.
    const bool shared = m_noteFolder == m_lock;
    // Writing to .new and then renaming makes the note appear either whole or not at all.
    const std::string writing = m_notePrefix + ".new";
    m_copies.push_back(writing);
    if (const int error =
            writeCopy(m_noteFolder, writing, text.toStdString(), static_cast<uid_t>(-1),
                      shared ? gameStatus.st_gid : static_cast<gid_t>(-1), shared ? 0660 : 0600))
        return failed(notePath, error);
    if (::renameat(m_noteFolder, writing.c_str(), m_noteFolder, m_notePrefix.c_str()) != 0)
        return failed(notePath, errno);
    // After the rename the .new name no longer exists, so it leaves the cleanup list.
    m_copies.pop_back();
    // m_open is set only after the rename, so removeNote deletes the note only once it exists.
    m_open = true;
    // Syncing the folder makes the rename durable before any game file changes.
    if (const int error = checkedio::syncFolder(m_noteFolder))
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
            checkedio::syncFolder(m_noteFolder);
        // The shared descriptor stays open, because it still holds the game folder's lock until
        // end.
        if (m_noteFolder != m_lock)
            ::close(m_noteFolder);
    }
    m_noteFolder = -1;
    m_copies.clear();
    m_open = false;
}

void SaveJournal::end() {
    removeNote();
    // Closing the last descriptor on the folder releases its flock, letting a waiting copy of the
    // program go on.
    if (m_lock >= 0)
        ::close(m_lock);
    m_lock = -1;
}
