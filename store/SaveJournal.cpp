#include "SaveJournal.h"

#include "Backups.h"
#include "CheckedIo.h"
#include "DataFolder.h"
#include "SaveFile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray firstLine = "kelvarn unfinished save 1";

QByteArray field(const std::string& text) {
    return QByteArray::fromStdString(text).toPercentEncoding();
}

std::string unfield(const QByteArray& text) {
    return QByteArray::fromPercentEncoding(text).toStdString();
}

std::optional<std::string> bytesAt(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    int error = 0;
    std::optional<std::string> bytes = checkedio::readAll(fd, error);
    ::close(fd);
    return bytes;
}

// Puts the bytes back into the file itself, so it keeps its owner, mode and links.
bool putBack(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool done = ::lseek(fd, 0, SEEK_SET) == 0 &&
                checkedio::writeAll(fd, bytes.data(), bytes.size()) == 0 &&
                ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && ::fdatasync(fd) == 0;
    if (::close(fd) != 0)
        done = false;
    return done;
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// The journal's folder, locked: a save holds it from writing its note until the note is
// removed, so a second copy of the program waits before it writes a note of its own, and the
// next start leaves alone a note whose save is still going on. -1 when the lock is not had.
int lockFolder(const std::string& folder, bool wait) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    int locked;
    do
        locked = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

SaveJournal::SaveJournal(Backups& backups, QString gameFolder)
    : m_backups(backups), m_gameFolder(std::move(gameFolder)) {}

SaveJournal::~SaveJournal() {
    if (m_lock >= 0)
        ::close(m_lock);
}

QString SaveJournal::pathOf(const Backups& backups, const QString& gameFolder) {
    return backups.folderOf(gameFolder) + QStringLiteral("/unfinished-save");
}

std::string SaveJournal::hashOf(const std::string& bytes) {
    return QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())),
                                    QCryptographicHash::Blake2b_256)
        .toHex()
        .toStdString();
}

FileStatus SaveJournal::begin(const std::vector<Entry>& entries) {
    QByteArray text = firstLine + '\n';
    for (const Entry& entry : entries)
        text += "file\t" + field(entry.path) + '\t' + field(entry.oldCopy) + '\t' +
                field(entry.oldHash) + '\t' + field(entry.newHash) + '\t' + field(entry.temporary) +
                '\t' + field(entry.kept) + '\n';
    const std::string path = QFile::encodeName(pathOf(m_backups, m_gameFolder)).toStdString();
    if (m_lock < 0)
        m_lock = lockFolder(folderOf(path), true);
    const std::string writing = path + ".new";
    ::unlink(writing.c_str());
    int error = checkedio::writeNewFile(writing, text.toStdString(), 0600);
    if (error == 0 && ::rename(writing.c_str(), path.c_str()) != 0)
        error = errno;
    if (error == 0)
        error = checkedio::syncFolder(folderOf(path));
    if (error != 0) {
        ::unlink(writing.c_str());
        return FileError{FileError::Kind::BackupFailed,
                         entries.empty() ? std::string() : nameOf(entries.front().path),
                         checkedio::reasonOf(("cannot be saved: the note of the save cannot be "
                                              "written to " +
                                              path)
                                                 .c_str(),
                                             error)};
    }
    m_open = true;
    return std::nullopt;
}

void SaveJournal::end() {
    if (!m_open)
        return;
    const std::string path = QFile::encodeName(pathOf(m_backups, m_gameFolder)).toStdString();
    ::unlink(path.c_str());
    checkedio::syncFolder(folderOf(path));
    m_open = false;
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

QStringList removeFilesOfCutOffSaves(const QString& gameFolder) {
    QStringList done;
    for (const std::string& name :
         removeLeftoverTemporaries(gameFolder, DataFolder::hiddenNames(gameFolder)))
        done << QStringLiteral("A file a save left in the game folder was removed: %1.")
                    .arg(QFile::decodeName(QByteArray::fromStdString(name)));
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
    const QString journalPath = SaveJournal::pathOf(backups, gameFolder);
    QFile journal(journalPath);
    if (!journal.open(QIODevice::ReadOnly))
        return {};
    // Another copy of the program saving now holds the lock: its note is not left over.
    const int lock =
        lockFolder(QFile::encodeName(QFileInfo(journalPath).absolutePath()).toStdString(), false);
    if (lock < 0)
        return {};
    const auto unlock = qScopeGuard([lock] { ::close(lock); });
    const QList<QByteArray> lines = journal.readAll().split('\n');
    journal.close();
    std::vector<SaveJournal::Entry> entries;
    if (!lines.isEmpty() && lines.front() == firstLine)
        for (const QByteArray& line : lines) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 7 && fields[0] == "file")
                entries.push_back({unfield(fields[1]), unfield(fields[2]), unfield(fields[3]),
                                   unfield(fields[4]), unfield(fields[5]), unfield(fields[6])});
        }

    enum class Side { Old, New, Neither };
    std::vector<Side> sides;
    for (const SaveJournal::Entry& entry : entries) {
        const std::optional<std::string> now = bytesAt(entry.path);
        const std::string hash = now ? SaveJournal::hashOf(*now) : std::string();
        sides.push_back(hash == entry.newHash   ? Side::New
                        : hash == entry.oldHash ? Side::Old
                                                : Side::Neither);
    }
    bool allNew = true;
    for (Side side : sides)
        allNew = allNew && side == Side::New;

    // A save wholly done stays; anything else goes back to the old bytes, which a backup
    // proves, so files that belong together are on one side again.
    QStringList done;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const SaveJournal::Entry& entry = entries[i];
        const QString name = QFile::decodeName(QByteArray::fromStdString(nameOf(entry.path)));
        if (!allNew && sides[i] != Side::Old) {
            const std::optional<std::string> old = bytesAt(entry.oldCopy);
            if (old && SaveJournal::hashOf(*old) == entry.oldHash && putBack(entry.path, *old))
                done << QStringLiteral("%1 was put back as it was before that save.").arg(name);
            else
                done << QStringLiteral("%1 could not be put back; its old bytes are in %2.")
                            .arg(name, QFile::decodeName(QByteArray::fromStdString(entry.oldCopy)));
        }
        for (const std::string& leftover : {entry.temporary, entry.kept})
            if (!leftover.empty() && ::unlink(leftover.c_str()) == 0)
                done << QStringLiteral("A file the save left in the game folder was removed: %1.")
                            .arg(QFile::decodeName(QByteArray::fromStdString(nameOf(leftover))));
    }
    QFile::remove(journalPath);
    checkedio::syncFolder(QFile::encodeName(QFileInfo(journalPath).absolutePath()).toStdString());
    return done;
}
