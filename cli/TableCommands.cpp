/*
 * Implements the export and import commands for the game's tables. Export loads a table and hands
 * its bytes, CSV streamed or JSON built whole, to standard output or to writeOutputFile, which
 * replaces a file only once every byte is written. Import reads a CSV file in pieces or a JSON
 * file whole into an ImportedTable and checks it against the table's current records. It places
 * every problem in the text and tells them as FILE:LINE:COLUMN. Only with no problem does it plan
 * the write, then either lists the changes for a dry run or carries the plan out.
 */
#include "ChangeText.h"
#include "Commands.h"
#include "Console.h"
#include "CsvFormat.h"
#include "DataProgram.h"
#include "JsonFormat.h"
#include "game/GameTable.h"
#include "game/TableDifferences.h"
#include "store/CheckedIo.h"
#include "store/CodePage.h"
#include "store/DataFolder.h"
#include "store/FileError.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names are joined with commas, for the help text and for naming the tables in error messages.
QString tableNames() {
    QStringList names;
    for (const std::string& name : GameTable::names())
        names << QString::fromStdString(name);
    return names.join(QStringLiteral(", "));
}

QCommandLineOption formatOption() {
    return {QStringLiteral("format"), QStringLiteral("csv (RFC 4180, UTF-8) or json."),
            QStringLiteral("FORMAT")};
}

QCommandLineOption delimiterOption(const QString& what) {
    // -d and --delimiter are the same option, taking one value that separatorNamed checks later.
    return {{QStringLiteral("d"), QStringLiteral("delimiter")}, what, QStringLiteral("C")};
}

// The separator an option names: one character, or "tab" for a tab. A double quote or a line
// end cannot separate cells.
std::optional<char> separatorNamed(const QString& text) {
    // Both the word tab and the two typed characters \t name a tab; ';' gives ';', while é, a
    // quote or a line end give nothing.
    if (text == QLatin1String("tab") || text == QLatin1String("\\t"))
        return '\t';
    if (text.size() != 1 || text[0].unicode() >= 0x80 || text[0] == QLatin1Char('"') ||
        text[0] == QLatin1Char('\r') || text[0] == QLatin1Char('\n'))
        return std::nullopt;
    return static_cast<char>(text[0].unicode());
}

enum class Format { Csv, Json };

std::optional<Format> formatNamed(const QString& name) {
    // Names are matched exactly, so CSV in capitals is refused.
    if (name == QLatin1String("csv"))
        return Format::Csv;
    if (name == QLatin1String("json"))
        return Format::Json;
    return std::nullopt;
}

// The table a command names, or nothing after telling the wrong use.
std::optional<GameTable> tableOf(const CommandCall& call, const QString& name, int& status) {
    // status is written only on failure, and the caller returns it as the command's exit code.
    if (auto table = GameTable::named(name.toStdString()))
        return table;
    status = call.wrongUse(
        QStringLiteral("'%1' is no table; the tables are %2").arg(name, tableNames()));
    return std::nullopt;
}

// Hands an export's bytes to `write`; false when a write failed.
using Producer = std::function<bool(const std::function<bool(std::string_view)>& write)>;

// The error kind comes from errno, falling back to WriteFailed; the message shows only the file's
// name, and the full path is kept as well.
FileError writeFault(const std::string& path, int error) {
    return {fileErrorKindOf(error, FileError::Kind::WriteFailed),
            QFileInfo(QString::fromStdString(path)).fileName().toStdString(),
            checkedio::reasonOf("cannot be written", error), 0, path};
}

