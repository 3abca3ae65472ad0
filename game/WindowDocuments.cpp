/*
 * Adapts each way the game keeps a table to the editor's document: a read fills the window's
 * values and gathers problems, and value and setValue reach them by record and field. A comparison
 * reads the files again into a separate copy, rebuilds the version as read from the edit log, and
 * hands the three versions to the WindowTables functions. keepBoth maps merge rows and fields back
 * to records and fields, except that the monsters adopt the re-read copy, so their keepBoth needs
 * a compareWithFiles first.
 */
#include "WindowDocuments.h"

#include "DataCheck.h"
#include "GameFiles.h"
#include "WindowTables.h"

#include <utility>

namespace {

void append(std::vector<FileError>& problems, std::vector<FileError> more) {
    for (FileError& problem : more)
        problems.push_back(std::move(problem));
}

} // namespace

RecordsDocument::RecordsDocument(DataFolder folder, const RecordShape& shape)
    : m_folder(std::move(folder)), m_records(shape), m_theirs(shape) {}

QStringList RecordsDocument::paths() const {
    return {m_records.path(m_folder)};
}

std::string_view RecordsDocument::value(int record, int field) const {
    return m_records.table().cell(record, field);
}

void RecordsDocument::setValue(int record, int field, std::string_view value) {
    m_records.table().setCell(record, field, value);
}

EditedDocument::Read RecordsDocument::readFiles() {
    Read read;
    // A failed read is reported first; the check of lines never read follows it either way.
    if (const FileStatus failed = m_records.read(m_folder))
        read.problems.push_back(*failed);
    append(read.problems, linesNeverRead(m_folder, shape().fileName,
                                         static_cast<std::size_t>(m_records.linesInFile())));
    return read;
}

TableMerge RecordsDocument::compareWithFiles() {
    // A file that has become short or unreadable compares as what could be read.
    m_theirs = GameRecords(shape());
    m_theirs.read(m_folder);
    // The base comes from the log over the current table, so only fields edited since the read
    // differ from mine.
    return compareRecords(shape(), edits(), m_theirs.table(), m_records.table());
}

void RecordsDocument::keepBoth(const TableMerge& merge) {
    const RecordRange& range = shape().range;
    // Merge rows and fields count from the range's start: with firstRecord 1 and firstField 1, row
    // 0 field 2 becomes record 1, field 3.
    takeTheirChanges(merge, [&range](std::size_t row, std::size_t field) {
        return std::pair(range.firstRecord + static_cast<int>(row),
                         range.firstField + static_cast<int>(field));
    });
}

FileStatus RecordsDocument::writeFiles() {
    return m_records.write(m_folder);
}

// The lines start sized to the list's line count, so each field below it is in range before any
// read; at() throws past it.
LinesDocument::LinesDocument(DataFolder folder, LineList list)
    : m_folder(std::move(folder)), m_list(std::move(list)),
      m_lines(static_cast<std::size_t>(m_list.lineCount())) {}

QStringList LinesDocument::paths() const {
    return {m_folder.pathOf(m_list.fileName())};
}

std::string_view LinesDocument::value(int, int field) const {
    return m_lines.at(static_cast<std::size_t>(field));
}

void LinesDocument::setValue(int, int field, std::string_view value) {
    m_lines.at(static_cast<std::size_t>(field)) = value;
}

EditedDocument::Read LinesDocument::readFiles() {
    LineList::Read lines = m_list.read(m_folder);
    m_lines = std::move(lines.lines);
    Read read;
    if (lines.problem)
        read.problems.push_back(*lines.problem);
    append(read.problems, linesNeverRead(m_folder, m_list.fileName(),
                                         static_cast<std::size_t>(lines.linesInFile)));
    return read;
}

TableMerge LinesDocument::compareWithFiles() {
    m_theirs = m_list.read(m_folder).lines;
    std::vector<std::string> asRead = m_lines;
    for (std::size_t line = 0; line < asRead.size(); ++line)
        if (const std::string* text = edits().valueAsRead(0, static_cast<int>(line)))
            asRead[line] = *text;
    return compareLines(m_list, asRead, m_theirs, m_lines);
}

void LinesDocument::keepBoth(const TableMerge& merge) {
    takeTheirChanges(
        merge, [](std::size_t row, std::size_t) { return std::pair(0, static_cast<int>(row)); });
}

FileStatus LinesDocument::writeFiles() {
    return m_list.write(m_folder, m_lines);
}

DefaultsDocument::DefaultsDocument(DataFolder folder) : m_defaults(std::move(folder)) {}

QStringList DefaultsDocument::paths() const {
    return {m_defaults.path()};
}

std::string_view DefaultsDocument::value(int, int field) const {
    return m_values.at(static_cast<std::size_t>(field));
}

void DefaultsDocument::setValue(int, int field, std::string_view value) {
    m_values.at(static_cast<std::size_t>(field)) = value;
}

