#include "SaveFile.h"

#include "Backups.h"
#include "CheckedIo.h"
#include "ContentHash.h"
#include "FileStamp.h"
#include "FolderPath.h"
#include "SaveChoice.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/openat2.h>
#include <map>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

using checkedio::reasonOf;

namespace {

constexpr std::size_t piece = 64 * 1024;

std::optional<std::string> realPath(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved);
}

// The file a save of the path writes: the path itself, or the target of a link that may be
// followed. Fills in the refusal otherwise: a link the rule refuses is no ordinary file of the
// game folder; a link that cannot be resolved is refused for the system's reason.
std::optional<std::string> targetOf(const std::string& path, std::string& refusal,
                                    FileError::Kind& kind) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char named[PATH_MAX];
    const ssize_t length = ::readlink(path.c_str(), named, sizeof named - 1);
    const std::string linkText = length > 0 ? std::string(named, std::size_t(length)) : "";
    LinkFacts facts;
    facts.asRoot = ::geteuid() == 0;
    facts.linkOwnedByOperator = link.st_uid == ::geteuid();
    const std::optional<std::string> target = realPath(path);
    if (!target && errno != ENOENT) {
        const int error = errno;
        refusal = reasonOf("cannot be written", error);
        kind = fileErrorKindOf(error, FileError::Kind::NoPermission);
        return std::nullopt;
    }
    facts.dangling = !target;
    if (target) {
        const std::optional<std::string> folder = realPath(folderOfPath(path));
        facts.insideGameFolder = folder && target->rfind(*folder + "/", 0) == 0;
        struct stat status {};
        facts.targetOwnedByLinkOwner =
            ::lstat(target->c_str(), &status) == 0 && status.st_uid == link.st_uid;
    }
    if (std::optional<std::string> refused = linkRefusal(facts)) {
        refusal = "cannot be written: " + *refused + ", " + linkText;
        kind = FileError::Kind::NotOrdinaryFile;
        return std::nullopt;
    }
    return *target;
}

std::map<std::string, std::string> attributesOf(int fd) {
    std::map<std::string, std::string> attributes;
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size <= 0)
        return attributes;
    std::string names(std::size_t(size), '\0');
    const ssize_t got = ::flistxattr(fd, names.data(), names.size());
    for (std::size_t at = 0; got > 0 && at < std::size_t(got); at += std::strlen(&names[at]) + 1) {
        const char* name = &names[at];
        const ssize_t length = ::fgetxattr(fd, name, nullptr, 0);
        if (length < 0)
            continue;
        std::string value(std::size_t(length), '\0');
        const ssize_t read = ::fgetxattr(fd, name, value.data(), value.size());
        if (read < 0)
            continue;
        value.resize(std::size_t(read));
        attributes[name] = value;
    }
    return attributes;
}

// The extended attributes, the access list among them, made the same on the new file as far
// as the system lets this user; whether it did shows in what the new file has afterwards.
void copyAttributes(int from, int to) {
    const std::map<std::string, std::string> old = attributesOf(from);
    for (const auto& [name, value] : attributesOf(to))
        if (old.count(name) == 0)
            ::fremovexattr(to, name.c_str());
    for (const auto& [name, value] : old)
        ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0);
}

// The file system flags a person sets with chattr; others (such as extents) belong to how
// the system stores the file.
constexpr int personalFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL |
                              FS_IMMUTABLE_FL | FS_APPEND_FL | FS_NODUMP_FL | FS_NOATIME_FL |
                              FS_JOURNAL_DATA_FL | FS_NOTAIL_FL | FS_DIRSYNC_FL | FS_TOPDIR_FL |
                              FS_NOCOW_FL | FS_PROJINHERIT_FL;

int flagsOf(int fd) {
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return 0; // a file system without such flags
    return flags & personalFlags;
}

void copyFlags(int from, int to) {
    int flags = 0;
    if (flagsOf(from) == flagsOf(to) || ::ioctl(to, FS_IOC_GETFLAGS, &flags) != 0)
        return;
    // A new file made immutable or append-only could not take the bytes or go away again;
    // an old file with those flags is left to the write in place, which the flags refuse.
    flags = (flags & ~personalFlags) | (flagsOf(from) & ~(FS_IMMUTABLE_FL | FS_APPEND_FL));
    ::ioctl(to, FS_IOC_SETFLAGS, &flags);
}

// Puts the bytes into the open file from its start and cuts it there; 0 or an error number.
int writeOver(int fd, const std::string& bytes) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return errno;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        if (const int error =
                checkedio::writeAll(fd, bytes.data() + at, std::min(piece, bytes.size() - at)))
            return error;
    if (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fdatasync(fd) != 0)
        return errno;
    return 0;
}

// The mode of a file new to the folder: the umask's, with group write where the folder is
// shared with its group (the folder's set-group-ID bit gives its group to the file itself).
mode_t newFileMode(const struct stat& folder) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode_t mode = 0666 & ~mask;
    if ((folder.st_mode & S_IWGRP) != 0)
        mode |= S_IRGRP | S_IWGRP;
    return mode;
}

} // namespace

