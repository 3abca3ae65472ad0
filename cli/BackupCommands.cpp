/*
 * Carries out the history, diff and restore commands; each parses its own command line and answers
 * with an ExitStatus. History goes through every kept file of the game folder, can narrow the list
 * to one file name without regard to case, and prints it as text lines or as one JSON array. Diff
 * and restore share askedBackup, which checks FILE, --run and --backup and turns them into one
 * KeptFile through newestKept, or gives back the status to exit with. Restore describes the
 * changes of each file in its restore set before it writes, and prints them only after restoreKept
 * succeeds.
 */
#include "ChangeText.h"
#include "Commands.h"
#include "Console.h"
#include "DataProgram.h"
#include "game/BackupHistory.h"
#include "store/Backups.h"
#include "store/DataFolder.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <variant>

namespace {

// The kept files recorded in the folder's backups, read together with the game folder itself;
// history lists this list and backupOf searches it.
std::vector<KeptFile> backupsIn(const DataFolder& folder) {
    return keptFilesOf(folder.backups(), folder.folder());
}

// The backup of the file from the run (its version, or the run's newest), or the newest of
// all; nothing after telling why not.
std::optional<KeptFile> backupOf(const DataFolder& folder, const QString& file, const QString& run,
                                 int version) {
    // An empty run means any run, and a version of 0 means the newest, which is what versionAsked
    // gives when --backup is absent.
    if (auto backup = newestKept(backupsIn(folder), file, run, version))
        return backup;
    // The message names only what was asked: with run R and version 2 it reads "FILE: run R kept
    // no backup 2 of it".
    if (run.isEmpty())
        Console::problem(QStringLiteral("%1: no backup of this game folder holds it").arg(file));
    else if (version > 0)
        Console::problem(
            QStringLiteral("%1: run %2 kept no backup %3 of it").arg(file, run).arg(version));
    else
        Console::problem(QStringLiteral("%1: run %2 kept no backup of it").arg(file, run));
    return std::nullopt;
}

// What changed, one line each: field by field for a table, else line by line. Nothing after
// telling why when a version cannot be read.
std::optional<QStringList> describeChanges(const QString& name, const VersionChanges& changes) {
    // One unreadable version stops the whole description; both callers turn this nullopt into
    // FileFault.
    if (changes.failed) {
        Console::problem(describe(*changes.failed));
        return std::nullopt;
    }
    QStringList lines;
    for (const FieldChange& change : changes.fields)
        lines << describeChange(changes.table, change);
    // A side that has no such line prints as (no line); bytes go through quotedBytes so each
    // change stays on one output line.
    for (const LineChange& change : changes.lines)
        lines << QStringLiteral("%1:%2: %3 -> %4")
                     .arg(name)
                     .arg(change.line)
                     .arg(change.before ? quotedBytes(*change.before) : QStringLiteral("(no line)"),
                          change.after ? quotedBytes(*change.after) : QStringLiteral("(no line)"));
    return lines;
}

// The version asked for with --version: nothing when it is not a number from 1.
std::optional<int> versionAsked(const QCommandLineParser& parser,
                                const QCommandLineOption& version) {
    // Absent, the answer is 0, which means the newest; a given value must parse and be at least 1,
    // so "3" gives 3 while "0", "-2" or "x" give nullopt.
    if (!parser.isSet(version))
        return 0;
    bool number = false;
    const int asked = parser.value(version).toInt(&number);
    if (!number || asked < 1)
        return std::nullopt;
    return asked;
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
                           "take), the file and its size;\na run's later backups of a file "
                           "are marked \"(backup N)\", as diff --backup and\nrestore --backup "
                           "take them; one whose bytes are not those recorded when it\nwas "
                           "kept is marked \"(damaged)\" and cannot be restored.")))
        return *ended;
    // FILE is optional; with none, value(0) below is an empty string and every backup is listed.
    if (parser.positionalArguments().size() > 1)
        return call.wrongUse(QStringLiteral("names one file at most"));
    const auto folder = call.gameFolder();
    if (!folder)
        return WrongUse;
    const QString only = parser.positionalArguments().value(0);
    QJsonArray array;
    QString text;
    for (const KeptFile& backup : backupsIn(*folder)) {
        // The name is compared without regard to case, so a lowercase or an uppercase spelling of
        // a file finds the same backups.
        if (!only.isEmpty() && backup.file.compare(only, Qt::CaseInsensitive) != 0)
            continue;
        // Both the JSON and the text form are built in the same pass; only the one --json picks is
        // printed.
        array.append(QJsonObject{{QStringLiteral("run"), backup.run},
                                 {QStringLiteral("file"), backup.file},
                                 {QStringLiteral("backup"), backup.version},
                                 {QStringLiteral("size"), backup.size},
                                 {QStringLiteral("damaged"), backup.damaged},
                                 {QStringLiteral("path"), backup.path}});
        // The size is right-aligned in ten columns so file names line up; version 1, a run's first
        // backup, takes no mark.
        text += QStringLiteral("%1  %2  %3").arg(backup.run).arg(backup.size, 10).arg(backup.file);
        if (backup.version > 1)
            text += QStringLiteral("  (backup %1)").arg(backup.version);
        if (backup.damaged)
            text += QStringLiteral("  (damaged)");
        text += QLatin1Char('\n');
    }
    if (parser.isSet(json))
        Console::outBytes(QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString());
    else
        Console::out(text);
    // An empty list, or a FILE with no backups, still ends as Done.
    return Done;
}

