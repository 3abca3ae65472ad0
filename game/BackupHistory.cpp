#include "BackupHistory.h"

#include "GameTable.h"
#include "store/DataFolder.h"
#include "store/LineReader.h"
#include "store/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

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

QString pathNowOf(const KeptFile& kept, const DataFolder& folder) {
    return folder.pathOf(kept.file.toStdString());
}

VersionChanges changesSinceKept(const KeptFile& kept, const DataFolder& folder) {
    return changesBetween(kept.file.toStdString(), kept.path, pathNowOf(kept, folder));
}

FileStatus restoreKept(const KeptFile& kept, const DataFolder& folder, Backups& backups) {
    QFile file(kept.path);
    if (!file.open(QIODevice::ReadOnly))
        return FileError{
            file.error() == QFileDevice::PermissionsError ? FileError::Kind::NoPermission
                                                          : FileError::Kind::ReadFailed,
            kept.file.toStdString(), file.errorString().toStdString(), 0, kept.path.toStdString()};
    const QByteArray bytes = file.readAll();
    const QString target = pathNowOf(kept, folder);
    SaveFile save(backups);
    FileStatus failed = save.open(target);
    if (!failed)
        failed = save.write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!failed)
        failed = save.commit();
    if (failed && failed->path.empty())
        failed->path = target.toStdString();
    return failed;
}
