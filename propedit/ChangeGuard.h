#pragma once

#include "ChangeQuestion.h"

#include "game/TableMerge.h"
#include "store/FileFingerprint.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QWidget;

// Keeps the game's own changes from being overwritten unasked. A window remembers what its
// files were when it read them; before it writes them, the operator is asked when another
// program (the game, which rewrites some of these files while it runs) changed any of them
// since, and shown what changed. Files saved together are asked about once.
class ChangeGuard final {
public:
    // Called before the window reads the files: a change made while they are read counts.
    void remember(const QStringList& paths);
    // The same with the fingerprints that the window's read took on the way, one a path.
    void remember(const QStringList& paths, const std::vector<FileFingerprint>& prints);

    // The full paths of the remembered files that changed since.
    QStringList changedFiles() const;

    // What the window does before it writes. Nothing changed: Overwrite, asking nothing.
    // Otherwise the operator is asked: about a file gone or a link in a file's place in
    // words; else with what `compare` finds (it reads the files again, and is called only
    // then), which a KeepBoth answer also carries for the window to write.
    struct Decision final {
        ChangeAnswer answer = ChangeAnswer::Cancel;
        std::optional<TableMerge> merge;
    };
    Decision askBeforeWrite(QWidget* parent, const std::function<TableMerge()>& compare) const;

    // The files now hold what the window wrote.
    void saved();

private:
    // The file a remembered name finds now: a file absent when the window read it may have
    // been made since under another spelling of its name.
    static QString spellingOf(const QString& path);

    std::vector<std::pair<QString, FileFingerprint>> m_files;
};