struct SaveFile::State {
    explicit State(Backups& run) : backups(run) {}

    Backups& backups;
    QString gameFolder;
    std::string target;
    std::string folder;
    // The file's folder, opened once without following a link beneath the game folder:
    // every later step is done relative to it, so a link put in the way meanwhile leads
    // nowhere else.
    int dirFd = -1;
    std::string name;
    bool existed = false;
    struct stat old {};
    FileStatus failed; // the first failure of write(), which finish() gives again
    // The old file, read from while the new bytes come: as long as they are its own first
    // bytes nothing is made, so a save that changes no byte opens nothing for writing. It
    // stays open until the save is over: it is what the file in place must still be.
    int readFd = -1;
    off_t sameSoFar = 0;
    bool differs = false;
    QCryptographicHash sameHash{QCryptographicHash::Blake2b_256};
    QCryptographicHash newHash{QCryptographicHash::Blake2b_256};
    std::string oldHashHex;
    std::string newHashHex;
    bool unchanged = false;
    SaveWay way = SaveWay::Rename;
    // The hidden name beside the file: it holds the new file until the exchange, and the
    // old one after it until forget().
    std::string temporaryName;
    std::string temporary; // the same with the folder's path, for the journal
    enum class Holds { Nothing, NewFile, OldFile };
    Holds holds = Holds::Nothing;
    int temporaryFd = -1;         // the new bytes go into it as they come
    int temporaryLock = -1;       // held while the temporary file exists: it is not left over
    struct stat kept {};          // the old file as its backup was taken
    struct stat made {};          // the new file, once its bytes are flushed
    bool replacedPlainly = false; // the folder took no exchange: the old file has no name
    bool partOfSet = false;
    // Without the exchange, a file of a set keeps its old file under "<temporary>-old" until
    // the save is over: the next start puts it back from there if the save is cut off.
    std::string keptOldName;
    // In place: the file, its old bytes read and its new ones written through it; both are
    // held, the old ones to put back if the write fails.
    int fd = -1;
    struct stat readInPlace {};
    std::string newBytes;
    std::string oldBytes;
    bool writtenInPlace = false;
    bool whole = true;

    int makeTemporary();
    void letGoOfTemporary(bool remove);
    FileStatus openOld(const std::string& fileName);
    FileStatus take(const char* data, std::size_t size, const std::string& fileName);
    FileStatus sameAsOld(const char* data, std::size_t size, bool& same,
                         const std::string& fileName);
    FileStatus beginChange(const std::string& fileName);
    FileStatus chooseAndPrepare(const std::string& fileName);
    FileStatus makeNewFileTemporary(const std::string& fileName);
    FileStatus writeTemporary(const char* data, std::size_t size, const std::string& fileName);
    FileStatus closeTemporary(const std::string& fileName);
    bool stillKept(bool changeTimeToo, bool bytesToo);
    FileStatus exchange(const std::string& fileName);
    FileStatus linkNew(const std::string& fileName);
    FileStatus putBackHeld(const std::string& fileName);
    bool linkOld();
    void dropKeptOld();
};

namespace {

// The folder at the relative path beneath the one open, reached without following any link
// and without leaving it. Only flushing the folder needs it open for reading; a folder this
// user may not list is used all the same.
int openFolderBeneath(int base, const std::string& relative) {
    int folder = -1;
    if (relative.empty()) {
        folder = ::fcntl(base, F_DUPFD_CLOEXEC, 0);
    } else {
        struct open_how how {};
        how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
        folder = static_cast<int>(::syscall(SYS_openat2, base, relative.c_str(), &how, sizeof how));
    }
    if (folder < 0 && errno == ENOSYS) {
        // A system older than openat2: one folder at a time, none of them a link.
        folder = ::fcntl(base, F_DUPFD_CLOEXEC, 0);
        for (std::size_t from = 0; folder >= 0 && from < relative.size();) {
            std::size_t to = relative.find('/', from);
            if (to == std::string::npos)
                to = relative.size();
            const std::string part = relative.substr(from, to - from);
            from = to + 1;
            if (part.empty() || part == ".")
                continue;
            const int next = part == ".." ? -1
                                          : ::openat(folder, part.c_str(),
                                                     O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            const int error = part == ".." ? EXDEV : errno;
            ::close(folder);
            folder = next;
            errno = error;
        }
    }
    if (folder < 0)
        return -1;
    const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0)
        return folder;
    ::close(folder);
    return readable;
}

// The hash of the open file's bytes in hex, empty when they cannot be read.
std::string hashHexOf(int fd) {
    int error = 0;
    const std::optional<QByteArray> hash = contentHashOf(fd, error);
    return hash ? hash->toHex().toStdString() : std::string();
}

} // namespace

