#include "GameTable.h"

#include "GameFiles.h"
#include "LineList.h"
#include "MonsterFiles.h"
#include "NewPlayerDefaults.h"
#include "RecordFiles.h"
#include "store/DataFolder.h"
#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "store/NumberText.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

const char* const namesFile = GameFiles::monsterNames;
const char* const monstersFile = GameFiles::monsters;
const char* const defaultsFile = GameFiles::newPlayerDefaults;

// Where a table of one file lies in it: records and fields in record-major order.
struct Layout {
    const char* name;
    const char* file;
    int firstRecord;
    int lastRecord;
    std::vector<std::string> fields; // as the window labels them, in file order
};

Layout listLayout(const char* name, const LineList& list) {
    // A list is one text a line; the windows label each line, not its one field.
    return {name, list.fileName(), 1, list.lineCount(), {"Text"}};
}

Layout recordLayout(const char* name, const RecordShape& shape) {
    return {name, shape.fileName, shape.range.firstRecord, shape.range.lastRecord,
            shape.fieldLabels()};
}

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

const char* const recordColumn = "Record";

FileError fileError(const QString& path, const std::string& name, const std::string& reason,
                    int line = 0) {
    return {FileError::Kind::EndsEarly, name, reason, line, path.toStdString()};
}

// Hands each line of a file to `take` with its index, up to `count` lines (all when count
// < 0); fewer than `count` sets `shortFile`. Gives the number of lines read.
std::size_t readEachLine(const QString& path, const std::string& name, int count,
                         FileStatus& failed, FileStatus& shortFile,
                         const std::function<void(std::size_t, std::string&&)>& take) {
    std::size_t read = 0;
    LineReader reader;
    if (FileStatus opened = reader.open(path)) {
        failed = opened;
        return read;
    }
    while ((count < 0 || static_cast<int>(read) < count) && !reader.atEnd()) {
        take(read, reader.readLine());
        ++read;
    }
    reader.close();
    if (reader.error()) {
        failed = reader.error();
        return read;
    }
    if (count >= 0 && static_cast<int>(read) < count && !shortFile)
        shortFile = fileError(path, name,
                              "the file ends after " + std::to_string(read) +
                                  " lines; the table needs " + std::to_string(count));
    return read;
}

// Reads the lines of a file; fewer than `count` (when count >= 0) leaves empty lines and
// sets `shortFile`.
std::vector<std::string> readLines(const QString& path, const std::string& name, int count,
                                   FileStatus& failed, FileStatus& shortFile) {
    std::vector<std::string> lines;
    readEachLine(path, name, count, failed, shortFile,
                 [&lines](std::size_t, std::string&& line) { lines.push_back(std::move(line)); });
    if (!failed)
        lines.resize(count < 0 ? lines.size() : static_cast<std::size_t>(count));
    return lines;
}

using EachLine = std::function<void(const std::function<void(std::string_view)>&)>;

// True when the file holds exactly these lines, each ended by CR LF. The file is read a
// piece at a time, so a big one is not held a second time beside the new lines.
std::size_t byteCount(const EachLine& eachLine) {
    std::size_t size = 0;
    eachLine([&size](std::string_view line) { size += line.size() + 2; });
    return size;
}

bool holdsExactly(const QString& path, const EachLine& eachLine) {
    const std::size_t size = byteCount(eachLine);
    // A file of another size is not read.
    if (QFileInfo(path).size() != static_cast<qint64>(size))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    std::string piece(std::size_t{1} << 16, '\0');
    std::size_t at = 0;
    std::size_t end = 0;
    // True when the file's next bytes are these.
    auto next = [&](std::string_view expected) {
        while (!expected.empty()) {
            if (at == end) {
                const qint64 read = file.read(piece.data(), static_cast<qint64>(piece.size()));
                if (read <= 0)
                    return false;
                at = 0;
                end = static_cast<std::size_t>(read);
            }
            const std::size_t length = std::min(expected.size(), end - at);
            if (expected.substr(0, length) != std::string_view(piece).substr(at, length))
                return false;
            at += length;
            expected.remove_prefix(length);
        }
        return true;
    };
    bool same = true;
    eachLine([&](std::string_view line) { same = same && next(line) && next("\r\n"); });
    // Nothing after the last line (the file may have grown since its size was looked at).
    char extra = 0;
    return same && at == end && file.read(&extra, 1) == 0;
}

