#include "DataFolder.h"

#include "Backups.h"
#include "LineWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <dirent.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace {

// The names in the folder as the system stores them, in the order it lists them. The folder
// may hold a BBS's uploads and logs by the hundred thousand: nothing is sorted, nothing is
// asked of each entry.
std::vector<std::string> listFolder(const QByteArray& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.constData());
    if (dir == nullptr)
        return names;
    while (const dirent* entry = readdir(dir))
        names.emplace_back(entry->d_name);
    closedir(dir);
    return names;
}

char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}

// The name with its ASCII letters in upper case: the same for every spelling that finds the
// same files.
QByteArray asciiUpperKey(const QString& name) {
    QByteArray key = QFile::encodeName(name);
    for (char& c : key)
        c = asciiUpper(c);
    return key;
}

// The listing that a live Step shares. A name that a look-up found nowhere joins it, since
// the step may create that file next and a later look-up under another spelling must find
// it; every name taken from the listing is checked on disk, so removed files drop out.
struct StepListing {
    QString folder;
    std::optional<std::vector<std::string>> names;
};
thread_local StepListing* liveStep = nullptr;

StepListing* stepOf(const QString& folder) {
    return liveStep != nullptr && liveStep->folder == folder ? liveStep : nullptr;
}

bool isOrdinaryFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode); // follows links
}

// The other spellings of the name that are ordinary files, found by asking for each case of
// its ASCII letters, when that costs less than listing the folder: at most 4096 spellings
// (a few milliseconds) in a folder of 256 KiB or more (some ten thousand entries, as many
// milliseconds to list; a folder's size grows with its entries). Nothing when the folder must
// be listed: a small folder, too many spellings, or more than one found, which only the
// listing can put in its order.
std::optional<QStringList> otherSpellingsAskedFor(const QString& folder, const QByteArray& name) {
    std::vector<std::size_t> letters;
    for (std::size_t i = 0; i < static_cast<std::size_t>(name.size()); ++i)
        if (asciiUpper(name[i]) != name[i] || (name[i] >= 'A' && name[i] <= 'Z'))
            letters.push_back(i);
    struct stat status {};
    const QByteArray path = QFile::encodeName(folder) + '/';
    constexpr std::size_t mostLetters = 12;
    constexpr off_t crowdedFolderSize = 256 * 1024;
    if (letters.size() > mostLetters || ::stat(path.constData(), &status) != 0 ||
        status.st_size < crowdedFolderSize)
        return std::nullopt;
    QStringList found;
    std::string spelling = (path + name).toStdString();
    const std::size_t at = static_cast<std::size_t>(path.size());
    for (std::uint32_t bits = 0; bits < (1u << letters.size()); ++bits) {
        for (std::size_t k = 0; k < letters.size(); ++k) {
            const char c = name[letters[k]];
            const char upper = asciiUpper(c);
            const char lower = static_cast<char>(upper - 'A' + 'a');
            spelling[at + letters[k]] = (bits >> k) & 1u ? upper : lower;
        }
        if (spelling.compare(at, std::string::npos, name.constData(),
                             static_cast<std::size_t>(name.size())) == 0 ||
            !isOrdinaryFile(spelling))
            continue;
        if (!found.isEmpty())
            return std::nullopt;
        found << QFile::decodeName(QByteArray::fromStdString(spelling.substr(at)));
    }
    return found;
}

// Every ordinary file of the folder that the name finds: the exact spelling first, found
// without listing the folder, then the others in the order the folder lists them. With
// firstOnly, the search ends at the first.
QStringList spellingsOf(const QString& folder, const QString& name, bool firstOnly = false) {
    QStringList found;
    const QDir dir(folder);
    if (QFileInfo(dir.filePath(name)).isFile()) {
        found << name;
        if (firstOnly)
            return found;
    }
    if (const std::optional<QStringList> others =
            otherSpellingsAskedFor(folder, QFile::encodeName(name)))
        return found + *others;
    std::vector<std::string> ownListing;
    const std::vector<std::string>* names = &ownListing;
    if (StepListing* step = stepOf(folder)) {
        if (!step->names)
            step->names = listFolder(QFile::encodeName(folder));
        names = &*step->names;
    } else {
        ownListing = listFolder(QFile::encodeName(folder));
    }
    const QByteArray wanted = QFile::encodeName(name);
    const std::string_view wantedView(wanted.constData(), static_cast<std::size_t>(wanted.size()));
    for (const std::string& entry : *names) {
        if (entry == wantedView || !sameIgnoringAsciiCase(entry, wantedView))
            continue;
        const QString file = QFile::decodeName(QByteArray::fromStdString(entry));
        if (found.contains(file) ||
            !QFileInfo(dir.filePath(file)).isFile()) // a dangling link is no file
            continue;
        found << file;
        if (firstOnly)
            break;
    }
    return found;
}

} // namespace