namespace {

// The backup a diff or restore names: --run and --backup as history shows them.
struct BackupOptions {
    QCommandLineOption run;
    // The --run option is built per command by askedBackup, since diff and restore give it
    // different help.
    QCommandLineOption backup{QStringLiteral("backup"),
                              QStringLiteral("The run's Nth backup of the file (as history "
                                             "shows it); without it the run's newest."),
                              QStringLiteral("N")};
};

// Checks --backup against --run and looks the backup up. status is set to WrongUse first, so every
// early return, and a lookup that finds nothing, leave WrongUse unless call.wrongUse returns a
// status of its own.
std::optional<KeptFile> backupAsked(const CommandCall& call, const QCommandLineParser& parser,
                                    const BackupOptions& options, const DataFolder& folder,
                                    int& status) {
    status = WrongUse;
    const std::optional<int> version = versionAsked(parser, options.backup);
    if (!version) {
        status = call.wrongUse(QStringLiteral("--backup takes a number from 1"));
        return std::nullopt;
    }
    // A backup number counts within one run, so --backup 2 without --run is refused.
    if (*version > 0 && !parser.isSet(options.run)) {
        status = call.wrongUse(QStringLiteral("--backup needs --run RUN"));
        return std::nullopt;
    }
    // askedBackup has already required exactly one positional argument, so first() has an element;
    // an unset --run gives an empty run, which means any run.
    return backupOf(folder, parser.positionalArguments().first(), parser.value(options.run),
                    *version);
}

// A backup that diff or restore was asked about, in its game folder.
struct AskedBackup {
    DataFolder folder;
    KeptFile backup;
};

// Reads FILE, --run RUN and --backup N of diff or restore: the backup they name, or the exit
// status after --help or after telling what is wrong.
std::variant<int, AskedBackup> askedBackup(const CommandCall& call, const QString& runHelp,
                                           bool runNeeded, const QString& syntax,
                                           const QString& description) {
    // runNeeded is true for restore and false for diff, which falls back to the newest backup of
    // all.
    QCommandLineParser parser;
    const BackupOptions options{{QStringLiteral("run"), runHelp, QStringLiteral("RUN")}};
    parser.addOptions({options.run, options.backup});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A file of the game."));
    if (const auto ended = call.parse(parser, syntax, description))
        return *ended;
    if (parser.positionalArguments().size() != 1)
        return call.wrongUse(QStringLiteral("names one file"));
    if (runNeeded && !parser.isSet(options.run))
        return call.wrongUse(QStringLiteral("needs --run RUN; history lists the runs"));
    auto folder = call.gameFolder();
    if (!folder)
        return WrongUse;
    // backupAsked overwrites status on every path.
    int status = Done;
    auto backup = backupAsked(call, parser, options, *folder, status);
    if (!backup)
        return status;
    // Both are moved out of their optionals.
    return AskedBackup{std::move(*folder), std::move(*backup)};
}

} // namespace

int runDiff(const CommandCall& call) {
    const auto asked = askedBackup(
        call,
        QStringLiteral("The backup of this run (as history shows it); without it the newest."),
        false, QStringLiteral("FILE [--run RUN [--backup N]]"),
        QStringLiteral("Tells how a file differs from its backup: field by field for the "
                       "game's tables,\nline by line for other files. Exit status 0 when "
                       "they are the same, 1 when they differ."));
    // An int means --help was answered or a problem was already told; it is the exit status.
    if (const int* ended = std::get_if<int>(&asked))
        return *ended;
    const auto& [folder, backup] = std::get<AskedBackup>(asked);
    const auto changes = describeChanges(backup.file, changesSinceKept(backup, folder));
    if (!changes)
        return FileFault;
    for (const QString& change : *changes)
        Console::out(change + QLatin1Char('\n'));
    // As the help states: Done (0) when nothing differs, Found (1) when anything does.
    return changes->isEmpty() ? Done : Found;
}

int runRestore(const CommandCall& call) {
    const auto asked = askedBackup(
        call, QStringLiteral("The run whose backup to put back (as history shows it)."), true,
        QStringLiteral("FILE --run RUN [--backup N]"),
        QStringLiteral("Puts a backup back in its file's place through the safe save, "
                       "which keeps the\ncurrent file as a backup first, then tells what "
                       "changed as diff does.\nEither file of the monster pair puts back the "
                       "other's backup of the run too."));
    if (const int* ended = std::get_if<int>(&asked))
        return *ended;
    const auto& [folder, backup] = std::get<AskedBackup>(asked);
    // The monster pair goes back as one, and both files tell what changed.
    std::vector<KeptFile> set;
    // restoreSetOf fills set with every file going back together; a FileStatus that tests true
    // holds the reason for refusing.
    if (const FileStatus refused = restoreSetOf(backup, folder, folder.backups(), set)) {
        Console::problem(describe(*refused));
        return FileFault;
    }
    QStringList changes;
    // The changes are read before restoring, because afterwards each file equals its backup and
    // would show none; an unreadable file stops here before anything is written.
    for (const KeptFile& one : set) {
        const auto ofOne = describeChanges(
            one.file, changesBetween(one.file.toStdString(), pathNowOf(one, folder), one.path));
        if (!ofOne)
            return FileFault;
        changes << *ofOne;
    }
    if (const FileStatus failed = restoreKept(backup, folder, folder.backups())) {
        Console::problem(describe(*failed));
        return FileFault;
    }
    // Printed only once restoreKept has succeeded, so a failed restore prints no changes.
    for (const QString& change : changes)
        Console::out(change + QLatin1Char('\n'));
    return Done;
}