std::optional<double> wholeInteger16(std::string_view text) {
    const std::optional<double> number = pointNumber(text);
    if (!number || std::floor(*number) != *number || *number < -32768 || *number > 32767)
        return std::nullopt;
    return number;
}

} // namespace

TableText::TableText(std::vector<std::string> header, const Rows& rows)
    : header(std::move(header)) {
    for (const auto& row : rows) {
        addRow();
        for (const std::string& cell : row)
            addCell(cell);
    }
}

std::size_t TableText::cellCount(std::size_t row) const {
    const std::size_t next =
        row + 1 < m_rowStarts.size() ? m_rowStarts[row + 1].cell : m_cellEnds.size();
    return next - m_rowStarts[row].cell;
}

std::string_view TableText::cell(std::size_t row, std::size_t column) const {
    const RowStart start = m_rowStarts[row];
    const std::size_t index = start.cell + column;
    const std::size_t from = column == 0 ? 0 : m_cellEnds[index - 1];
    return std::string_view(m_bytes).substr(start.byte + from, m_cellEnds[index] - from);
}

TableText::Rows TableText::rows() const {
    Rows rows(rowCount());
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (std::size_t column = 0; column < cellCount(row); ++column)
            rows[row].emplace_back(cell(row, column));
    return rows;
}

void TableText::addRow() {
    m_rowStarts.push_back({m_bytes.size(), m_cellEnds.size()});
}

void TableText::addCell(std::string_view text) {
    m_cellEnds.push_back(m_cellEnds.size() == m_rowStarts.back().cell ? 0 : m_cellEnds.back());
    extendCell(text);
}

void TableText::extendCell(std::string_view text) {
    m_bytes.append(text);
    const std::size_t end = m_bytes.size() - m_rowStarts.back().byte;
    // A row's cells are counted in 32 bits, a limit no game file comes near.
    if (end > UINT32_MAX)
        throw std::length_error("a table row of more than 4 GB");
    m_cellEnds.back() = static_cast<std::uint32_t>(end);
}

void TableText::addRow(const std::vector<std::string_view>& cells) {
    addRow();
    for (const std::string_view cell : cells)
        addCell(cell);
}

void TableText::removeLastRow() {
    const RowStart start = m_rowStarts.back();
    m_rowStarts.pop_back();
    m_bytes.resize(start.byte);
    m_cellEnds.resize(start.cell);
}

void TableText::reserve(std::size_t rows, std::size_t cells, std::size_t bytes) {
    m_rowStarts.reserve(rows);
    m_cellEnds.reserve(cells);
    m_bytes.reserve(bytes);
}

std::optional<GameTable> GameTable::named(std::string_view name) {
    for (const Kind kind : {Kind::Defaults, Kind::Levels, Kind::Drinks, Kind::MixedDrinks,
                            Kind::Armor, Kind::Weapons, Kind::Monsters})
        if (GameTable(kind).name() == name)
            return GameTable(kind);
    return std::nullopt;
}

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

std::vector<std::string> GameTable::fileNames() const {
    if (m_kind == Kind::Defaults)
        return {defaultsFile};
    if (m_kind == Kind::Monsters)
        return {namesFile, monstersFile};
    return {layoutOf(m_kind).file};
}

GameTable::Loaded GameTable::load(const DataFolder& folder) const {
    const DataFolder::Step step(folder);
    return loadFrom([&folder](const std::string& name) { return folder.pathOf(name); });
}

