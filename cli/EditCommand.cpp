/*
 * Runs the edit command: it finds the named table (and optionally one record of it), loads it from
 * the game folder, writes it as "Field: value" text to a temporary file and opens that file in the
 * sysop's editor. After the editor exits, the text is read back; while it has problems it is
 * written again with those problems as notes at the top and the editor reopens. Once the text
 * reads cleanly, the table is loaded again. If the game changed it meanwhile, the sysop chooses
 * how to combine the versions before the write is planned and carried out. The loop's shared state
 * is `base`, `start`, `body` and `notes`.
 */
#include "ChangeText.h"
#include "Commands.h"
#include "Console.h"
#include "DataProgram.h"
#include "EditText.h"
#include "game/GameTable.h"
#include "game/TableDifferences.h"
#include "game/TableMerge.h"
#include "store/CodePage.h"
#include "store/DataFolder.h"
#include "store/FileError.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The editor the sysop chose, as crontab -e and visudo find it.
QByteArray editorCommand() {
    // VISUAL is tried before EDITOR. A variable holding only blanks counts as unset, but a chosen
    // value is returned untrimmed.
    for (const char* variable : {"VISUAL", "EDITOR"})
        if (const QByteArray chosen = qgetenv(variable); !chosen.trimmed().isEmpty())
            return chosen;
    // sensible-editor is used only when it is found on the PATH; vi is the last resort and is
    // returned without any check.
    if (!QStandardPaths::findExecutable(QStringLiteral("sensible-editor")).isEmpty())
        return "sensible-editor";
    return "vi";
}