EditedDocument::Read DefaultsDocument::readFiles() {
    NewPlayerDefaults::Read values = m_defaults.read();
    m_values = std::move(values.values);
    // The first member, the prints, stays empty; the defaults' read supplies its own problems.
    Read read{{}, std::move(values.problems)};
    append(read.problems, linesNeverRead(m_defaults.folder(), GameFiles::newPlayerDefaults,
                                         static_cast<std::size_t>(values.linesInFile)));
    return read;
}

TableMerge DefaultsDocument::compareWithFiles() {
    m_theirs = m_defaults.read().values;
    NewPlayerDefaults::Values asRead = m_values;
    // The base undoes logged edits as for the lines, while mine is each value as a write would
    // turn it, so the comparison shows what would reach the file rather than the text typed.
    NewPlayerDefaults::Values written;
    for (int index = 0; index < NewPlayerDefaults::valueCount; ++index) {
        const auto k = static_cast<std::size_t>(index);
        if (const std::string* text = edits().valueAsRead(0, index))
            asRead[k] = *text;
        written[k] = NewPlayerDefaults::valueToWrite(index, m_values[k]);
    }
    return compareDefaults(asRead, m_theirs, written);
}

void DefaultsDocument::keepBoth(const TableMerge& merge) {
    takeTheirChanges(merge, [](std::size_t row, std::size_t field) {
        // Values lie flat, a minimum then a maximum per attribute: row 3, field 1 is value 7.
        return std::pair(0, static_cast<int>(2 * row + field));
    });
}

FileStatus DefaultsDocument::writeFiles() {
    FileStatus failed = m_defaults.write(m_values);
    // Only a successful write turns the held values into their written form; after a failure they
    // stay as typed.
    if (!failed)
        for (int index = 0; index < NewPlayerDefaults::valueCount; ++index) {
            std::string& value = m_values[static_cast<std::size_t>(index)];
            value = NewPlayerDefaults::valueToWrite(index, value);
        }
    return failed;
}

MonstersDocument::MonstersDocument(const DataFolder& folder) : m_folder(folder), m_pair(folder) {}

QStringList MonstersDocument::paths() const {
    return m_pair.paths();
}

std::string_view MonstersDocument::value(int record, int field) const {
    return m_pair.table().cell(record, field);
}

void MonstersDocument::setValue(int record, int field, std::string_view value) {
    m_pair.table().setCell(record, field, value);
}

std::optional<PackedLines> MonstersDocument::takeNames() {
    // Moving out leaves the optional engaged with an emptied value; reset makes a second call
    // return nothing until the next read or merge.
    std::optional<PackedLines> names = std::move(m_names);
    m_names.reset();
    return names;
}

EditedDocument::Read MonstersDocument::readFiles() {
    const DataFolder::Step step(m_folder);
    MonsterPair::Read pair = m_pair.read();
    m_names = std::move(pair.names);
    m_shortRecords = pair.shortRecords;
    Read read{std::move(pair.prints), {}};
    if (pair.namesProblem)
        read.problems.push_back(*pair.namesProblem);
    // A short records file is reported as EndsEarly with the lines read and wanted, such as "the
    // file ends after 40 of 100 lines", in place of the records problem.
    if (const std::optional<MonsterPair::ShortRecords>& cut = pair.shortRecords)
        read.problems.push_back({FileError::Kind::EndsEarly, GameFiles::monsters,
                                 "the file ends after " + std::to_string(cut->linesRead) + " of " +
                                     std::to_string(cut->linesWanted) + " lines",
                                 0, cut->path});
    else if (pair.recordsProblem)
        read.problems.push_back(*pair.recordsProblem);
    // Lines never read are checked only when both files read without a problem, using the record
    // lines and the monster count.
    if (!pair.namesProblem && !pair.recordsProblem)
        append(read.problems, linesNeverRead(m_folder, GameFiles::monsters,
                                             static_cast<std::size_t>(pair.recordLines),
                                             static_cast<std::size_t>(m_pair.count())));
    return read;
}

TableMerge MonstersDocument::compareWithFiles() {
    m_theirs.emplace(m_folder);
    m_theirNames = m_theirs->read().names;
    // Base and mine both stand on the window's table and count; theirs keeps its own count, so
    // added or removed monsters show.
    return compareMonsters(edits(), {m_theirs->table(), m_theirs->count()},
                           {m_pair.table(), m_pair.count()});
}

// Another program may have added or removed monsters, so the merge is built on the file's
// monsters, and the names shown become the file's.
void MonstersDocument::keepBoth(const TableMerge& merge) {
    ::keepBoth(merge, m_theirs->table());
    // Mine's changes are now on the re-read pair, which becomes the document's pair; the
    // moved-from copy is dropped after.
    m_pair = std::move(*m_theirs);
    // The file's names wait for takeNames.
    m_names = std::move(m_theirNames);
    forgetComparedFiles();
}

void MonstersDocument::forgetComparedFiles() {
    m_theirs.reset();
    m_theirNames = PackedLines();
}

FileStatus MonstersDocument::writeFiles() {
    const DataFolder::Step step(m_folder);
    return m_pair.write();
}