int SaveFile::State::makeTemporary() {
    // mkostemp has no form relative to a folder descriptor: the same, by hand.
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string tried = "." + name + ".kelvarn-";
        for (int i = 0; i < 6; ++i)
            tried += letters[QRandomGenerator::system()->bounded(int(sizeof letters - 1))];
        const int made =
            ::openat(dirFd, tried.c_str(),
                     O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (made < 0 && errno == EEXIST)
            continue;
        if (made < 0)
            return made;
        temporaryName = tried;
        temporary = folder + "/" + tried;
        holds = Holds::NewFile;
        // The lock tells the next start's clean-up that this file belongs to a save still
        // going on. It is held through a descriptor of its own, since the file's own
        // descriptor is closed once its bytes are written, and it goes when the process
        // goes, however it ends.
        if (::flock(made, LOCK_EX | LOCK_NB) == 0)
            temporaryLock = ::fcntl(made, F_DUPFD_CLOEXEC, 0);
        return made;
    }
    errno = EEXIST;
    return -1;
}

void SaveFile::State::letGoOfTemporary(bool remove) {
    if (temporaryFd >= 0)
        ::close(temporaryFd);
    temporaryFd = -1;
    if (remove && holds != Holds::Nothing) {
        ::unlinkat(dirFd, temporaryName.c_str(), 0);
        temporaryName.clear();
        temporary.clear();
    }
    holds = Holds::Nothing;
    if (temporaryLock >= 0)
        ::close(temporaryLock);
    temporaryLock = -1;
}

namespace {

FileStatus oldBytesUnreadable(const std::string& fileName, int error) {
    return FileError{
        FileError::Kind::BackupFailed, fileName,
        reasonOf("cannot be saved: its old bytes cannot be read for the backup", error)};
}

FileStatus changedMeanwhile(const std::string& fileName) {
    return FileError{FileError::Kind::WriteFailed, fileName,
                     "cannot be saved: another program changed it meanwhile"};
}

FileStatus notWritable(const std::string& fileName, int error) {
    return FileError{fileErrorKindOf(error, FileError::Kind::WriteFailed), fileName,
                     reasonOf("cannot be written", error)};
}

} // namespace

FileStatus SaveFile::State::openOld(const std::string& fileName) {
    if (readFd >= 0)
        return std::nullopt;
    readFd =
        ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (readFd < 0)
        return oldBytesUnreadable(fileName, errno);
    struct stat status {};
    if (::fstat(readFd, &status) != 0)
        return oldBytesUnreadable(fileName, errno);
    if (!S_ISREG(status.st_mode))
        return FileError{FileError::Kind::NotOrdinaryFile, fileName,
                         "cannot be written: it is not an ordinary file"};
    old = status;
    return std::nullopt;
}

// Whether the bytes are the old file's next ones; they count as the same only all together.
FileStatus SaveFile::State::sameAsOld(const char* data, std::size_t size, bool& same,
                                      const std::string& fileName) {
    same = true;
    char oldPiece[piece];
    for (std::size_t at = 0; same && at < size; at += piece) {
        const std::size_t wanted = std::min(piece, size - at);
        int error = 0;
        const ssize_t got =
            checkedio::readAt(readFd, oldPiece, wanted, sameSoFar + static_cast<off_t>(at), error);
        if (got < 0)
            return oldBytesUnreadable(fileName, error);
        same = static_cast<std::size_t>(got) == wanted &&
               std::memcmp(oldPiece, data + at, wanted) == 0;
    }
    return std::nullopt;
}

FileStatus SaveFile::State::take(const char* data, std::size_t size, const std::string& fileName) {
    if (!existed) {
        if (temporaryFd < 0)
            if (FileStatus failed = makeNewFileTemporary(fileName))
                return failed;
        return writeTemporary(data, size, fileName);
    }
    if (!differs) {
        if (FileStatus failed = openOld(fileName))
            return failed;
        bool same = true;
        if (FileStatus failed = sameAsOld(data, size, same, fileName))
            return failed;
        if (same) {
            sameHash.addData(QByteArrayView(data, static_cast<qsizetype>(size)));
            sameSoFar += static_cast<off_t>(size);
            return std::nullopt;
        }
        if (FileStatus failed = beginChange(fileName))
            return failed;
    }
    if (way == SaveWay::InPlace) {
        newBytes.append(data, size);
        return std::nullopt;
    }
    return writeTemporary(data, size, fileName);
}

// The first difference: the way is chosen, and the new bytes so far, the old file's first
// ones, are taken from it (checked to be still the bytes that were compared).
FileStatus SaveFile::State::beginChange(const std::string& fileName) {
    differs = true;
    if (FileStatus failed = chooseAndPrepare(fileName))
        return failed;
    const QByteArray compared = sameHash.result();
    if (way == SaveWay::InPlace) {
        if (oldBytes.size() < static_cast<std::size_t>(sameSoFar) ||
            QCryptographicHash::hash(
                QByteArrayView(oldBytes.data(), static_cast<qsizetype>(sameSoFar)),
                QCryptographicHash::Blake2b_256) != compared)
            return changedMeanwhile(fileName);
        newBytes.assign(oldBytes, 0, static_cast<std::size_t>(sameSoFar));
        return std::nullopt;
    }
    QCryptographicHash copied(QCryptographicHash::Blake2b_256);
    char oldPiece[piece];
    for (off_t at = 0; at < sameSoFar;) {
        int error = 0;
        const ssize_t got = checkedio::readAt(
            readFd, oldPiece, std::min(piece, static_cast<std::size_t>(sameSoFar - at)), at, error);
        if (got < 0)
            return oldBytesUnreadable(fileName, error);
        if (got == 0)
            return changedMeanwhile(fileName);
        copied.addData(QByteArrayView(oldPiece, got));
        if (FileStatus failed = writeTemporary(oldPiece, static_cast<std::size_t>(got), fileName))
            return failed;
        at += got;
    }
    if (copied.result() != compared)
        return changedMeanwhile(fileName);
    return std::nullopt;
}

