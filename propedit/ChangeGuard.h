#pragma once

#include "store/FileFingerprint.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QWidget;

// Keeps the game's own changes from being overwritten unasked. A window remembers what its
// files were when it read them; before it writes them, the operator is asked when another
// program (the game, which rewrites some of these files while it runs) changed any of them
// since. Files saved together are asked about once.
class ChangeGuard final {
public:
    // Called before the window reads the files: a change made while they are read counts.
    void remember(const QStringList& paths);

    // The full paths of the remembered files that changed since.
    QStringList changedFiles() const;

    // True when the window may write: nothing changed, or the operator chose to overwrite.
    bool mayOverwrite(QWidget* parent) const;

    // The files now hold what the window wrote.
    void saved();

private:
    // The file a remembered name finds now: a file absent when the window read it may have
    // been made since under another spelling of its name.
    static QString spellingOf(const QString& path);

    std::vector<std::pair<QString, FileFingerprint>> m_files;
};

// Asks whether to overwrite files (named by their full paths) that another program changed,
// telling which of them a symbolic link replaced (the link's text in links, by path); Cancel
// is the default and what Escape and the close box give. True for Overwrite.
bool askOverwriteChanged(QWidget* parent, const QStringList& paths,
                         const QHash<QString, QString>& links = {});