// Writes what `produce` gives to the file at the path. An ordinary file (or none yet) is
// replaced only once every byte is written, flushed and its size checked: the bytes go to a
// new file beside it, renamed over it after, so a full disk leaves the old file as it was.
// A device or pipe named by the user (/dev/stdout, a FIFO) is written in place.
FileStatus writeOutputFile(const QString& name, const Producer& produce) {
    // The path is made absolute first, so the folder for the temporary file is always known.
    std::string path = QFile::encodeName(QFileInfo(name).absoluteFilePath()).toStdString();
    // A link is followed, so the file it names is replaced and the link kept.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        path = real;
        std::free(real);
    }
    // fill streams the producer's bytes to a descriptor, tells the producer false after a failed
    // write, adds each piece's length to size, and returns the last write's error.
    auto fill = [&produce](int fd, off_t& size) {
        int error = 0;
        produce([fd, &size, &error](std::string_view bytes) {
            error = checkedio::writeAll(fd, bytes.data(), bytes.size());
            size += static_cast<off_t>(bytes.size());
            return error == 0;
        });
        return error;
    };
    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    // A device or FIFO cannot be renamed over, so it is opened without O_CREAT, truncated and
    // written directly.
    if (exists && !S_ISREG(existing.st_mode)) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return writeFault(path, errno);
        off_t size = 0;
        int error = fill(fd, size);
        // A close failure counts only when every write succeeded, so an earlier write error is the
        // one told.
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error != 0)
            return writeFault(path, error);
        return std::nullopt;
    }
    // The replacement takes over the existing file's permission bits, including the setuid, setgid
    // and sticky bits.
    mode_t mode = exists ? existing.st_mode & 07777 : 0;
    if (!exists) {
        // A new file gets the mode a shell's redirection would give it.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    const std::size_t slash = path.rfind('/');
    // The path is absolute, so a slash is always found; a slash at position 0 means the file sits
    // in the root folder.
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    std::string aside;
    int error = EEXIST;
    // Each attempt names a hidden file beside the target: a dot, the target's name, .new- and a
    // random number. Only a name clash (EEXIST) leads to another try, up to 100.
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        aside = folder + "/." + path.substr(slash + 1) + ".new-" +
                std::to_string(QRandomGenerator::global()->generate());
        error = checkedio::writeNewFile(aside, mode, fill);
    }
    // When the rename fails, the temporary file is removed so no partial copy is left beside the
    // target.
    if (error == 0 && ::rename(aside.c_str(), path.c_str()) != 0) {
        error = errno;
        ::unlink(aside.c_str());
    }
    // After the rename the folder is synced, so the new entry is kept as well as the file's bytes.
    if (error == 0)
        error = checkedio::syncFolder(folder);
    if (error != 0)
        return writeFault(path, error);
    return std::nullopt;
}

} // namespace

int runExport(const CommandCall& call) {
    QCommandLineParser parser;
    const QCommandLineOption format = formatOption();
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Write to FILE instead of standard output."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption delimiter = delimiterOption(
        QStringLiteral("Separate CSV cells by C (one character, or tab); a comma without it."));
    parser.addOptions({format, output, delimiter});
    parser.addPositionalArgument(QStringLiteral("TABLE"), tableNames());
    if (const auto ended = call.parse(
            parser, QStringLiteral("TABLE [--format csv|json] [--delimiter C] [--output FILE]"),
            QStringLiteral("Writes a table of the game as CSV or JSON: one row a "
                           "record, its number first,\nthen its fields in file "
                           "order; for the defaults one row an attribute.")))
        return *ended;
    if (parser.positionalArguments().size() != 1)
        return call.wrongUse(QStringLiteral("names one table: %1").arg(tableNames()));
    // csv is the default format, and a comma is the default separator.
    const auto kind =
        formatNamed(parser.isSet(format) ? parser.value(format) : QStringLiteral("csv"));
    if (!kind)
        return call.wrongUse(QStringLiteral("the format is csv or json"));
    const auto separator =
        parser.isSet(delimiter) ? separatorNamed(parser.value(delimiter)) : std::optional(',');
    if (!separator)
        return call.wrongUse(
            QStringLiteral("the delimiter is one ASCII character other than a quote, or tab"));
    int status = Done;
    const auto table = tableOf(call, parser.positionalArguments().first(), status);
    if (!table)
        return status;
    const auto folder = call.gameFolder(CommandCall::Needs::GameFiles);
    if (!folder)
        return WrongUse;

    // A load failure stops the export; warnings are told, but the table is still written.
    const GameTable::Loaded loaded = table->load(*folder);
    if (loaded.failed) {
        Console::problem(describe(*loaded.failed));
        return FileFault;
    }
    // A file that ends early is still exported, with its missing fields as empty cells.
    for (const FileError& warning : loaded.warnings)
        Console::problem(describe(warning) +
                         (warning.kind == FileError::Kind::EndsEarly
                              ? QStringLiteral("; the missing fields are exported empty")
                              : QString()));
    // CSV is streamed through write as it is produced; JSON is built whole by toJson and handed
    // over in one write.
    const Producer produce = [&](const std::function<bool(std::string_view)>& write) {
        if (*kind == Format::Csv)
            return writeCsv(loaded.table, write, *separator);
        const QByteArray json = toJson(loaded.table);
        return write(std::string_view(json.constData(), static_cast<std::size_t>(json.size())));
    };
    // "-" is standard output, as for most tools that take a file's name.
    if (!parser.isSet(output) || parser.value(output) == QLatin1String("-")) {
        // A failed write is told once, by the program's end.
        if (!produce(Console::outBytes))
            return FileFault;
    } else if (FileStatus failed = writeOutputFile(parser.value(output), produce)) {
        Console::problem(describe(*failed));
        return FileFault;
    }
    return Done;
}