std::vector<std::string> DataFolder::hiddenNames(const QString& folder) {
    std::vector<std::string> hidden;
    for (std::string& name : listFolder(QFile::encodeName(folder)))
        if (name.front() == '.' && name != "." && name != "..")
            hidden.push_back(std::move(name));
    return hidden;
}

DataFolder::DataFolder(QString folder) : m_folder(std::move(folder)) {}

DataFolder::DataFolder(QString folder, Backups& backups)
    : m_folder(std::move(folder)), m_backups(&backups) {}

QString DataFolder::pathIn(const QString& folder, const std::string& name) {
    return DataFolder(folder).pathOf(name);
}

bool DataFolder::isPresentIn(const QString& folder, const std::string& name) {
    return DataFolder(folder).isPresent(name);
}

std::optional<QString> DataFolder::spellingOf(const QString& name) const {
    const QDir dir(m_folder);
    const QByteArray key = asciiUpperKey(name);
    if (QFileInfo(dir.filePath(name)).isFile()) {
        m_found.insert(key, name);
        return name;
    }
    if (const auto found = m_found.constFind(key);
        found != m_found.cend() && QFileInfo(dir.filePath(*found)).isFile())
        return *found;
    const QStringList found = spellingsOf(m_folder, name, true);
    if (found.isEmpty()) {
        m_found.remove(key);
        return std::nullopt;
    }
    m_found.insert(key, found.first());
    return found.first();
}

QString DataFolder::pathOf(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    if (const std::optional<QString> found = spellingOf(wanted))
        return QDir(m_folder).filePath(*found);
    if (StepListing* step = stepOf(m_folder); step != nullptr && step->names)
        step->names->push_back(QFile::encodeName(wanted).toStdString());
    return QDir(m_folder).filePath(wanted);
}

bool DataFolder::isPresent(const std::string& name) const {
    return spellingOf(QString::fromStdString(name)).has_value();
}

DataFolder::Step::Step(const DataFolder& folder) {
    if (liveStep != nullptr)
        return;
    liveStep = new StepListing{folder.folder(), std::nullopt};
    m_owner = true;
}

DataFolder::Step::~Step() {
    if (!m_owner)
        return;
    delete liveStep;
    liveStep = nullptr;
}

FileStatus DataFolder::createFlag(const std::string& name) const {
    LineWriter writer;
    if (FileStatus failed = writer.open(pathOf(name), *m_backups))
        return failed;
    return writer.close();
}

FileStatus DataFolder::remove(const std::string& name) const {
    const QString wanted = QString::fromStdString(name);
    const QStringList found = spellingsOf(m_folder, wanted);
    if (found.isEmpty())
        return FileError{FileError::Kind::NotFound, name, "cannot be deleted: file not found", 0,
                         pathOf(name).toStdString()};
    for (const QString& file : found) {
        QFile entry(QDir(m_folder).filePath(file));
        const QByteArray entryPath = QFile::encodeName(entry.fileName());
        struct stat status {};
        // A deleted file can be put back from its backup like a replaced one.
        if (::stat(entryPath.constData(), &status) != 0 || !entry.open(QIODevice::ReadOnly))
            return FileError{FileError::Kind::BackupFailed, file.toStdString(),
                             "cannot be deleted: its bytes cannot be read "
                             "for the backup (" +
                                 entry.errorString().toStdString() + ")"};
        const QByteArray bytes = entry.readAll();
        entry.close();
        if (FileStatus failed = m_backups->keep(m_folder, file.toStdString(), bytes.toStdString(),
                                                status.st_mode & 07777)) {
            failed->reason = "cannot be deleted: " + failed->reason;
            return failed;
        }
        if (!entry.remove())
            return FileError{FileError::Kind::WriteFailed, file.toStdString(),
                             "cannot be deleted (" + entry.errorString().toStdString() + ")", 0,
                             entry.fileName().toStdString()};
        // Made again later in this run, the file is to be the kind of file it was.
        m_backups->remember(m_folder, file.toStdString(),
                            Backups::Kind{status.st_mode & 07777, status.st_uid, status.st_gid});
    }
    return std::nullopt;
}
