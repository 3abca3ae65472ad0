#include "KeptFiles.h"

#include "Backups.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// "Armor.dat.2": a later version of "Armor.dat", when the run also kept that file; the first
// version always comes first, so a name ending in a number without it is a file of its own.
const QRegularExpression laterVersion(QStringLiteral("^(.+)\\.([2-9]|[1-9][0-9]+)$"));

std::vector<KeptFile> keptIn(const QString& runFolder, const QString& run) {
    const QFileInfoList files =
        QDir(runFolder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    QSet<QString> names;
    for (const QFileInfo& file : files)
        names.insert(file.fileName());
    std::vector<KeptFile> kept;
    for (const QFileInfo& file : files) {
        KeptFile one{run, file.fileName(), 1, file.filePath(), file.size()};
        const QRegularExpressionMatch match = laterVersion.match(one.file);
        if (match.hasMatch() && names.contains(match.captured(1))) {
            one.file = match.captured(1);
            one.version = match.captured(2).toInt();
        }
        kept.push_back(std::move(one));
    }
    std::sort(kept.begin(), kept.end(), [](const KeptFile& a, const KeptFile& b) {
        return a.file != b.file ? a.file < b.file : a.version > b.version;
    });
    return kept;
}

} // namespace

std::vector<KeptFile> keptFilesOf(const Backups& backups, const QString& gameFolder) {
    const QDir root(backups.folderOf(gameFolder));
    QStringList runs = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::reverse(runs.begin(), runs.end());
    std::vector<KeptFile> kept;
    for (const QString& run : runs) {
        std::vector<KeptFile> ofRun = keptIn(root.filePath(run), run);
        kept.insert(kept.end(), ofRun.begin(), ofRun.end());
    }
    return kept;
}

std::optional<KeptFile> newestKept(const std::vector<KeptFile>& kept, const QString& file,
                                   const QString& run, int version) {
    for (const KeptFile& one : kept)
        if (one.file.compare(file, Qt::CaseInsensitive) == 0 && (run.isEmpty() || one.run == run) &&
            (version <= 0 || one.version == version))
            return one;
    return std::nullopt;
}
