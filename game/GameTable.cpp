/*
 * Maps each table kind to the files that hold it, then reads, checks and writes a table as text
 * rows through the document that kind already has: the new-player defaults, the monster names and
 * records pair, a list of lines, or a file of records of one shape. load() turns the files into a
 * TableText whose first column holds the record number or the attribute's caption. check() holds
 * an edited TableText against the current header, record count and value rules. plan() works out
 * which files' bytes a checked table would change and why, and carryOut() writes exactly the files
 * in that plan. load, countRecords, plan and carryOut each hold a DataFolder::Step for the whole
 * call.
 */
#include "GameTable.h"

#include "GameFiles.h"
#include "LineList.h"
#include "MonsterFiles.h"
#include "NewPlayerDefaults.h"
#include "RecordFiles.h"
#include "TableDifferences.h"
#include "store/DataFolder.h"
#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "store/SameLines.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

const char* const namesFile = GameFiles::monsterNames;
const char* const monstersFile = GameFiles::monsters;
const char* const defaultsFile = GameFiles::newPlayerDefaults;

// Where a table of one file lies in it: records and fields in record-major order, read and
// written by the window's document (a record shape, or a list of lines).
struct Layout {
    const char* name;
    const char* file;
    // First and last record numbers. For a list they run from 1 to its line count, so its rows are
    // numbered from 1.
    int firstRecord;
    int lastRecord;
    std::vector<std::string> fields; // as the window labels them, in file order
    const RecordShape* shape;        // none for a list of lines
    // Set only for a list of lines, with shape null. loadFrom and eachLine choose their branch by
    // it.
    std::optional<LineList> list;
};

// The optional is built from a const reference, so the layout keeps its own copy of the list.
Layout listLayout(const char* name, const LineList& list) {
    // A list is one text a line; the windows label each line, not its one field.
    return {name, list.fileName(), 1, list.lineCount(), {"Text"}, nullptr, list};
}

// Only the shape's address is kept, so the shape must live as long as the static table that holds
// this layout.
Layout recordLayout(const char* name, const RecordShape& shape) {
    Layout layout{name,
                  shape.fileName,
                  shape.range.firstRecord,
                  shape.range.lastRecord,
                  shape.fieldLabels(),
                  &shape,
                  std::nullopt};
    return layout;
}

// The array is built once, on the first call, in the order the switch uses. Defaults and Monsters
// have no entry and fall to the default case, which gives the weapons layout, so those two kinds
// must be handled before asking here.
const Layout& layoutOf(GameTable::Kind kind) {
    using Kind = GameTable::Kind;
    static const std::array<Layout, 5> layouts{{
        listLayout("levels", LineList::levels()),
        listLayout("drinks", LineList::drinks()),
        recordLayout("mixed-drinks", mixedDrinksShape()),
        recordLayout("armor", armorShape()),
        recordLayout("weapons", weaponShape()),
    }};
    switch (kind) {
    case Kind::Levels:
        return layouts[0];
    case Kind::Drinks:
        return layouts[1];
    case Kind::MixedDrinks:
        return layouts[2];
    case Kind::Armor:
        return layouts[3];
    default:
        return layouts[4];
    }
}

// Caption of the first column in every table except the defaults. That column holds the record's
// number.
const char* const recordColumn = "Record";

// A file's problem that the windows show the table despite: it ends early, or holds a value
// that is no number.
bool onlyWarns(const FileError& problem) {
    return problem.kind == FileError::Kind::EndsEarly || problem.kind == FileError::Kind::BadValue;
}

// Counts a file's lines as LineReader reads them.
int countLines(const QString& path, FileStatus& failed) {
    // If the file cannot be opened, the count is 0. Otherwise the count is kept even when closing
    // reports an error, and that error is also passed back through failed.
    LineReader reader;
    if (FileStatus opened = reader.open(path)) {
        failed = opened;
        return 0;
    }
    const int lines = reader.linesInFile();
    reader.close();
    if (reader.error())
        failed = reader.error();
    return lines;
}

// 1 gives "1 line"; 3 gives "3 lines".
std::string linesText(int count) {
    return std::to_string(count) + (count == 1 ? " line" : " lines");
}

} // namespace

