#include "SaveRecovery.h"

#include "Backups.h"
#include "CheckedIo.h"
#include "DataFolder.h"
#include "FolderPath.h"
#include "SaveJournal.h"

#include <QFile>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using checkedio::syncFolder;

namespace {

using Lock = SaveJournal::Lock;

constexpr off_t largestNote = 64 * 1024;
constexpr std::size_t mostEntries = 16;
const std::string gameNoteName = SaveJournal::gameNoteName;
const std::string stateNoteName = SaveJournal::stateNoteName;

std::string unfield(const QByteArray& text) {
    return QByteArray::fromPercentEncoding(text).toStdString();
}

std::string encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString decoded(const std::string& name) {
    return QFile::decodeName(QByteArray::fromStdString(name));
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
    if (lines.size() < 2 || lines.front() != SaveJournal::firstLine || !lines.back().isEmpty())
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
        const std::optional<Read> old =
            readAt(noteFolder, SaveJournal::copyName(noteName, "old", k), error);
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
        if (FileStatus notKept = backups.keep(gameFolder, nameOfPath(entry.name), now.bytes,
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
            if (FileStatus notKept = backups.keep(gameFolder, nameOfPath(entry.name), now.bytes,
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

// ".<file>.kelvarn-XXXXXX", the temporary file a save of any file makes beside it.
bool isTemporaryName(const std::string& name) {
    constexpr std::size_t mark = std::string_view(".kelvarn-XXXXXX").size();
    return name.size() >= 2 + mark && isTemporaryOf(name, name.substr(1, name.size() - 1 - mark));
}

// "<temporary>-old", the hard link to the old file a save of two files keeps until it is over.
bool isKeptOld(const std::string& name) {
    constexpr std::string_view tail = "-old";
    return name.size() > tail.size() &&
           name.compare(name.size() - tail.size(), tail.size(), tail) == 0 &&
           isTemporaryName(name.substr(0, name.size() - tail.size()));
}

// Removes, among the names of a listing of the folder, the hidden temporary files that saves
// cut off by a kill left behind: those that no save still going on holds. Gives the names
// removed.
std::vector<std::string> removeLeftoverTemporaries(const QString& folder,
                                                   const std::vector<std::string>& names) {
    std::vector<std::string> removed;
    if (std::none_of(names.begin(), names.end(), isTemporaryName))
        return removed;
    const int dir = ::open(QFile::encodeName(folder).constData(),
                           O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0)
        return removed;
    for (const std::string& name : names) {
        if (!isTemporaryName(name))
            continue;
        const int fd =
            ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // Only an ordinary file that no save holds, and still the one under that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino &&
            ::unlinkat(dir, name.c_str(), 0) == 0)
            removed.push_back(name);
        ::close(fd);
    }
    if (!removed.empty())
        checkedio::syncFolder(QFile::encodeName(folder).toStdString());
    ::close(dir);
    return removed;
}

} // namespace

QStringList removeFilesOfCutOffSaves(const QString& gameFolder) {
    // Only while no save holds the folder, and only when no note waits for the next start
    // with the files it needs.
    const int game = SaveJournal::openFolder(encoded(gameFolder));
    if (game < 0)
        return {};
    const auto closing = qScopeGuard([game] { ::close(game); });
    struct stat note {};
    const Lock lock = SaveJournal::lockOf(game, false);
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
    const int game = SaveJournal::openFolder(encoded(gameFolder));
    if (game < 0)
        return {};
    const auto closeGame = qScopeGuard([game] { ::close(game); });
    // Another copy of the program saving now holds the lock: its note is not left over.
    const Lock gameLock = SaveJournal::lockOf(game, false);
    if (gameLock == Lock::Busy)
        return {};
    int noteFolder = game;
    std::string noteName = gameNoteName;
    int error = 0;
    std::optional<Read> note = readAt(game, noteName, error);
    if (!note && error == ENOENT) {
        noteName = stateNoteName;
        noteFolder = SaveJournal::openFolder(encoded(backups.folderOf(gameFolder)));
        if (noteFolder < 0)
            return {};
        // Where the game folder cannot be locked, the save locked its state folder.
        if (gameLock != Lock::Had && SaveJournal::lockOf(noteFolder, false) != Lock::Had) {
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
                readAt(noteFolder, SaveJournal::copyName(noteName, "old", k + 1), error);
            const std::optional<Read> wrote =
                readAt(noteFolder, SaveJournal::copyName(noteName, "new", k + 1), error);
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
                        .arg(name, backups.newestOf(gameFolder, nameOfPath(entry.name)));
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
            ::unlinkat(noteFolder, SaveJournal::copyName(noteName, side, k + 1).c_str(), 0);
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