GameTable::Loaded GameTable::loadFile(const QString& path) const {
    return loadFrom([&path](const std::string&) { return path; });
}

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
    if (m_kind == Kind::Defaults) {
        const std::vector<std::string> lines =
            readLines(pathOf(defaultsFile), defaultsFile, 26, loaded.failed, loaded.shortFile);
        if (loaded.failed)
            return loaded;
        for (std::size_t row = 0; row < NewPlayerDefaults::attributes().size(); ++row)
            table.addRow({firstCell(row), lines[2 * row], lines[2 * row + 1]});
        return loaded;
    }
    if (m_kind == Kind::Monsters) {
        readMonsters(pathOf, &table, loaded.failed, loaded.shortFile);
        if (loaded.failed)
            table = TableText{table.header, {}};
        return loaded;
    }
    const Layout& layout = layoutOf(m_kind);
    const int fieldCount = static_cast<int>(layout.fields.size());
    const std::vector<std::string> lines = readLines(
        pathOf(layout.file), layout.file, (layout.lastRecord - layout.firstRecord + 1) * fieldCount,
        loaded.failed, loaded.shortFile);
    if (loaded.failed)
        return loaded;
    for (int record = layout.firstRecord; record <= layout.lastRecord; ++record) {
        table.addRow();
        table.addCell(std::to_string(record));
        const auto first = lines.begin() + (record - layout.firstRecord) * fieldCount;
        for (auto line = first; line != first + fieldCount; ++line)
            table.addCell(*line);
    }
    return loaded;
}

GameTable::Counted GameTable::countRecords(const DataFolder& folder) const {
    const DataFolder::Step step(folder);
    Counted counted;
    FileStatus shortFile;
    if (m_kind == Kind::Monsters) {
        counted.records =
            readMonsters([&folder](const std::string& name) { return folder.pathOf(name); },
                         nullptr, counted.failed, shortFile);
        return counted;
    }
    const bool defaults = m_kind == Kind::Defaults;
    const Layout* layout = defaults ? nullptr : &layoutOf(m_kind);
    const std::size_t records =
        defaults ? NewPlayerDefaults::attributes().size()
                 : static_cast<std::size_t>(layout->lastRecord - layout->firstRecord + 1);
    const int lines = defaults ? 26 : static_cast<int>(records * layout->fields.size());
    const char* const file = defaults ? defaultsFile : layout->file;
    readEachLine(folder.pathOf(file), file, lines, counted.failed, shortFile,
                 [](std::size_t, std::string&&) {});
    if (!counted.failed)
        counted.records = records;
    return counted;
}

std::size_t GameTable::readMonsters(const std::function<QString(const std::string&)>& pathOf,
                                    TableText* table, FileStatus& failed,
                                    FileStatus& shortFile) const {
    // Both files side by side, a name and then its group of four lines, so neither file is
    // held as lines of its own. The name in the monster file is read and dropped: the names
    // file names the monster. Lines the monster file lacks stay empty cells.
    const QString namesPath = pathOf(namesFile);
    const QString monstersPath = pathOf(monstersFile);
    LineReader names;
    if (FileStatus opened = names.open(namesPath)) {
        failed = opened;
        return 0;
    }
    LineReader monsters;
    const FileStatus monstersOpened = monsters.open(monstersPath);
    std::size_t count = 0;
    std::size_t monsterLines = 0;
    std::string name;
    std::string line;
    while (!names.atEnd()) {
        names.readLine(name);
        if (table) {
            table->addRow();
            table->addCell(firstCell(count));
            table->addCell(name);
        }
        ++count;
        for (int k = 0; k < 4; ++k) {
            const bool present = !monstersOpened && !monsters.atEnd();
            if (present) {
                monsters.readLine(line);
                ++monsterLines;
            }
            if (k > 0 && table)
                table->addCell(present ? std::string_view(line) : std::string_view());
        }
    }
    names.close();
    monsters.close();
    // As when the names file is read through before the monster file is opened.
    if (names.error()) {
        failed = names.error();
    } else if (monstersOpened) {
        failed = monstersOpened;
    } else if (monsters.error()) {
        failed = monsters.error();
    } else if (monsterLines < 4 * count) {
        shortFile = fileError(monstersPath, monstersFile,
                              "the file ends after " + std::to_string(monsterLines) +
                                  " lines; the table needs " + std::to_string(4 * count));
    }
    return count;
}