// Tries each kind's name() in turn, so the names accepted are exactly the ones name() gives. An
// unknown name gives nothing.
std::optional<GameTable> GameTable::named(std::string_view name) {
    for (const Kind kind : {Kind::Defaults, Kind::Levels, Kind::Drinks, Kind::MixedDrinks,
                            Kind::Armor, Kind::Weapons, Kind::Monsters})
        if (GameTable(kind).name() == name)
            return GameTable(kind);
    return std::nullopt;
}

// Only tables held in one file are compared, so neither file of the monster pair ever matches. The
// comparison goes through QString to ignore letter case. Each entry of names() is accepted by
// named(), so the dereference always has a value.
std::optional<GameTable> GameTable::heldBy(std::string_view fileName) {
    const QString wanted = QString::fromStdString(std::string(fileName));
    for (const std::string& name : names()) {
        const GameTable table = *named(name);
        const std::vector<std::string> files = table.fileNames();
        if (files.size() == 1 &&
            QString::fromStdString(files.front()).compare(wanted, Qt::CaseInsensitive) == 0)
            return table;
    }
    return std::nullopt;
}

std::vector<std::string> GameTable::names() {
    return {"defaults", "levels", "drinks", "mixed-drinks", "armor", "weapons", "monsters"};
}

std::string GameTable::name() const {
    if (m_kind == Kind::Defaults)
        return "defaults";
    if (m_kind == Kind::Monsters)
        return "monsters";
    return layoutOf(m_kind).name;
}

// Monsters get Record followed by MonsterPair's field names. Other record kinds get Record
// followed by their layout's labels, which for a list is just Record, Text.
std::vector<std::string> GameTable::header() const {
    if (m_kind == Kind::Defaults)
        return {"Attribute", "Minimum", "Maximum"};
    if (m_kind == Kind::Monsters) {
        std::vector<std::string> columns{recordColumn};
        const std::vector<std::string>& fields = MonsterPair::fieldNames();
        columns.insert(columns.end(), fields.begin(), fields.end());
        return columns;
    }
    std::vector<std::string> columns{recordColumn};
    for (const std::string& field : layoutOf(m_kind).fields)
        columns.push_back(field);
    return columns;
}

// The monster names file comes before the records file. eachLine's file index and
// Counted::linesInFiles follow this order, and countRecords takes the monster count from the first
// file.
std::vector<std::string> GameTable::fileNames() const {
    if (m_kind == Kind::Defaults)
        return {defaultsFile};
    if (m_kind == Kind::Monsters)
        return {namesFile, monstersFile};
    return {layoutOf(m_kind).file};
}

// Column 1 is the first column after Record.
std::optional<std::size_t> GameTable::nameColumn() const {
    if (m_kind == Kind::Monsters || m_kind == Kind::Armor || m_kind == Kind::Weapons)
        return 1;
    return std::nullopt;
}

// Kinds other than monsters read through loadFrom, using each file's path in the folder. The
// monster pair fails on its names problem first, then its records problem. A short records file is
// only a warning: with 3 monsters of four lines each and 10 lines read, it says the file ends
// after 10 lines and the table needs 12.
GameTable::Loaded GameTable::load(const DataFolder& folder) const {
    const DataFolder::Step step(folder);
    if (m_kind != Kind::Monsters)
        return loadFrom([&folder](const std::string& name) { return folder.pathOf(name); });
    // The monster pair is read by its own document, side by side.
    Loaded loaded;
    loaded.table.header = header();
    MonsterPair pair(folder);
    const MonsterPair::Read read = pair.read();
    if (read.namesProblem || read.recordsProblem) {
        loaded.failed = read.namesProblem ? read.namesProblem : read.recordsProblem;
        return loaded;
    }
    if (read.shortRecords)
        loaded.warnings.push_back(
            {FileError::Kind::EndsEarly, monstersFile,
             "the file ends after " + std::to_string(read.shortRecords->linesRead) +
                 " lines; the table needs " + std::to_string(read.shortRecords->linesWanted),
             0, read.shortRecords->path});
    const RecordTable& cells = pair.table();
    loaded.table.reserve(static_cast<std::size_t>(pair.count()),
                         static_cast<std::size_t>(pair.count()) * (MonsterPair::fields + 1), 0);
    // Only pair.count() rows are shown, though the pair's table may hold more. Each row is the
    // record number followed by the pair's fields 1 to fields.
    for (int r = 1; r <= pair.count(); ++r) {
        loaded.table.addRow();
        loaded.table.addCell(std::to_string(r));
        for (int f = 1; f <= MonsterPair::fields; ++f)
            loaded.table.addCell(cells.cell(r, f));
    }
    return loaded;
}