int runImport(const CommandCall& call) {
    QCommandLineParser parser;
    const QCommandLineOption format = formatOption();
    const QCommandLineOption dryRun(QStringLiteral("dry-run"),
                                    QStringLiteral("Print the changes field by field and write "
                                                   "nothing."));
    const QCommandLineOption delimiter =
        delimiterOption(QStringLiteral("CSV cells are separated by C (one character, or tab); "
                                       "without it, by the one of comma, semicolon and tab that "
                                       "splits the header into the table's columns."));
    parser.addOptions({format, dryRun, delimiter});
    parser.addPositionalArgument(QStringLiteral("TABLE"), tableNames());
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("What export wrote; without --format, JSON when "
                                                "its name ends in .json, else CSV."));
    if (const auto ended = call.parse(
            parser, QStringLiteral("TABLE FILE [--format csv|json] [--delimiter C] [--dry-run]"),
            QStringLiteral("Writes a table of the game from what export wrote, as the window's "
                           "OK writes it.\nThe table keeps its shape: the same records and "
                           "columns. Every problem is told as\nFILE:LINE:COLUMN: message, and "
                           "then nothing is written.")))
        return *ended;
    const QStringList words = parser.positionalArguments();
    if (words.size() != 2)
        return call.wrongUse(QStringLiteral("needs a table and a file"));
    const QString& path = words[1];
    // Standard input ("-") has no name to tell a format by, and is named as compilers do.
    const QString shownPath = path == QLatin1String("-") ? QStringLiteral("<stdin>") : path;
    // Without --format the file's name decides: data.JSON is read as JSON, and anything else,
    // standard input included, as CSV.
    const auto kind = formatNamed(parser.isSet(format)
                                      ? parser.value(format)
                                      : (path.endsWith(QLatin1String(".json"), Qt::CaseInsensitive)
                                             ? QStringLiteral("json")
                                             : QStringLiteral("csv")));
    if (!kind)
        return call.wrongUse(QStringLiteral("the format is csv or json"));
    // A zero separator tells the CSV reader to find the separator from the header itself.
    std::optional<char> separator = '\0';
    if (parser.isSet(delimiter) && !(separator = separatorNamed(parser.value(delimiter))))
        return call.wrongUse(
            QStringLiteral("the delimiter is one ASCII character other than a quote, or tab"));
    int status = Done;
    const auto table = tableOf(call, words[0], status);
    if (!table)
        return status;
    const auto folder = call.gameFolder(CommandCall::Needs::GameFiles);
    if (!folder)
        return WrongUse;

    // A CSV file is read a piece at a time; a JSON file is read whole, as its parser wants.
    ImportedTable imported;
    if (*kind == Format::Csv) {
        // The layout carries the table's column count, which is what the header must split into
        // when the separator is looked for.
        imported = fromCsvFile(path, csvPieceSize, {*separator, table->header().size()});
    } else {
        QFile file;
        // On a read error fromJson is not called, and the file's error text becomes the failure
        // just below.
        if (openInput(file, path)) {
            const QByteArray bytes = file.readAll();
            if (file.error() == QFileDevice::NoError)
                imported = fromJson(bytes, table->header());
        }
        if (file.error() != QFileDevice::NoError)
            imported.failure = file.errorString();
    }
    // A failure means the file could not be read, or could not be read again, so no problem list
    // is told.
    if (!imported.failure.isEmpty()) {
        Console::problem(QStringLiteral("%1: %2").arg(shownPath, imported.failure));
        return FileFault;
    }
    // Only a dry run lists the fields that change, for which the current table is loaded
    // whole; else its records and lines are only counted.
    const GameTable::Counted counted = table->countRecords(*folder);
    if (counted.failed) {
        Console::problem(describe(*counted.failed));
        return FileFault;
    }

    std::vector<FormatProblem> problems = std::move(imported.problems);
    // The table is checked only when reading got to its end; a stopped read tells just its format
    // problems.
    if (imported.complete) {
        // In the order of the text, so the places are found in one pass over it.
        std::vector<TableProblem> checked = table->check(counted.records, imported.table);
        // Sorting by row and then column puts header problems (row -1) first and keeps the rows in
        // text order, so positionOf, moving forward from its last answer, reads the text about
        // once.
        std::stable_sort(checked.begin(), checked.end(), [](const auto& a, const auto& b) {
            return std::pair(a.row, a.column) < std::pair(b.row, b.column);
        });
        for (const TableProblem& problem : checked) {
            const std::optional<TextPosition> at = imported.placeOf(problem);
            // No place means the file could not be read again as it was; failure says why, and
            // nothing is written.
            if (!at) {
                Console::problem(QStringLiteral("%1: %2").arg(shownPath, imported.failure));
                return FileFault;
            }
            problems.push_back({*at, QString::fromStdString(problem.message)});
        }
    }
    if (!problems.empty()) {
        // Format problems and check problems are merged by line and column; the stable sort keeps
        // equal places in the order they were found.
        std::stable_sort(problems.begin(), problems.end(), [](const auto& a, const auto& b) {
            return std::pair(a.at.line, a.at.column) < std::pair(b.at.line, b.at.column);
        });
        // A file of the wrong table can have a problem in every cell; the first ones tell
        // what is wrong.
        const std::size_t shown = std::min<std::size_t>(problems.size(), 100);
        for (std::size_t k = 0; k < shown; ++k)
            Console::errLine(QStringLiteral("%1:%2:%3: %4")
                                 .arg(shownPath)
                                 .arg(problems[k].at.line)
                                 .arg(problems[k].at.column)
                                 .arg(problems[k].message));
        if (const std::size_t more = problems.size() - shown; more > 0)
            Console::errLine(
                QStringLiteral("%1: and %2 more problem%3")
                    .arg(shownPath,
                         QLocale(QLocale::English).toString(static_cast<qulonglong>(more)),
                         more == 1 ? QString() : QStringLiteral("s")));
        // Any problem ends the run here, before anything is planned or written.
        return Found;
    }

    // Every problem is placed by now, so the held bytes and the open file are let go before the
    // plan is built.
    imported.dropText();

    // Only a dry run asks for each changed field to be listed; otherwise the changes are only
    // counted.
    const GameTable::WritePlan plan =
        table->plan(*folder, imported.table,
                    parser.isSet(dryRun) ? GameTable::Fields::Listed : GameTable::Fields::Counted);
    if (plan.failed) {
        Console::problem(describe(*plan.failed));
        return FileFault;
    }
    // A dry run prints each field change and each file's note, then ends without writing.
    if (parser.isSet(dryRun)) {
        QString changes;
        for (const FieldChange& change : plan.changes)
            changes += describeChange(table->name(), change) + QLatin1Char('\n');
        for (const GameTable::WritePlan::FileChange& file : plan.files)
            if (!file.note.empty())
                changes += QStringLiteral("%1: %2\n")
                               .arg(toDisplay(file.file), QString::fromStdString(file.note));
        Console::out(changes);
        return Done;
    }
    // carryOut writes the planned changes to the folder; a failure is told and ends with
    // FileFault.
    if (FileStatus failed = table->carryOut(*folder, plan)) {
        Console::problem(describe(*failed));
        return FileFault;
    }
    return Done;
}