std::vector<TableProblem> GameTable::check(std::size_t records, const TableText& incoming) const {
    std::vector<TableProblem> problems;
    const std::vector<std::string> columns = header();
    const int width = static_cast<int>(columns.size());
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
        if (r < records && cells > 0 && incoming.cell(r, 0) != firstCell(r))
            problems.push_back({at, 0,
                                std::string(m_kind == Kind::Defaults ? "the attribute here is \""
                                                                     : "the record here is \"")
                                    .append(firstCell(r))
                                    .append(1, '"')});
        for (int column = 1; column < std::min(width, cells); ++column) {
            const std::string_view cell = incoming.cell(r, column);
            if (cell.find('\r') != std::string_view::npos) {
                problems.push_back({at, column, "a carriage return would end the line"});
                continue;
            }
            if (m_kind != Kind::Defaults)
                continue;
            const bool height = NewPlayerDefaults::isHeight(2 * at);
            if (height && !pointNumber(cell))
                problems.push_back({at, column, "a height is a number"});
            else if (!height && !wholeInteger16(cell))
                problems.push_back({at, column, "not a whole number from -32768 to 32767"});
        }
    }
    return problems;
}

namespace {

// The defaults as the window's OK writes them: a value that was changed is written as the
// window writes a number; one that was not keeps its bytes.
TableText defaultsAsWritten(const TableText& current, const TableText& incoming) {
    TableText::Rows rows = incoming.rows();
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t side = 1; side <= 2; ++side) {
            std::string& cell = rows[r][side];
            const bool lastLine = r + 1 == rows.size() && side == 2;
            if (cell == current.cell(r, side))
                continue;
            if (NewPlayerDefaults::isHeight(static_cast<int>(2 * r)))
                cell = numberText(pointNumber(cell).value_or(0));
            else // the maximum wisdom is written as a print item, with a blank after it
                cell = numberText(pointNumber(cell).value_or(0)) + (lastLine ? " " : "");
        }
    return TableText(incoming.header, rows);
}

} // namespace

void GameTable::eachLine(const TableText& table, std::size_t file,
                         const std::function<void(std::string_view)>& take) const {
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        // The monster file repeats each name as the first line of its group.
        if (m_kind == Kind::Monsters && file == 0) {
            take(table.cell(row, 1));
            continue;
        }
        // The defaults' rows hold a caption, then the two lines of the attribute.
        for (std::size_t column = 1; column < table.cellCount(row); ++column)
            take(table.cell(row, column));
    }
}

FileStatus GameTable::save(const DataFolder& folder, const TableText& incoming) const {
    const DataFolder::Step step(folder);
    const std::vector<std::string> files = fileNames();
    TableText defaults;
    if (m_kind == Kind::Defaults) {
        // The values as the file holds them now, which a value is compared with.
        const Loaded current = load(folder);
        if (current.failed)
            return current.failed;
        defaults = defaultsAsWritten(current.table, incoming);
    }
    const TableText& written = m_kind == Kind::Defaults ? defaults : incoming;
    std::vector<std::unique_ptr<LineWriter>> writers;
    std::vector<LineWriter*> open;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const QString path = folder.pathOf(files[k]);
        // The lines are views of the cells, never copied.
        const EachLine lines = [this, &written, k](const auto& take) {
            eachLine(written, k, take);
        };
        if (holdsExactly(path, lines))
            continue;
        auto writer = std::make_unique<LineWriter>();
        if (FileStatus failed = writer->open(path))
            return failed;
        lines([&writer](std::string_view line) { writer->writeLine(line); });
        open.push_back(writer.get());
        writers.push_back(std::move(writer));
    }
    if (open.empty())
        return {};
    return LineWriter::closeTogether(open);
}
