/*
 * Lists the files kept in the game folder's backups folder. Each run has its own subfolder; runs
 * are listed newest first and each run's files by name. An optional file name, compared
 * case-insensitively, keeps only that file's backups. The result is printed either as aligned text
 * lines or as one indented JSON array of run, file, size and path.
 */
#include "Commands.h"
#include "Console.h"
#include "DataProgram.h"
#include "store/Backups.h"
#include "store/DataFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// One file kept by one run of a program that changed the game folder.
struct Backup {
    QString run;  // the run's folder name: its start time, "2026-12-14T02-30-35.040Z"
    QString file; // the file's name as the game folder spelled it
    // Full path of the kept file inside its run folder.
    QString path;
    // Size in bytes, as QFileInfo reports it.
    qint64 size = 0;
};

QString backupsOf(const DataFolder& folder) {
    // The Backups object is built with a null time, and only its folderOf mapping is used.
    return Backups(QDateTime()).folderOf(folder.folder());
}

// Every backup of the game folder, newest run first, each run's files by name.
std::vector<Backup> backupsIn(const DataFolder& folder) {
    std::vector<Backup> backups;
    const QDir root(backupsOf(folder));
    // Run names are start times of fixed width, as the field comment above shows, so reversing the
    // name order puts the newest run first.
    QStringList runs = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    std::reverse(runs.begin(), runs.end());
    for (const QString& run : runs) {
        const QDir runFolder(root.filePath(run));
        // Hidden is included so files whose names begin with a dot are listed too.
        for (const QFileInfo& file :
             runFolder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
            backups.push_back({run, file.fileName(), file.filePath(), file.size()});
    }
    return backups;
}

bool sameName(const QString& a, const QString& b) {
    // Case-insensitive, so "ARMOR.DAT" matches "armor.dat".
    return a.compare(b, Qt::CaseInsensitive) == 0;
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
                           "kept each\n(its start time), the file and its size.")))
        return *ended;
    if (parser.positionalArguments().size() > 1)
        return call.wrongUse(QStringLiteral("names one file at most"));
    const auto folder = call.gameFolder();
    if (!folder)
        return WrongUse;
    // value(0) is empty when no file is named, which turns the filter off.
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
    // Both forms are built in the same loop, but only one is printed.
    if (parser.isSet(json))
        Console::outBytes(QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString());
    else
        Console::out(text);
    return Done;
}