// Every file name the table asks for maps to this one path, which is why only a table held in one
// file fits here.
GameTable::Loaded GameTable::loadFile(const QString& path) const {
    return loadFrom([&path](const std::string&) { return path; });
}

// row counts from 0. For a kind with a layout, the number is the first record plus the row: the
// levels list starts at 1, so row 0 gives "1".
std::string GameTable::firstCell(std::size_t row) const {
    if (m_kind == Kind::Defaults)
        return NewPlayerDefaults::attributes()[row];
    if (m_kind == Kind::Monsters)
        return std::to_string(row + 1);
    return std::to_string(static_cast<std::size_t>(layoutOf(m_kind).firstRecord) + row);
}

GameTable::Loaded
GameTable::loadFrom(const std::function<QString(const std::string&)>& pathOf) const {
    Loaded loaded;
    TableText& table = loaded.table;
    table.header = header();
    // If the defaults read fails, loading stops here. Of the other problems, only those onlyWarns
    // accepts become warnings; the rest are dropped. The values come in pairs: row r shows
    // values[2r] as its minimum and values[2r + 1] as its maximum.
    if (m_kind == Kind::Defaults) {
        const NewPlayerDefaults::Read read = NewPlayerDefaults::readFile(pathOf(defaultsFile));
        if (read.failed) {
            loaded.failed = read.failed;
            return loaded;
        }
        for (const FileError& problem : read.problems)
            if (onlyWarns(problem))
                loaded.warnings.push_back(problem);
        for (std::size_t row = 0; row < NewPlayerDefaults::attributes().size(); ++row)
            table.addRow({firstCell(row), read.values[2 * row], read.values[2 * row + 1]});
        return loaded;
    }
    const Layout& layout = layoutOf(m_kind);
    const QString path = pathOf(layout.file);
    // A problem other than ending early or a bad value fails the load. With either of those two,
    // the table is still filled from whatever the reader left, and the problem is kept as a
    // warning.
    if (layout.list) {
        const LineList::Read read = layout.list->readFile(path);
        if (read.problem && !onlyWarns(*read.problem)) {
            loaded.failed = read.problem;
            return loaded;
        }
        if (read.problem)
            loaded.warnings.push_back(*read.problem);
        for (std::size_t k = 0; k < read.lines.size(); ++k)
            table.addRow({firstCell(k), read.lines[k]});
        return loaded;
    }
    GameRecords records(*layout.shape);
    if (FileStatus problem = records.readFile(path)) {
        if (!onlyWarns(*problem)) {
            loaded.failed = problem;
            return loaded;
        }
        loaded.warnings.push_back(*problem);
    }
    const RecordRange& range = layout.shape->range;
    // Rows run over the shape's record range and columns over its field range, after the record
    // number. Records the file lacks still get a row.
    for (int record = range.firstRecord; record <= range.lastRecord; ++record) {
        table.addRow();
        table.addCell(std::to_string(record));
        for (int field = range.firstField; field <= range.lastField; ++field)
            table.addCell(records.table().cell(record, field));
    }
    return loaded;
}

// Lines are counted without being kept. Counting stops at the first file that fails, so
// linesInFiles can then be shorter than fileNames(). For monsters the record count is the names
// file's lines, for the defaults it is the attribute count, and otherwise it comes from the
// layout's range: records 1 to 20 give 20.
GameTable::Counted GameTable::countRecords(const DataFolder& folder) const {
    const DataFolder::Step step(folder);
    Counted counted;
    for (const std::string& file : fileNames()) {
        counted.linesInFiles.push_back(countLines(folder.pathOf(file), counted.failed));
        if (counted.failed)
            return counted;
    }
    if (m_kind == Kind::Monsters)
        counted.records = static_cast<std::size_t>(counted.linesInFiles.front());
    else if (m_kind == Kind::Defaults)
        counted.records = NewPlayerDefaults::attributes().size();
    else
        counted.records = static_cast<std::size_t>(layoutOf(m_kind).lastRecord -
                                                   layoutOf(m_kind).firstRecord + 1);
    return counted;
}

