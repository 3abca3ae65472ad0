#include "BackupHistory.h"

#include "GameFiles.h"
#include "GameTable.h"
#include "store/Backups.h"
#include "store/DataFolder.h"
#include "store/LineReader.h"
#include "store/SaveFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <algorithm>
#include <memory>

namespace {

// A file's lines; a path where no file is holds none.
std::vector<std::string> linesOf(const QString& path, FileStatus& failed) {
    std::vector<std::string> lines;
    if (!QFileInfo(path).isFile())
        return lines;
    LineReader reader;
    if (!reader.open(path))
        while (!reader.atEnd())
            lines.push_back(reader.readLine());
    reader.close();
    if (reader.error())
        failed = reader.error();
    return lines;
}

} // namespace

VersionChanges changesBetween(const std::string& name, const QString& before,
                              const QString& after) {
    VersionChanges changes;
    changes.presentBefore = QFileInfo(before).isFile();
    changes.presentAfter = QFileInfo(after).isFile();
    if (const auto table = GameTable::heldBy(name)) {
        const GameTable::Loaded old = table->loadFile(before);
        const GameTable::Loaded now = table->loadFile(after);
        if (!old.failed && !now.failed)
            changes.fields = fieldChanges(old.table, now.table);
        // Versions whose records are the same may still differ past them, where only a line
        // by line comparison sees it.
        if (!changes.fields.empty()) {
            changes.table = table->name();
            return changes;
        }
    }
    const std::vector<std::string> old = linesOf(before, changes.failed);
    const std::vector<std::string> now = linesOf(after, changes.failed);
    if (changes.failed)
        return changes;
    const std::size_t lines = std::max(old.size(), now.size());
    for (std::size_t k = 0; k < lines; ++k) {
        const bool inOld = k < old.size();
        const bool inNow = k < now.size();
        if (inOld && inNow && old[k] == now[k])
            continue;
        LineChange change{static_cast<int>(k + 1), std::nullopt, std::nullopt};
        if (inOld)
            change.before = old[k];
        if (inNow)
            change.after = now[k];
        changes.lines.push_back(std::move(change));
    }
    return changes;
}

std::optional<QString> pairedWith(const QString& file) {
    const QString names = QLatin1String(GameFiles::monsterNames);
    const QString monsters = QLatin1String(GameFiles::monsters);
    if (file.compare(names, Qt::CaseInsensitive) == 0)
        return monsters;
    if (file.compare(monsters, Qt::CaseInsensitive) == 0)
        return names;
    return std::nullopt;
}

QString pathNowOf(const KeptFile& kept, const DataFolder& folder) {
    return folder.pathOf(kept.file.toStdString());
}

VersionChanges changesSinceKept(const KeptFile& kept, const DataFolder& folder) {
    return changesBetween(kept.file.toStdString(), kept.path, pathNowOf(kept, folder));
}

namespace {

// Whether the file was last changed before the run began: a run that never replaced it then
// left it as it is now.
bool unchangedSinceRun(const QString& path, const QString& run) {
    QDateTime start = QDateTime::fromString(run, QStringLiteral("yyyy-MM-dd'T'HH-mm-ss.zzz'Z'"));
    if (!start.isValid())
        return false;
    start.setTimeZone(QTimeZone::utc());
    const QFileInfo file(path);
    return file.isFile() && file.lastModified() < start;
}

struct Restoring {
    QString target;
    std::string bytes;
};

FileStatus where(FileStatus failed, const QString& target) {
    if (failed && failed->path.empty())
        failed->path = QFile::encodeName(target).toStdString();
    return failed;
}

// Replaces the files as one, as the save of the pair does: all are written aside and their
// old bytes kept first, the journal notes the set, and a replacement that fails puts back
// those already made.
FileStatus replaceTogether(const std::vector<Restoring>& files, Backups& backups) {
    std::vector<std::unique_ptr<SaveFile>> saves;
    for (const Restoring& file : files) {
        auto save = std::make_unique<SaveFile>(backups);
        FileStatus failed = save->open(file.target);
        if (!failed)
            failed = save->write(file.bytes.data(), file.bytes.size());
        if (!failed)
            failed = files.size() == 1 ? save->commit() : save->finish(true);
        if (failed)
            return where(failed, file.target);
        saves.push_back(std::move(save));
    }
    if (files.size() == 1)
        return std::nullopt;
    std::vector<SaveFile*> set;
    for (const auto& save : saves)
        set.push_back(save.get());
    std::size_t failedAt = 0;
    if (FileStatus failed = replaceTogether(set, failedAt))
        return where(failed, files[failedAt].target);
    return std::nullopt;
}

} // namespace

namespace {

// The set's backups are whole: one that is damaged or no backup at all refuses the restore
// before anyone is asked about it.
FileStatus readable(const std::vector<KeptFile>& set) {
    for (const KeptFile& one : set) {
        std::string bytes;
        if (FileStatus failed = readKept(one, bytes))
            return failed;
    }
    return std::nullopt;
}

} // namespace

FileStatus restoreSetOf(const KeptFile& kept, const DataFolder& folder, const Backups& backups,
                        std::vector<KeptFile>& set) {
    set = {kept};
    const std::optional<QString> partner = pairedWith(kept.file);
    if (!partner)
        return readable(set);
    const std::vector<KeptFile> all = keptFilesOf(backups, folder.folder());
    if (auto other = newestKept(all, *partner, kept.run, kept.version)) {
        set.push_back(std::move(*other));
        return readable(set);
    }
    const QString partnerNow = folder.pathOf(partner->toStdString());
    if (!newestKept(all, *partner, kept.run) && unchangedSinceRun(partnerNow, kept.run))
        return readable(set);
    // The files are named as the game folder spells them now.
    const QString backup = kept.version == 1 ? QString() : QStringLiteral(" %1").arg(kept.version);
    return FileError{FileError::Kind::NotFound,
                     QFile::encodeName(QFileInfo(pathNowOf(kept, folder)).fileName()).toStdString(),
                     QStringLiteral("cannot be restored: the game reads it with %1, and run %2 "
                                    "kept no backup%3 of %1 to restore with it")
                         .arg(QFileInfo(partnerNow).fileName(), kept.run, backup)
                         .toStdString(),
                     0, QFile::encodeName(QFileInfo(kept.path).absolutePath()).toStdString()};
}

FileStatus restoreKept(const KeptFile& kept, const DataFolder& folder, Backups& backups) {
    std::vector<KeptFile> set;
    if (FileStatus refused = restoreSetOf(kept, folder, backups, set))
        return refused;
    std::vector<Restoring> files;
    for (const KeptFile& one : set) {
        Restoring file{pathNowOf(one, folder), {}};
        if (FileStatus failed = readKept(one, file.bytes))
            return failed;
        files.push_back(std::move(file));
    }
    return replaceTogether(files, backups);
}
