#include "ChangeText.h"
#include "Commands.h"
#include "Console.h"
#include "DataProgram.h"
#include "game/GameTable.h"
#include "game/TableDifferences.h"
#include "store/Backups.h"
#include "store/CodePage.h"
#include "store/DataFolder.h"
#include "store/LineReader.h"
#include "store/SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One file kept by one run of a program that changed the game folder.
struct Backup {
    QString run;  // the run's folder name: its start time, "2026-12-14T02-30-35.040Z"
    QString file; // the file's name as the game folder spelled it
    QString path;
    qint64 size = 0;
};

QString backupsOf(const DataFolder& folder) {
    return Backups(QDateTime()).folderOf(folder.folder());
}

// Every backup of the game folder, newest run first, each run's files by name.
std::vector<Backup> backupsIn(const DataFolder& folder) {
    std::vector<Backup> backups;
    const QDir root(backupsOf(folder));
    QStringList runs = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::reverse(runs.begin(), runs.end());
    for (const QString& run : runs) {
        const QDir runFolder(root.filePath(run));
        for (const QFileInfo& file :
             runFolder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            backups.push_back({run, file.fileName(), file.filePath(), file.size()});
    }
    return backups;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The backup of the file from the run, or the newest one; nothing after telling why not.
std::optional<Backup> backupOf(const DataFolder& folder, const QString& file, const QString& run) {
    for (const Backup& backup : backupsIn(folder))
        if (sameName(backup.file, file) && (run.isEmpty() || backup.run == run))
            return backup;
    Console::problem(run.isEmpty()
                         ? QStringLiteral("%1: no backup of this game folder holds it").arg(file)
                         : QStringLiteral("%1: run %2 kept no backup of it").arg(file, run));
    return std::nullopt;
}

// A file's lines; a file that is absent has none.
std::optional<std::vector<std::string>> linesOf(const QString& path) {
    std::vector<std::string> lines;
    if (!QFileInfo(path).isFile())
        return lines;
    LineReader reader;
    if (!reader.open(path))
        while (!reader.atEnd())
            lines.push_back(reader.readLine());
    reader.close();
    if (reader.error()) {
        Console::problem(Console::describe(*reader.error()));
        return std::nullopt;
    }
    return lines;
}

// What changed from one version of a file to the other: field by field for a table that the
// file holds alone, else line by line. Nothing when a version cannot be read.
std::optional<QStringList> changesBetween(const QString& name, const QString& beforeFolder,
                                          const QString& afterFolder) {
    const DataFolder before(beforeFolder);
    const DataFolder after(afterFolder);
    const std::string fileName = name.toStdString();
    QStringList changes;
    if (const auto table = GameTable::heldBy(fileName)) {
        const GameTable::Loaded old = table->load(before);
        const GameTable::Loaded now = table->load(after);
        if (!old.failed && !now.failed)
            for (const FieldChange& change : fieldChanges(old.table, now.table))
                changes << describeChange(table->name(), change);
        // Versions whose records are the same may still differ past them, where only a
        // line by line comparison sees it.
        if (!changes.isEmpty())
            return changes;
    }
    const auto old = linesOf(before.pathOf(fileName));
    const auto now = linesOf(after.pathOf(fileName));
    if (!old || !now)
        return std::nullopt;
    const std::size_t lines = std::max(old->size(), now->size());
    for (std::size_t k = 0; k < lines; ++k) {
        const bool inOld = k < old->size();
        const bool inNow = k < now->size();
        if (inOld && inNow && (*old)[k] == (*now)[k])
            continue;
        changes << QStringLiteral("%1:%2: %3 -> %4")
                       .arg(name)
                       .arg(k + 1)
                       .arg(inOld ? quotedBytes((*old)[k]) : QStringLiteral("(no line)"),
                            inNow ? quotedBytes((*now)[k]) : QStringLiteral("(no line)"));
    }
    return changes;
}

// The bytes of a file, or nothing after telling why not.
std::optional<QByteArray> bytesOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Console::problem(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace

int runHistory(const CommandCall& call) {
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON array of the backups."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Only the backups of this file."),
                                 QStringLiteral("[FILE]"));
    if (const auto ended = call.parse(
            parser, QStringLiteral("[FILE] [--json]"),
            QStringLiteral("Lists the backups of the game folder, newest first: the run that "
                           "kept each\n(its start time, the name diff --run and restore --run "
                           "take), the file and its size.")))
        return *ended;
    if (parser.positionalArguments().size() > 1)
        return call.wrongUse(QStringLiteral("names one file at most"));
    const auto folder = call.gameFolder();
    if (!folder)
        return WrongUse;
    const QString only = parser.positionalArguments().value(0);
    QJsonArray array;
    QString text;
    for (const Backup& backup : backupsIn(*folder)) {
        if (!only.isEmpty() && !sameName(backup.file, only))
            continue;
        array.append(QJsonObject{{QStringLiteral("run"), backup.run},
                                 {QStringLiteral("file"), backup.file},
                                 {QStringLiteral("size"), backup.size},
                                 {QStringLiteral("path"), backup.path}});
        text +=
            QStringLiteral("%1  %2  %3\n").arg(backup.run).arg(backup.size, 10).arg(backup.file);
    }
    if (parser.isSet(json))
        Console::outBytes(QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString());
    else
        Console::out(text);
    return Done;
}

int runDiff(const CommandCall& call) {
    QCommandLineParser parser;
    const QCommandLineOption run(QStringLiteral("run"),
                                 QStringLiteral("The backup of this run (as history shows it); "
                                                "without it the newest."),
                                 QStringLiteral("RUN"));
    parser.addOption(run);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A file of the game."));
    if (const auto ended = call.parse(
            parser, QStringLiteral("FILE [--run RUN]"),
            QStringLiteral("Tells how a file differs from its backup: field by field for the "
                           "game's tables,\nline by line for other files. Exit status 0 when "
                           "they are the same, 1 when they differ.")))
        return *ended;
    if (parser.positionalArguments().size() != 1)
        return call.wrongUse(QStringLiteral("names one file"));
    const auto folder = call.gameFolder();
    if (!folder)
        return WrongUse;
    const QString file = parser.positionalArguments().first();
    const auto backup = backupOf(*folder, file, parser.value(run));
    if (!backup)
        return WrongUse;
    const auto changes =
        changesBetween(backup->file, QFileInfo(backup->path).path(), folder->folder());
    if (!changes)
        return FileFault;
    for (const QString& change : *changes)
        Console::out(change + QLatin1Char('\n'));
    return changes->isEmpty() ? Done : Found;
}

int runRestore(const CommandCall& call) {
    QCommandLineParser parser;
    const QCommandLineOption run(QStringLiteral("run"),
                                 QStringLiteral("The run whose backup to put back (as history "
                                                "shows it)."),
                                 QStringLiteral("RUN"));
    parser.addOption(run);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A file of the game."));
    if (const auto ended = call.parse(
            parser, QStringLiteral("FILE --run RUN"),
            QStringLiteral("Puts a backup back in its file's place through the safe save, "
                           "which keeps the\ncurrent file as a backup first, then tells what "
                           "changed as diff does.")))
        return *ended;
    if (parser.positionalArguments().size() != 1)
        return call.wrongUse(QStringLiteral("names one file"));
    if (!parser.isSet(run))
        return call.wrongUse(QStringLiteral("needs --run RUN; history lists the runs"));
    const auto folder = call.gameFolder();
    if (!folder)
        return WrongUse;
    const QString file = parser.positionalArguments().first();
    const auto backup = backupOf(*folder, file, parser.value(run));
    if (!backup)
        return WrongUse;
    const auto bytes = bytesOf(backup->path);
    if (!bytes)
        return FileFault;
    const auto changes =
        changesBetween(backup->file, folder->folder(), QFileInfo(backup->path).path());
    if (!changes)
        return FileFault;

    // The file keeps the spelling the folder has; an absent one takes the backup's.
    const QString target = folder->isPresent(file.toStdString())
                               ? folder->pathOf(file.toStdString())
                               : folder->folder() + QLatin1Char('/') + backup->file;
    SaveFile save(Backups::ofThisRun());
    FileStatus failed = save.open(target);
    if (!failed)
        failed = save.write(bytes->constData(), static_cast<std::size_t>(bytes->size()));
    if (!failed)
        failed = save.finish();
    if (!failed)
        failed = save.replace();
    if (failed) {
        if (failed->path.empty())
            failed->path = target.toStdString();
        Console::problem(Console::describe(*failed));
        return FileFault;
    }
    for (const QString& change : *changes)
        Console::out(change + QLatin1Char('\n'));
    return Done;
}