std::vector<TableProblem> GameTable::check(std::size_t records, const TableText& incoming) const {
    std::vector<TableProblem> problems;
    const std::vector<std::string> columns = header();
    const int width = static_cast<int>(columns.size());
    // Problems are collected rather than stopping at the first. Header cells are compared one by
    // one with header(), and a header that is too short gets a single problem at the column where
    // it ends.
    for (int column = 0; column < static_cast<int>(incoming.header.size()); ++column) {
        if (column >= width)
            problems.push_back(
                {-1, column, "an extra column; the table has " + std::to_string(width)});
        else if (incoming.header[column] != columns[column])
            problems.push_back({-1, column, "the column is \"" + columns[column] + "\""});
    }
    if (static_cast<int>(incoming.header.size()) < width)
        problems.push_back({-1, static_cast<int>(incoming.header.size()),
                            "the columns end early; the table has " + std::to_string(width)});

    // A wrong row count is reported at the first row past the shorter side: 22 rows against 20
    // records points at row 20, and 18 rows points at row 18.
    const std::size_t rows = incoming.rowCount();
    if (rows != records)
        problems.push_back({static_cast<int>(std::min(records, rows)), -1,
                            std::to_string(rows) + " records where the table has " +
                                std::to_string(records) + "; no record is added or removed"});

    for (std::size_t r = 0; r < rows; ++r) {
        const int cells = static_cast<int>(incoming.cellCount(r));
        const int at = static_cast<int>(r);
        if (cells > width)
            problems.push_back(
                {at, width, "an extra column; the table has " + std::to_string(width)});
        else if (cells < width)
            problems.push_back(
                {at, cells,
                 "the row ends early; the table has " + std::to_string(width) + " columns"});
        // A row's first cell must match what load() puts there. This is checked only for rows that
        // the current table has.
        if (r < records && cells > 0 && incoming.cell(r, 0) != firstCell(r))
            problems.push_back({at, 0,
                                std::string(m_kind == Kind::Defaults ? "the attribute here is \""
                                                                     : "the record here is \"")
                                    .append(firstCell(r))
                                    .append(1, '"')});
        // Only cells within both the header's width and the row's width are checked, and column 0
        // is skipped. A cell that has a line-text problem is not also held to the value rules. For
        // the defaults, value index 2 * row + column - 1 follows loadFrom's pairing: row 2's
        // minimum (column 1) is value 4 and its maximum is value 5.
        for (int column = 1; column < std::min(width, cells); ++column) {
            const std::string_view cell = incoming.cell(r, column);
            if (std::optional<std::string> problem = lineTextProblem(cell)) {
                problems.push_back({at, column, std::move(*problem)});
                continue;
            }
            if (m_kind != Kind::Defaults)
                continue;
            if (std::optional<std::string> problem =
                    NewPlayerDefaults::valueProblem(2 * at + column - 1, cell))
                problems.push_back({at, column, std::move(*problem)});
        }
    }
    return problems;
}

void GameTable::eachLine(const TableText& table, std::size_t file, const LineSink& take) const {
    if (m_kind == Kind::Defaults) {
        NewPlayerDefaults::Values values;
        // The values are filled two per row, so the table must have no more rows than there are
        // attributes. A table that passed check() has exactly that many.
        for (std::size_t row = 0; row < table.rowCount(); ++row)
            for (std::size_t side = 0; side < 2; ++side)
                values[2 * row + side] = table.cell(row, side + 1);
        NewPlayerDefaults::eachLine(values, take);
        return;
    }
    if (m_kind == Kind::Monsters) {
        MonsterPair::eachLine(
            file, static_cast<int>(table.rowCount()),
            [&table](int monster, int field) {
                // Monster numbers start at 1 and rows at 0. Field f sits in column f because
                // column 0 holds the number.
                return table.cell(static_cast<std::size_t>(monster - 1),
                                  static_cast<std::size_t>(field));
            },
            take);
        return;
    }
    const Layout& layout = layoutOf(m_kind);
    if (layout.list) {
        layout.list->eachLine(
            [&table](int line) { return table.cell(static_cast<std::size_t>(line), 1); }, take);
        return;
    }
    const RecordRange& range = layout.shape->range;
    GameRecords::eachLine(
        *layout.shape,
        [&table, &range](int record, int field) {
            // With a first record of 1 and a first field of 2, record 3's field 2 is read from row
            // 2, column 1.
            return table.cell(static_cast<std::size_t>(record - range.firstRecord),
                              static_cast<std::size_t>(field - range.firstField + 1));
        },
        take);
}

