/*
 * Remembers each file's fingerprint when a window reads its files, and compares it with the file's
 * fingerprint now before a write. askBeforeWrite lets the write go on unasked, asks in words about
 * gone files and new links, or runs the caller's comparison and asks with its result; saved() then
 * takes the new fingerprints as the base.
 */
#include "ChangeGuard.h"

#include "store/DataFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

QString ChangeGuard::spellingOf(const QString& path) {
    const QFileInfo info(path);
    // The name goes through QFile::encodeName, so DataFolder::pathIn matches it in the file
    // system's own byte encoding.
    return DataFolder::pathIn(info.absolutePath(),
                              QFile::encodeName(info.fileName()).toStdString());
}

void ChangeGuard::remember(const QStringList& paths) {
    m_files.clear();
    for (const QString& path : paths)
        m_files.emplace_back(path, FileFingerprint::of(spellingOf(path)));
}

void ChangeGuard::remember(const QStringList& paths, const std::vector<FileFingerprint>& prints) {
    m_files.clear();
    // prints.at throws when there are fewer fingerprints than paths.
    for (qsizetype k = 0; k < paths.size(); ++k)
        m_files.emplace_back(paths[k], prints.at(static_cast<std::size_t>(k)));
}

// The operator is told of a file by the spelling the folder has now ("ARMOR.DAT" where the
// game wrote it so), which is also the file the save replaces.
QStringList ChangeGuard::changedFiles() const {
    QStringList changed;
    for (const auto& [path, print] : m_files)
        if (const QString now = spellingOf(path); FileFingerprint::of(now) != print)
            changed << now;
    return changed;
}

ChangeGuard::Decision
ChangeGuard::askBeforeWrite(QWidget* parent, const std::function<TableMerge()>& compare) const {
    const QStringList changed = changedFiles();
    if (changed.isEmpty())
        return {ChangeAnswer::Overwrite, std::nullopt};
    QStringList missing;
    QHash<QString, QString> links;
    for (const auto& [path, print] : m_files) {
        const QString spelling = spellingOf(path);
        if (!changed.contains(spelling))
            continue;
        const FileFingerprint now = FileFingerprint::of(spelling);
        // A file with neither data nor a link counts as gone; a link that differs from the one
        // read is shown with its target.
        if (!now.exists && now.linkText.isEmpty())
            missing << spelling;
        else if (!now.linkText.isEmpty() && now.linkText != print.linkText)
            links.insert(spelling, QFile::decodeName(now.linkText));
    }
    if (!missing.isEmpty() || !links.isEmpty()) {
        ChangeQuestion question(parent, changed, missing, links);
        return {askAboutChange(question), std::nullopt};
    }
    // compare runs only here, once gone files and links are ruled out, since it reads the files
    // again.
    TableMerge merge = compare();
    ChangeQuestion question(parent, changed, merge);
    return {askAboutChange(question), std::move(merge)};
}

void ChangeGuard::saved() {
    for (auto& [path, print] : m_files)
        print = FileFingerprint::of(spellingOf(path));
}