FileStatus SaveFile::State::writeTemporary(const char* data, std::size_t size,
                                           const std::string& fileName) {
    if (const int error = checkedio::writeAll(temporaryFd, data, size))
        return notWritable(fileName, error);
    return std::nullopt;
}

FileStatus SaveFile::State::closeTemporary(const std::string& fileName) {
    int error = 0;
    if (::fdatasync(temporaryFd) != 0)
        error = errno;
    if (error == 0 && ::fstat(temporaryFd, &made) != 0)
        error = errno;
    if (::close(temporaryFd) != 0 && error == 0)
        error = errno;
    temporaryFd = -1;
    if (error != 0)
        return notWritable(fileName, error);
    return std::nullopt;
}

// A file made anew where this run saw one of its kind is that kind of file again.
FileStatus SaveFile::State::makeNewFileTemporary(const std::string& fileName) {
    struct stat folderStatus {};
    ::fstat(dirFd, &folderStatus);
    const std::optional<Backups::Kind> kind = backups.kindOf(gameFolder, fileName);
    const int made = makeTemporary();
    if (made < 0)
        return notWritable(fileName, errno);
    if (kind && ::geteuid() == 0 && ::fchown(made, kind->owner, kind->group) != 0) {
    }
    ::fchmod(made, kind ? kind->mode & 07777 : newFileMode(folderStatus));
    temporaryFd = made;
    return std::nullopt;
}

// Tries a new file beside the old one with everything the old one has, and keeps it open
// for the new bytes when it got everything; otherwise opens the old file for writing in
// place and reads its old bytes.
FileStatus SaveFile::State::chooseAndPrepare(const std::string& fileName) {
    SaveFacts facts;
    facts.exists = true;
    facts.hardLinked = old.st_nlink > 1;
    // A folder this user may not add to takes the bytes in place; a folder that should take
    // a new file and does not has failed, and the save says why.
    int made = -1;
    if (::faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) == 0) {
        made = makeTemporary();
        if (made < 0)
            return notWritable(fileName, errno);
    }
    facts.temporaryMade = made >= 0;
    if (made >= 0) {
        // Whatever the system refuses shows in what the new file got; an operator running
        // the tool as root must not leave the game's files owned by root either.
        if (::fchown(made, old.st_uid, old.st_gid) != 0) {
        }
        ::fchmod(made, old.st_mode & 07777);
        copyAttributes(readFd, made);
        copyFlags(readFd, made);
        struct stat status {};
        const bool known = ::fstat(made, &status) == 0;
        facts.ownerKept = known && status.st_uid == old.st_uid && status.st_gid == old.st_gid;
        facts.modeKept = known && (status.st_mode & 07777) == (old.st_mode & 07777);
        facts.attributesKept = attributesOf(made) == attributesOf(readFd);
        facts.flagsKept = flagsOf(made) == flagsOf(readFd);
    }
    way = chooseSaveWay(facts).way;
    if (way == SaveWay::Rename) {
        temporaryFd = made;
        return std::nullopt;
    }

    if (made >= 0) {
        ::close(made);
        letGoOfTemporary(true);
    }
    fd = ::openat(dirFd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return notWritable(fileName, errno);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || opened.st_dev != old.st_dev || opened.st_ino != old.st_ino)
        return FileError{FileError::Kind::WriteFailed, fileName,
                         "cannot be saved: another program replaced it meanwhile"};
    // The old bytes kept are the ones of the file that the new ones go into, as it was when
    // they were read.
    int error = 0;
    std::optional<std::string> bytes = checkedio::readAll(fd, error);
    if (!bytes)
        return oldBytesUnreadable(fileName, error);
    oldBytes = std::move(*bytes);
    if (::fstat(fd, &readInPlace) != 0 ||
        !FileStamp::of(readInPlace).sameVersion(FileStamp::of(opened), true))
        return changedMeanwhile(fileName);
    return std::nullopt;
}

// Whether the old file is still the version its backup holds: the same file, not written
// since and, when asked, with the same bytes: a clock that moves only every few
// milliseconds can give a write the time the one before had.
bool SaveFile::State::stillKept(bool changeTimeToo, bool bytesToo) {
    struct stat now {};
    return ::fstat(readFd, &now) == 0 &&
           FileStamp::of(now).sameVersion(FileStamp::of(kept), changeTimeToo) &&
           (!bytesToo || hashHexOf(readFd) == oldHashHex);
}