GameTable::WritePlan GameTable::plan(const DataFolder& folder, const TableText& incoming,
                                     Fields fields) const {
    const DataFolder::Step step(folder);
    WritePlan plan;
    // Each value as the window's OK writes it: the defaults' number text.
    if (m_kind == Kind::Defaults) {
        TableText::Rows rows = incoming.rows();
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t side = 1; side <= 2; ++side)
                rows[r][side] = NewPlayerDefaults::valueToWrite(static_cast<int>(2 * r + side - 1),
                                                                rows[r][side]);
        plan.written = TableText(incoming.header, rows);
    } else {
        plan.written = incoming;
    }
    // Counting comes first, so a file that cannot be read stops the plan before anything is
    // loaded. Listed also loads the current table to list the fields that change; Counted skips
    // that load.
    const Counted counted = countRecords(folder);
    if (counted.failed) {
        plan.failed = counted.failed;
        return plan;
    }
    if (fields == Fields::Listed) {
        const Loaded current = load(folder);
        if (current.failed) {
            plan.failed = current.failed;
            return plan;
        }
        plan.changes = fieldChanges(current.table, plan.written);
    }
    const std::vector<std::string> files = fileNames();
    for (std::size_t k = 0; k < files.size(); ++k) {
        // lines replays a file's lines on demand instead of holding them, so they are produced
        // twice: once for the comparison and once for the count.
        const EachLine lines = [this, &plan, k](const LineSink& take) {
            eachLine(plan.written, k, take);
        };
        // A file whose bytes already match is left out of files, so carryOut does not rewrite it.
        if (fileHoldsExactly(folder.pathOf(files[k]), lines))
            continue;
        int wanted = 0;
        lines([&wanted](std::string_view) { ++wanted; });
        const int held = counted.linesInFiles[k];
        std::string note;
        // The notes compare the lines the file holds with the lines that will be written. 18 held
        // against 20 says the missing ones are written empty; 21 against 20 gives "1 line past the
        // table's last is dropped". When the counts are equal and a Listed plan has no changed
        // field, the note names the game's form.
        if (held < wanted)
            note = "holds " + std::to_string(held) + " of its " + linesText(wanted) +
                   "; the missing ones are written empty";
        else if (held > wanted)
            note = linesText(held - wanted) + (held - wanted == 1
                                                   ? " past the table's last is dropped"
                                                   : " past the table's last are dropped");
        else if (fields == Fields::Listed && plan.changes.empty())
            note = "written in the game's form: each value's number text, CR LF line ends";
        plan.files.push_back({files[k], std::move(note)});
    }
    return plan;
}

FileStatus GameTable::carryOut(const DataFolder& folder, const WritePlan& plan) const {
    const DataFolder::Step step(folder);
    const std::vector<std::string> files = fileNames();
    std::vector<std::unique_ptr<LineWriter>> writers;
    std::vector<LineWriter*> open;
    for (const WritePlan::FileChange& change : plan.files) {
        // Each planned file finds its index in fileNames() by name, so the plan must come from
        // this same table.
        const std::size_t k = static_cast<std::size_t>(
            std::find(files.begin(), files.end(), change.file) - files.begin());
        auto writer = std::make_unique<LineWriter>();
        // The first file that fails to open ends the call with its status. The vector owns the
        // writers, and closeTogether gets raw pointers to them.
        if (FileStatus failed = writer->open(folder.pathOf(change.file), folder.backups()))
            return failed;
        eachLine(plan.written, k, [&writer](std::string_view line) { writer->writeLine(line); });
        open.push_back(writer.get());
        writers.push_back(std::move(writer));
    }
    // A plan that changes no file returns success without opening anything.
    if (open.empty())
        return {};
    return LineWriter::closeTogether(open);
}