// Runs the editor on the file through the shell, so an editor named with its options
// ("code --wait") works, on this terminal. Gives the editor's exit status, or -1 when it
// could not be run.
int runEditor(const QByteArray& editor, const QByteArray& path) {
    // Pending output is flushed before the fork so that it reaches the terminal before the editor
    // takes over, and the child does not inherit half-written buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    // With sh -c, the word after the script becomes $0 and the path becomes $1, so "$@" expands to
    // the path as one quoted word. For example, "code --wait" runs `code --wait "$@"`, and a path
    // with blanks still arrives whole.
    const QByteArray script = editor + " \"$@\"";
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    // In the child, execl only returns on failure; _exit(127) then ends the child without flushing
    // the parent's copied stdio buffers, and the parent sees status 127.
    if (child == 0) {
        ::execl("/bin/sh", "sh", "-c", script.constData(), editor.constData(), path.constData(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    // A wait interrupted by a signal is retried; any other wait error gives -1.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // An editor killed by a signal also gives -1, and runEdit treats every nonzero result as a
    // failed edit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives the file's whole contents as bytes, or nullopt when it cannot be opened.
std::optional<std::string> readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Written by name each time: an editor may have put a new file in the old one's place.
bool writeText(const QString& path, const std::string& text) {
    // Truncate keeps a shorter text from leaving the old text's tail behind. Success needs the
    // open, a write of every byte, and the flush.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.data(), static_cast<qint64>(text.size())) ==
               static_cast<qint64>(text.size()) &&
           file.flush();
}

// The change question on the terminal: one line a field that differs, then the answers.
enum class Answer { KeepBoth, Overwrite, Reload, Cancel };

// Names the table's files in one line, for example "a.dat and b.dat", then prints one line for
// each field the merge found different.
Answer askAboutTheirChanges(const GameTable& table, const TableMerge& merge) {
    QString files;
    for (const std::string& file : table.fileNames())
        files +=
            (files.isEmpty() ? QString() : QStringLiteral(" and ")) + QString::fromStdString(file);
    Console::errLine(QStringLiteral("kelvarn-data: %1 changed while you edited it:").arg(files));
    const auto shown = [](const std::optional<std::string>& text) {
        return text ? quotedBytes(*text) : QStringLiteral("(none)");
    };
    for (const FieldVersions& field : merge.differences()) {
        // Any state other than the three named ones is reported as both sides changing the field
        // differently.
        const char* state = field.state == FieldState::TheirsChanged ? "changed by the game"
                            : field.state == FieldState::MineChanged ? "changed by you"
                            : field.state == FieldState::BothSame    ? "changed alike by both"
                                                                     : "changed by both";
        Console::errLine(QStringLiteral("  %1, %2: read %3, the file now %4, yours %5 (%6)")
                             .arg(toDisplay(field.record), QString::fromStdString(field.fieldName),
                                  shown(field.base), shown(field.theirs), shown(field.mine),
                                  QLatin1String(state)));
    }
    // When the merge cannot keep both changes, 'k' is not offered and is ignored, so the question
    // repeats.
    const bool both = merge.canKeepBoth();
    for (;;) {
        Console::errLine(both ? QStringLiteral("Keep both changes (k), overwrite the file's "
                                               "(o), edit the file's version (r) or cancel (c)? ")
                              : QStringLiteral("Overwrite the file's changes (o), edit the "
                                               "file's version (r) or cancel (c)? "));
        char answer[64];
        // End of input or a read error counts as cancel, so a closed stdin cannot make the
        // question loop forever.
        if (!std::fgets(answer, sizeof answer, stdin))
            return Answer::Cancel;
        // Only the first character counts, so "overwrite" reads as 'o'. A blank line or any other
        // letter asks again.
        switch (answer[0]) {
        case 'k':
            if (both)
                return Answer::KeepBoth;
            break;
        case 'o':
            return Answer::Overwrite;
        case 'r':
            return Answer::Reload;
        case 'c':
            return Answer::Cancel;
        default:
            break;
        }
    }
}

// Builds labels for the merge. Field names are the header without column 0 (the record's key). A
// record is labelled by its key cell, or by its 1-based number when the row lies past this table,
// so row 7 of a 7-row table shows "8".
TableLabels labelsOf(const TableText& table) {
    TableLabels labels;
    labels.fields.assign(table.header.begin() + 1, table.header.end());
    labels.record = [&table](std::size_t row, const TableVersion&) {
        return row < table.rowCount() ? std::string(table.cell(row, 0)) : std::to_string(row + 1);
    };
    return labels;
}

} // namespace

int runEdit(const CommandCall& call) {
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("TABLE"),
                                 QStringLiteral("defaults, levels, drinks, mixed-drinks, armor, "
                                                "weapons or monsters"));
    parser.addPositionalArgument(QStringLiteral("RECORD"),
                                 QStringLiteral("Only this record: its number, or for the "
                                                "defaults its attribute."));
    if (const auto ended = call.parse(
            parser, QStringLiteral("TABLE [RECORD]"),
            QStringLiteral("Opens a table in your editor ($VISUAL, else $EDITOR, else "
                           "sensible-editor, else vi)\nas one \"Field: value\" line a field, and "
                           "writes what you saved as the window's OK writes it.")))
        return *ended;
    const QStringList words = parser.positionalArguments();
    // Accepts exactly one or two words: the table, then an optional record.
    if (words.isEmpty() || words.size() > 2)
        return call.wrongUse(QStringLiteral("needs a table, and at most one record"));
    const auto table = GameTable::named(words[0].toStdString());
    if (!table)
        return call.wrongUse(QStringLiteral("'%1' is no table").arg(words[0]));
    const auto folder = call.gameFolder(CommandCall::Needs::GameFiles);
    if (!folder)
        return WrongUse;

    // `base` is the table as it was read; later it serves as the common ancestor when comparing
    // with the file as it is now.
    GameTable::Loaded base = table->load(*folder);
    if (base.failed) {
        Console::problem(describe(*base.failed));
        return FileFault;
    }
    for (const FileError& warning : base.warnings)
        Console::problem(describe(warning));
    std::optional<std::size_t> row;
    // A record is found by exact match with its column-0 text, and the first match wins.
    if (words.size() == 2) {
        for (std::size_t r = 0; r < base.table.rowCount() && !row; ++r)
            if (base.table.cell(r, 0) == words[1].toStdString())
                row = r;
        if (!row)
            return call.wrongUse(QStringLiteral("the table has no record '%1'").arg(words[1]));
    }
    const EditText form(*table, row);

    // QTemporaryFile replaces the XXXXXX with unique characters and removes the file when `file`
    // goes out of scope, which covers every return below.
    QTemporaryFile file(
        QDir::tempPath() +
        QStringLiteral("/kelvarn-data-%1-XXXXXX.txt").arg(QString::fromStdString(table->name())));
    if (!file.open()) {
        Console::problem(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        return FileFault;
    }
    // The name is converted to file-system bytes because it is handed to the shell as $1.
    const QByteArray path = QFile::encodeName(file.fileName());
    const QByteArray editor = editorCommand();
    // Notes at the top of the text: the problems of the last try, or why it starts again.
    std::vector<std::string> notes;
    // Tells an untouched text that still has errors (ends with Found) apart from an untouched
    // fresh text (ends with Done).
    bool notesAreProblems = false;
    // `start` is the version the text was written from; the read, the check and the problem labels
    // all go by it.
    TableText start = base.table;
    std::string body = form.write(start);
    for (;;) {
        // The notes go above the body on every pass, and writeText reopens the file by name each
        // time.
        const std::string written = EditText::notes(notes) + body;
        if (!writeText(file.fileName(), written)) {
            Console::problem(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
            return FileFault;
        }
        const int status = runEditor(editor, path);
        // Any nonzero status, including -1 from runEditor, ends the command without writing
        // anything.
        if (status != 0) {
            Console::problem(QStringLiteral("the editor (%1) ended with status %2; nothing was "
                                            "written")
                                 .arg(QString::fromLocal8Bit(editor))
                                 .arg(status));
            return Found;
        }
        const std::optional<std::string> edited = readText(file.fileName());
        if (!edited) {
            Console::problem(QStringLiteral("%1: cannot be read back").arg(file.fileName()));
            return FileFault;
        }
        // If the saved text matches what was written byte for byte, the sysop saved no change.
        if (*edited == written) {
            if (notesAreProblems) {
                Console::problem(
                    QStringLiteral("the text still has problems; nothing was written"));
                return Found;
            }
            Console::problem(QStringLiteral("nothing changed; nothing was written"));
            return Done;
        }
        EditText::Read read = form.read(start, *edited);
        // The table's own check runs only when the text itself read cleanly. A problem with a row
        // and a column of 1 or more gets a "[key] Field: " prefix taken from `start`, for example
        // "[3] Weight: ...".
        if (read.problems.empty())
            for (const TableProblem& problem : table->check(start.rowCount(), read.table))
                read.problems.push_back(
                    problem.row < 0 || problem.column < 1
                        ? problem.message
                        : "[" + std::string(start.cell(static_cast<std::size_t>(problem.row), 0)) +
                              "] " + start.header[static_cast<std::size_t>(problem.column)] + ": " +
                              problem.message);
        if (!read.problems.empty()) {
            // The sysop's text again, with what is wrong in it at the top.
            body = EditText::withoutNotes(*edited, notes);
            notes = read.problems;
            notesAreProblems = true;
            continue;
        }

        // Written over the file as it is now: when the game changed it meanwhile, the sysop
        // chooses as the window's change question offers.
        TableText mine = std::move(read.table);
        // The file is loaded again just before writing; any change since `base` was read means
        // someone else edited the table.
        const GameTable::Loaded now = table->load(*folder);
        if (now.failed) {
            Console::problem(describe(*now.failed));
            return FileFault;
        }
        // A differing row count is checked as well as field changes, since either one triggers the
        // question.
        if (!fieldChanges(base.table, now.table).empty() ||
            base.table.rowCount() != now.table.rowCount()) {
            // A three-way merge: `base` is the ancestor, `now` is theirs, and the read text is
            // mine.
            const TableMerge merge(labelsOf(base.table), versionOf(base.table),
                                   versionOf(now.table), versionOf(mine));
            switch (askAboutTheirChanges(*table, merge)) {
            case Answer::Cancel:
                Console::problem(QStringLiteral("nothing was written"));
                return Found;
            case Answer::Reload:
                // On reload, the new state becomes both the ancestor and the starting text. The
                // sysop's edits are dropped, and the note is marked as not a problem, so quitting
                // untouched ends with Done.
                base = now;
                start = now.table;
                body = form.write(start);
                notes = {"The table as the game left it; your edits were not kept."};
                notesAreProblems = false;
                continue;
            case Answer::KeepBoth:
                // Combines both sides' changes onto the file's current version.
                mine = keepBoth(merge, now.table);
                break;
            case Answer::Overwrite:
                // On overwrite, `mine` is written as it stands, over the file's changes.
                break;
            }
        }
        // Only the listed fields are planned. A failed plan ends with FileFault before anything is
        // written.
        const GameTable::WritePlan plan = table->plan(*folder, mine, GameTable::Fields::Listed);
        if (plan.failed) {
            Console::problem(describe(*plan.failed));
            return FileFault;
        }
        // carryOut gives a FileStatus that converts to true on failure.
        if (FileStatus failed = table->carryOut(*folder, plan)) {
            Console::problem(describe(*failed));
            return FileFault;
        }
        for (const FieldChange& change : plan.changes)
            Console::errLine(describeChange(table->name(), change));
        const std::size_t fields = plan.changes.size();
        Console::problem(
            plan.files.empty()
                ? QStringLiteral("nothing changed; nothing was written")
                : QStringLiteral("%1 field%2 changed").arg(fields).arg(fields == 1 ? "" : "s"));
        return Done;
    }
}