// Swaps the new file in and proves that what came out is the old file that was compared
// and kept; anything else another program put there meanwhile goes back in its place.
FileStatus SaveFile::State::exchange(const std::string& fileName) {
    if (!stillKept(true, false))
        return changedMeanwhile(fileName);
    if (::renameat2(dirFd, temporaryName.c_str(), dirFd, name.c_str(), RENAME_EXCHANGE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return FileError{fileErrorKindOf(errno, FileError::Kind::WriteFailed), fileName,
                             reasonOf("cannot be replaced", errno)};
        // A file system that cannot swap two names: the name is checked right before a plain
        // rename, and the old file stays open for restore() to copy back.
        struct stat named {};
        if (::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
            !FileStamp::of(named).sameVersion(FileStamp::of(kept), true) ||
            !stillKept(true, true) || (partOfSet && !linkOld()))
            return changedMeanwhile(fileName);
        if (::renameat(dirFd, temporaryName.c_str(), dirFd, name.c_str()) != 0) {
            const int error = errno;
            dropKeptOld();
            return FileError{fileErrorKindOf(error, FileError::Kind::WriteFailed), fileName,
                             reasonOf("cannot be replaced", error)};
        }
        letGoOfTemporary(false);
        replacedPlainly = true;
        return std::nullopt;
    }
    letGoOfTemporary(false);
    holds = Holds::OldFile;
    struct stat out {};
    if (::fstatat(dirFd, temporaryName.c_str(), &out, AT_SYMLINK_NOFOLLOW) == 0 &&
        out.st_dev == kept.st_dev && out.st_ino == kept.st_ino && stillKept(false, true)) {
        // The next start's clean-up leaves a file alone while a save holds a lock on it.
        ::flock(readFd, LOCK_SH | LOCK_NB);
        return std::nullopt;
    }
    if (::renameat2(dirFd, temporaryName.c_str(), dirFd, name.c_str(), RENAME_EXCHANGE) == 0) {
        holds = Holds::NewFile;
        return changedMeanwhile(fileName);
    }
    // The other program's file is under the hidden name now: it stays there for the operator.
    const int error = errno;
    holds = Holds::Nothing;
    return FileError{FileError::Kind::NotPutBack, fileName,
                     "cannot be saved: another program changed it meanwhile, and " +
                         reasonOf("its file cannot be put back", error) + "; it is kept as " +
                         temporaryName};
}

// False when the name now leads to a file other than the kept one. A folder that takes no
// second name (no hard links) saves without it: the backup still holds the old bytes.
bool SaveFile::State::linkOld() {
    const std::string linked = temporaryName + "-old";
    if (::linkat(dirFd, name.c_str(), dirFd, linked.c_str(), 0) != 0)
        return true;
    struct stat status {};
    keptOldName = linked;
    if (::fstatat(dirFd, linked.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        status.st_dev == kept.st_dev && status.st_ino == kept.st_ino)
        return true;
    dropKeptOld();
    return false;
}

void SaveFile::State::dropKeptOld() {
    if (!keptOldName.empty())
        ::unlinkat(dirFd, keptOldName.c_str(), 0);
    keptOldName.clear();
}

// A file new to the folder takes a name that is still free, never one another program
// gave a file meanwhile.
FileStatus SaveFile::State::linkNew(const std::string& fileName) {
    if (::renameat2(dirFd, temporaryName.c_str(), dirFd, name.c_str(), RENAME_NOREPLACE) != 0) {
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            error = ::linkat(dirFd, temporaryName.c_str(), dirFd, name.c_str(), 0) == 0 ? 0 : errno;
            if (error == 0)
                ::unlinkat(dirFd, temporaryName.c_str(), 0);
        }
        if (error == EEXIST)
            return changedMeanwhile(fileName);
        if (error != 0)
            return FileError{fileErrorKindOf(error, FileError::Kind::WriteFailed), fileName,
                             reasonOf("cannot be replaced", error)};
    }
    letGoOfTemporary(false);
    return std::nullopt;
}

// After a plain rename the old file has no name, but its bytes and kind are still there
// through the descriptor they were read from: a new file of them goes back in its place.
FileStatus SaveFile::State::putBackHeld(const std::string& fileName) {
    const int copy = makeTemporary();
    int error = copy < 0 ? errno : 0;
    if (copy >= 0) {
        if (::fchown(copy, kept.st_uid, kept.st_gid) != 0) {
        }
        ::fchmod(copy, kept.st_mode & 07777);
        copyAttributes(readFd, copy);
        copyFlags(readFd, copy);
        char buffer[piece];
        for (off_t at = 0; error == 0;) {
            const ssize_t got = checkedio::readAt(readFd, buffer, sizeof buffer, at, error);
            if (got <= 0)
                break;
            error = checkedio::writeAll(copy, buffer, std::size_t(got));
            at += got;
        }
        if (error == 0 && ::fdatasync(copy) != 0)
            error = errno;
        temporaryFd = copy;
    }
    if (error == 0 && ::renameat(dirFd, temporaryName.c_str(), dirFd, name.c_str()) != 0)
        error = errno;
    letGoOfTemporary(error != 0);
    if (error == 0)
        return std::nullopt;
    return FileError{FileError::Kind::NotPutBack, fileName,
                     reasonOf("cannot be put back", error) + "; the old file is kept as " +
                         QFile::encodeName(backups.newestOf(gameFolder, fileName)).toStdString()};
}

SaveFile::SaveFile(Backups& backups) : m_state(std::make_unique<State>(backups)) {}

SaveFile::~SaveFile() {
    if (m_state->fd >= 0)
        ::close(m_state->fd);
    // A new file that never took the old one's place goes, and so does the old one that did.
    m_state->letGoOfTemporary(true);
    if (m_state->readFd >= 0)
        ::close(m_state->readFd);
    if (m_state->dirFd >= 0)
        ::close(m_state->dirFd);
}

FileStatus SaveFile::open(const QString& path) {
    State& s = *m_state;
    m_fileName = QFile::encodeName(QFileInfo(path).fileName()).toStdString();
    s.gameFolder = QFileInfo(path).absolutePath();
    const std::string gameFolder = QFile::encodeName(s.gameFolder).toStdString();
    const std::string linkPath =
        QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
    std::string refusal;
    FileError::Kind refusalKind = FileError::Kind::NoPermission;
    const std::optional<std::string> target = targetOf(linkPath, refusal, refusalKind);
    if (!target)
        return FileError{refusalKind, m_fileName, refusal};
    s.target = *target;
    s.folder = folderOfPath(s.target);
    s.name = nameOfPath(s.target);

    // The link was checked by its path; from here on the file is reached beneath the game
    // folder only, and must be the one the check saw.
    std::string beneath;
    struct stat checked {};
    const bool linked = s.target != linkPath;
    if (linked) {
        const std::optional<std::string> real = realPath(gameFolder);
        if (!real || s.folder.rfind(*real, 0) != 0 ||
            (s.folder.size() > real->size() && s.folder[real->size()] != '/'))
            return FileError{FileError::Kind::NotOrdinaryFile, m_fileName,
                             "cannot be written: it links to a file outside the game folder"};
        beneath = s.folder.size() > real->size() ? s.folder.substr(real->size() + 1) : "";
        if (::stat(s.target.c_str(), &checked) != 0)
            return notWritable(m_fileName, errno);
    }
    const int game = ::open(gameFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (game < 0)
        return notWritable(m_fileName, errno);
    s.dirFd = openFolderBeneath(game, beneath);
    const int folderError = errno;
    ::close(game);
    if (s.dirFd < 0)
        return folderError == ELOOP || folderError == EXDEV
                   ? FileError{FileError::Kind::NotOrdinaryFile, m_fileName,
                               "cannot be written: another program changed the link meanwhile"}
                   : notWritable(m_fileName, folderError);

    s.existed = ::fstatat(s.dirFd, s.name.c_str(), &s.old, AT_SYMLINK_NOFOLLOW) == 0;
    if (linked && (!s.existed || s.old.st_dev != checked.st_dev || s.old.st_ino != checked.st_ino))
        return FileError{FileError::Kind::NotOrdinaryFile, m_fileName,
                         "cannot be written: another program changed the link meanwhile"};
    if (!s.existed) {
        if (errno != ENOENT)
            return notWritable(m_fileName, errno);
        if (::faccessat(s.dirFd, ".", W_OK | X_OK, AT_EACCESS) != 0)
            return notWritable(m_fileName, errno);
        return std::nullopt;
    }
    if (S_ISDIR(s.old.st_mode))
        return FileError{FileError::Kind::NotOrdinaryFile, m_fileName,
                         "cannot be written: a folder has that name"};
    // A FIFO, socket or device in the file's place belongs to something else: left alone.
    if (!S_ISREG(s.old.st_mode))
        return FileError{FileError::Kind::NotOrdinaryFile, m_fileName,
                         "cannot be written: it is not an ordinary file"};
    // A file the operator may not write stays as it is, whoever owns the folder; that takes
    // in the immutable and append-only flags, which stop root too. Root passes every
    // permission check, so for root a file that no one may write counts as write-protected.
    if (::faccessat(s.dirFd, s.name.c_str(), W_OK, AT_EACCESS) != 0)
        return notWritable(m_fileName, errno);
    if (::geteuid() == 0 && (s.old.st_mode & 0222) == 0)
        return FileError{FileError::Kind::NoPermission, m_fileName,
                         "cannot be written (the file is read-only)"};
    return std::nullopt;
}

FileStatus SaveFile::write(const char* data, std::size_t size) {
    State& s = *m_state;
    if (s.failed)
        return s.failed;
    s.newHash.addData(QByteArrayView(data, static_cast<qsizetype>(size)));
    s.failed = s.take(data, size, m_fileName);
    return s.failed;
}

bool SaveFile::changes() const {
    return !m_state->unchanged;
}

bool SaveFile::writesInPlace() const {
    return changes() && m_state->existed && m_state->way == SaveWay::InPlace;
}

SaveJournal::Entry SaveFile::journalEntry() const {
    const State& s = *m_state;
    const bool inPlace = s.existed && s.way == SaveWay::InPlace;
    // The old file needs no name of its own: the exchange leaves it under the temporary one.
    return {s.target,
            QFile::encodeName(s.backups.newestOf(s.gameFolder, m_fileName)).toStdString(),
            s.oldHashHex,
            s.newHashHex,
            s.temporary,
            std::string(),
            inPlace,
            inPlace ? s.oldBytes : std::string(),
            inPlace ? s.newBytes : std::string()};
}

bool SaveFile::isWhole() const {
    return m_state->whole;
}

Backups& SaveFile::backups() const {
    return m_state->backups;
}

const QString& SaveFile::gameFolder() const {
    return m_state->gameFolder;
}

FileStatus SaveFile::finish(bool partOfSet) {
    State& s = *m_state;
    if (s.failed)
        return s.failed;
    s.partOfSet = partOfSet;
    s.newHashHex = s.newHash.result().toHex().toStdString();
    if (!s.existed) {
        s.oldHashHex = SaveJournal::hashOf({});
        if (s.temporaryFd < 0)
            if (FileStatus failed = s.makeNewFileTemporary(m_fileName))
                return failed;
        return s.closeTemporary(m_fileName);
    }
    if (FileStatus failed = s.openOld(m_fileName))
        return failed;
    if (!s.differs) {
        // Every new byte was the old file's own: it changes only if it is longer.
        char next = 0;
        int error = 0;
        const ssize_t got = checkedio::readAt(s.readFd, &next, 1, s.sameSoFar, error);
        if (got < 0)
            return oldBytesUnreadable(m_fileName, error);
        // A save that would change no byte changes nothing at all, not even the file's time.
        s.unchanged = got == 0;
        if (s.unchanged) {
            ::close(s.readFd);
            s.readFd = -1;
            return std::nullopt;
        }
        if (FileStatus failed = s.beginChange(m_fileName))
            return failed;
    }
    if (s.way == SaveWay::Rename)
        if (FileStatus failed = s.closeTemporary(m_fileName))
            return failed;
    // The old bytes go to the backup before anything changes.
    const mode_t mode = s.old.st_mode & 07777;
    FileStatus notKept;
    if (s.way == SaveWay::InPlace) {
        notKept = s.backups.keep(s.gameFolder, m_fileName, s.oldBytes, mode, true);
        s.oldHashHex = SaveJournal::hashOf(s.oldBytes);
    } else {
        struct stat before {};
        if (::fstat(s.readFd, &before) != 0)
            return oldBytesUnreadable(m_fileName, errno);
        QByteArray oldHash;
        notKept = s.backups.keep(s.gameFolder, m_fileName, s.readFd, mode, partOfSet, oldHash);
        s.oldHashHex = oldHash.toHex().toStdString();
        // The file that takes the new one's place later must be the version kept now.
        if (!notKept && (::fstat(s.readFd, &s.kept) != 0 ||
                         !FileStamp::of(before).sameVersion(FileStamp::of(s.kept), true)))
            return changedMeanwhile(m_fileName);
    }
    if (notKept) {
        notKept->reason = "cannot be saved: " + notKept->reason;
        return notKept;
    }
    s.backups.remember(s.gameFolder, m_fileName,
                       Backups::Kind{s.old.st_mode & 07777, s.old.st_uid, s.old.st_gid});
    return std::nullopt;
}

FileStatus SaveFile::commit() {
    FileStatus failed = finish();
    if (failed)
        return failed;
    // Bytes written over the file itself can be cut off half-way: the next start puts the
    // old ones back unless the note says the save is over. Every change holds the game
    // folder's lock, so the next start never takes a save going on for a leftover.
    if (!changes())
        return replace();
    SaveJournal journal(backups(), gameFolder());
    journal.lock();
    if (writesInPlace())
        failed = journal.begin({journalEntry()});
    if (!failed)
        failed = replace();
    if (isWhole())
        journal.end();
    forget();
    return failed;
}

FileStatus SaveFile::replace() {
    State& s = *m_state;
    if (s.unchanged)
        return std::nullopt;
    if (s.way == SaveWay::InPlace) {
        // The name must still lead to the file the old bytes were read from, and that file
        // must hold them still: another program that put a new file in its place or wrote
        // it meanwhile has the last word, and the operator hears of it instead of an edit
        // vanishing into a deleted copy.
        struct stat now {};
        struct stat held {};
        if (::fstatat(s.dirFd, s.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            ::fstat(s.fd, &held) != 0 || now.st_dev != held.st_dev || now.st_ino != held.st_ino)
            return FileError{FileError::Kind::WriteFailed, m_fileName,
                             "cannot be saved: another program replaced it meanwhile"};
        if (!FileStamp::of(held).sameVersion(FileStamp::of(s.readInPlace), true))
            return changedMeanwhile(m_fileName);
        s.writtenInPlace = true;
        const int error = writeOver(s.fd, s.newBytes);
        if (error != 0) {
            FileError failed{fileErrorKindOf(error, FileError::Kind::WriteFailed), m_fileName,
                             reasonOf("cannot be written", error)};
            if (FileStatus notBack = restore())
                failed.reason += "; " + notBack->reason;
            return failed;
        }
    } else {
        if (FileStatus failed = s.existed ? s.exchange(m_fileName) : s.linkNew(m_fileName))
            return failed;
        // The new name outlives a power loss only once the folder is on disk too; the file
        // is saved either way, so a folder that cannot be flushed fails nothing.
        ::fsync(s.dirFd);
    }
    return std::nullopt;
}

FileStatus SaveFile::restore() {
    State& s = *m_state;
    if (s.unchanged)
        return std::nullopt;
    if (s.way == SaveWay::InPlace) {
        if (!s.writtenInPlace)
            return std::nullopt;
        const int error = writeOver(s.fd, s.oldBytes);
        if (error == 0)
            return std::nullopt;
        return FileError{
            FileError::Kind::NotPutBack, m_fileName,
            reasonOf("cannot be put back", error) + "; the old file is kept as " +
                QFile::encodeName(s.backups.newestOf(s.gameFolder, m_fileName)).toStdString()};
    }
    // Only the file this save put there goes: one another program put there since stays.
    struct stat now {};
    const bool ours = ::fstatat(s.dirFd, s.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
                      now.st_dev == s.made.st_dev && now.st_ino == s.made.st_ino;
    if (!s.existed) {
        if (ours && ::unlinkat(s.dirFd, s.name.c_str(), 0) != 0 && errno != ENOENT)
            return FileError{FileError::Kind::NotPutBack, m_fileName,
                             reasonOf("cannot be put back", errno)};
        return std::nullopt;
    }
    if (s.replacedPlainly) {
        s.replacedPlainly = false;
        FileStatus notBack = ours ? s.putBackHeld(m_fileName) : changedMeanwhile(m_fileName);
        // An old file not put back keeps its second name for the next start.
        if (!notBack)
            s.dropKeptOld();
        return notBack;
    }
    if (s.holds != State::Holds::OldFile)
        return std::nullopt;
    int error = ours ? 0 : EBUSY;
    if (ours && ::renameat2(s.dirFd, s.temporaryName.c_str(), s.dirFd, s.name.c_str(),
                            RENAME_EXCHANGE) != 0)
        error = errno;
    if (error == 0) {
        ::unlinkat(s.dirFd, s.temporaryName.c_str(), 0);
        s.holds = State::Holds::Nothing;
        ::fsync(s.dirFd);
        return std::nullopt;
    }
    // The old bytes must not be lost with the copy: it stays, and the operator hears its name.
    s.holds = State::Holds::Nothing;
    return FileError{FileError::Kind::NotPutBack, m_fileName,
                     (error == EBUSY ? std::string("cannot be put back: another program replaced "
                                                   "it meanwhile")
                                     : reasonOf("cannot be put back", error)) +
                         "; the old file is kept as " + s.temporaryName};
}

void SaveFile::forget() {
    State& s = *m_state;
    if (s.holds == State::Holds::OldFile)
        s.letGoOfTemporary(true);
    s.dropKeptOld();
    s.replacedPlainly = false;
    if (s.readFd >= 0 && s.holds == State::Holds::Nothing) {
        ::close(s.readFd);
        s.readFd = -1;
    }
}

FileStatus replaceTogether(std::span<SaveFile* const> saves, std::size_t& failedAt) {
    failedAt = 0;
    if (saves.empty())
        return std::nullopt;
    // A kill between two replacements would leave the files on different sides: the journal
    // lets the next start bring them back to one.
    std::vector<SaveJournal::Entry> entries;
    bool inPlace = false;
    for (SaveFile* save : saves)
        if (save->changes()) {
            entries.push_back(save->journalEntry());
            inPlace = inPlace || save->writesInPlace();
        }
    // The game folder's lock is held from here on, so the next start of another copy takes
    // neither the note nor the kept old files for leftovers while the save goes on.
    SaveJournal journal(saves.front()->backups(), saves.front()->gameFolder());
    journal.lock();
    if (entries.size() > 1 || inPlace)
        if (FileStatus failed = journal.begin(entries))
            return failed;
    // Each replacement proves that it swapped out the file its backup holds; one that finds
    // another program's file swaps it back, and those already replaced go back too.
    for (std::size_t replaced = 0; replaced < saves.size(); ++replaced) {
        FileStatus failed = saves[replaced]->replace();
        if (!failed)
            continue;
        failedAt = replaced;
        bool whole = saves[replaced]->isWhole();
        for (std::size_t i = 0; i < replaced; ++i)
            if (FileStatus notBack = saves[i]->restore()) {
                failed->reason += "; " + notBack->text();
                whole = false;
            }
        if (whole)
            journal.end();
        return failed;
    }
    for (SaveFile* save : saves)
        save->forget();
    journal.end();
    return std::nullopt;
}
