/*
 * Decides whether the editor may work in a start folder, and marks that folder as taken while the
 * editor runs. A folder that is neither the program's own nor holds game files is put to the
 * operator, who may open it anyway, choose another or quit. The lock file is named from the
 * folder's canonical path, so every copy opened on the same folder meets the same lock.
 */
#include "GameFolderGuard.h"

#include "game/GameFiles.h"
#include "propedit/Messages.h"
#include "store/DataFolder.h"
#include "store/FolderPath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// Both sides are compared by canonical path, so a symlink to the program's folder also matches.
bool isProgramFolder(const QString& folder) {
    const FolderCheck own = programFolder();
    return own.usable() &&
           QFileInfo(own.folder).canonicalFilePath() == QFileInfo(folder).canonicalFilePath();
}

} // namespace

bool holdsGameFiles(const QString& folder) {
    return GameFiles::heldIn(folder);
}

std::optional<QString>
confirmGameFolder(QString folder, const std::function<std::optional<QString>()>& chooseAnother) {
    // A cancelled chooser leaves `folder` unchanged, so the same question comes round again.
    while (!isProgramFolder(folder) && !holdsGameFiles(folder)) {
        enum Answer { OpenAnyway, ChooseAnother, Quit };
        const int answer = askOperator(
            nullptr,
            {QStringLiteral("WrongFolderQuestion"),
             QStringLiteral("\"%1\" holds none of the game's files.\n"
                            "It may not be the game's folder: saving there makes new files "
                            "the game does not read.")
                 .arg(QDir::toNativeSeparators(folder)),
             {QStringLiteral("&Open Anyway"), QStringLiteral("&Choose Another…"),
              QStringLiteral("&Quit")},
             Quit});
        if (answer == OpenAnyway)
            return folder;
        if (answer == Quit)
            return std::nullopt;
        if (const std::optional<QString> chosen = chooseAnother())
            folder = *chosen;
    }
    return folder;
}

QString lockFileOf(const QString& folder) {
    // One lock a folder, however it is named: by its canonical path.
    const QByteArray key = QFileInfo(folder).canonicalFilePath().toUtf8();
    // The name is the first 32 hex digits of the path's SHA-256.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/kelvarn/") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32)) +
           QStringLiteral(".lock");
}

FolderLock lockGameFolder(const QString& folder) {
    const QString path = lockFileOf(folder);
    // If the folder cannot be made, the empty result has a null lock and goOn true: the editor
    // opens unlocked.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return {};
    auto lock = std::make_unique<QLockFile>(path);
    // Stale only when its process is gone: a copy left open for days still counts.
    lock->setStaleLockTime(0);
    // Zero means no wait; the caller holds the lock until its QLockFile is destroyed.
    if (lock->tryLock(0))
        return {std::move(lock), true};
    // Failures other than another holder also open without a lock and without asking.
    if (lock->error() != QLockFile::LockFailedError)
        return {};
    qint64 pid = 0;
    QString host;
    QString application;
    // If the lock's contents cannot be read, the pid named stays 0.
    lock->getLockInfo(&pid, &host, &application);
    enum Answer { OpenAnyway, Quit };
    const int answer = askOperator(
        nullptr, {QStringLiteral("SecondInstanceQuestion"),
                  QStringLiteral("Another copy of the editor (process %1) is working on the game "
                                 "folder \"%2\".\n"
                                 "Saving in both may overwrite one another's edits.")
                      .arg(pid)
                      .arg(QDir::toNativeSeparators(folder)),
                  {QStringLiteral("&Open Anyway"), QStringLiteral("&Quit")},
                  Quit});
    // Going on gives no lock, so the other copy's lock file is left as it is.
    return {nullptr, answer == OpenAnyway};
}
