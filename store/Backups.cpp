#include "Backups.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

namespace {

// The program's start; a static object is made before main() runs.
const QDateTime programStart = QDateTime::currentDateTimeUtc();

// Names of run folders sort as their times do: UTC, so a clock change cannot reorder them.
const QString runNameFormat = QStringLiteral("yyyy-MM-dd'T'HH-mm-ss.zzz'Z'");
const QRegularExpression
    runName(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d\\.\\d{3}Z$"));

// The folders the state folder rules ask for: missing ones are made readable by the user only.
bool makeFolder(const QString& path) {
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    if (parent != path && !makeFolder(parent))
        return false;
    return QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(path).isDir();
}

QString canonicalFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}

} // namespace

Backups::Backups(QDateTime runStart, QString stateFolder)
    : m_runStart(std::move(runStart)), m_stateFolder(std::move(stateFolder)) {}

Backups& Backups::ofThisRun() {
    static Backups run(programStart);
    return run;
}

QString Backups::stateFolder() const {
    if (!m_stateFolder.isEmpty())
        return m_stateFolder;
    // The base directory rules ignore a relative path.
    const QString fromEnvironment = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(fromEnvironment))
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.local/state");
}

QString Backups::nameOf(const QString& gameFolder) {
    QString name;
    const QString path = QDir::cleanPath(gameFolder);
    for (qsizetype i = path.startsWith(QLatin1Char('/')) ? 1 : 0; i < path.size(); ++i) {
        const QChar c = path[i];
        if (c == QLatin1Char('/'))
            name += QLatin1Char('-');
        else if (c == QLatin1Char('-'))
            name += QStringLiteral("%2D");
        else if (c == QLatin1Char('%'))
            name += QStringLiteral("%25");
        else
            name += c;
    }
    return name.isEmpty() ? QStringLiteral("-") : name;
}

QString Backups::folderOf(const QString& gameFolder) const {
    return stateFolder() + QStringLiteral("/kelvarn/backups/") +
           nameOf(canonicalFolder(gameFolder));
}

QString Backups::runFolderOf(const QString& gameFolder) const {
    return folderOf(gameFolder) + QLatin1Char('/') + m_runStart.toUTC().toString(runNameFormat);
}

FileStatus Backups::keep(const QString& gameFolder, const std::string& fileName,
                         const std::string& bytes) {
    const auto key = std::make_pair(canonicalFolder(gameFolder), fileName);
    if (m_kept.count(key) != 0)
        return std::nullopt;

    const QString runFolder = runFolderOf(gameFolder);
    const QString path = runFolder + QLatin1Char('/') + QString::fromStdString(fileName);
    const auto failed = [&](const QString& why) {
        return FileError{FileError::Kind::BackupFailed, fileName,
                         "its backup cannot be written to " +
                             QFile::encodeName(path).toStdString() + " (" + why.toStdString() +
                             ")"};
    };
    const bool newRun = !QFileInfo(runFolder).isDir();
    if (!makeFolder(runFolder))
        return failed(QStringLiteral("the folder cannot be made"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit())
        return failed(file.errorString());
    m_kept.insert(key);
    if (newRun)
        prune(folderOf(gameFolder), QFileInfo(runFolder).fileName());
    return std::nullopt;
}

void Backups::prune(const QString& gameFolderBackups, const QString& thisRun) const {
    QStringList runs = QDir(gameFolderBackups).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // A clock set back must not cost this run its own backups.
    runs.removeIf(
        [&](const QString& name) { return name == thisRun || !runName.match(name).hasMatch(); });
    std::sort(runs.begin(), runs.end());
    for (qsizetype i = 0; i + runsKept - 1 < runs.size(); ++i)
        QDir(gameFolderBackups + QLatin1Char('/') + runs[i]).removeRecursively();
}
