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
#include <array>
#include <cmath>
#include <memory>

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
    Layout layout{name, shape.fileName, shape.range.firstRecord, shape.range.lastRecord, {}};
    // Field 0 of the mixed drinks is loaded and saved but never shown, so it has no label.
    for (int field = shape.range.firstField; field < 1; ++field)
        layout.fields.push_back("Field " + std::to_string(field));
    layout.fields.insert(layout.fields.end(), shape.fieldNames.begin(), shape.fieldNames.end());
    return layout;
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

// The bytes a file holds; nothing when it cannot be read.
std::optional<QByteArray> fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::size_t byteCount(const std::vector<std::string_view>& lines) {
    std::size_t size = 0;
    for (const std::string_view line : lines)
        size += line.size() + 2;
    return size;
}

// True when the file holds exactly these lines, each ended by CR LF.
bool holdsExactly(const QString& path, const std::vector<std::string_view>& lines) {
    // A file of another size is not read.
    if (QFileInfo(path).size() != static_cast<qint64>(byteCount(lines)))
        return false;
    const auto bytes = fileBytes(path);
    if (!bytes || static_cast<std::size_t>(bytes->size()) != byteCount(lines))
        return false;
    std::size_t at = 0;
    for (const std::string_view line : lines) {
        if (std::string_view(bytes->constData() + at, line.size()) != line ||
            std::string_view(bytes->constData() + at + line.size(), 2) != "\r\n")
            return false;
        at += line.size() + 2;
    }
    return true;
}

std::optional<double> wholeInteger16(std::string_view text) {
    const std::optional<double> number = pointNumber(text);
    if (!number || std::floor(*number) != *number || *number < -32768 || *number > 32767)
        return std::nullopt;
    return number;
}

} // namespace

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
        const auto& attributes = NewPlayerDefaults::attributes();
        for (std::size_t row = 0; row < attributes.size(); ++row)
            table.rows.push_back({attributes[row], lines[2 * row], lines[2 * row + 1]});
        return loaded;
    }
    if (m_kind == Kind::Monsters) {
        readEachLine(pathOf(namesFile), namesFile, -1, loaded.failed, loaded.shortFile,
                     [&table](std::size_t k, std::string&& name) {
                         table.rows.push_back({std::to_string(k + 1), std::move(name), {}, {}, {}});
                     });
        if (loaded.failed) {
            table.rows.clear();
            return loaded;
        }
        // Straight into the rows, so the monster file's lines are never held twice. The name
        // in the monster file is read and dropped: the names file names the monster. Lines the
        // file lacks stay empty cells.
        readEachLine(pathOf(monstersFile), monstersFile, static_cast<int>(4 * table.rows.size()),
                     loaded.failed, loaded.shortFile, [&table](std::size_t k, std::string&& line) {
                         if (k % 4 != 0)
                             table.rows[k / 4][k % 4 + 1] = std::move(line);
                     });
        if (loaded.failed)
            table.rows.clear();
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
        std::vector<std::string> row{std::to_string(record)};
        const auto first = lines.begin() + (record - layout.firstRecord) * fieldCount;
        row.insert(row.end(), first, first + fieldCount);
        table.rows.push_back(std::move(row));
    }
    return loaded;
}

std::vector<TableProblem> GameTable::check(const TableText& current,
                                           const TableText& incoming) const {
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

    const std::size_t records = current.rows.size();
    if (incoming.rows.size() != records)
        problems.push_back({static_cast<int>(std::min(records, incoming.rows.size())), -1,
                            std::to_string(incoming.rows.size()) + " records where the table has " +
                                std::to_string(records) + "; no record is added or removed"});

    for (std::size_t r = 0; r < incoming.rows.size(); ++r) {
        const std::vector<std::string>& row = incoming.rows[r];
        const int at = static_cast<int>(r);
        if (static_cast<int>(row.size()) > width)
            problems.push_back(
                {at, width, "an extra column; the table has " + std::to_string(width)});
        else if (static_cast<int>(row.size()) < width)
            problems.push_back(
                {at, static_cast<int>(row.size()),
                 "the row ends early; the table has " + std::to_string(width) + " columns"});
        if (r < records && !row.empty() && row[0] != current.rows[r][0])
            problems.push_back(
                {at, 0,
                 (m_kind == Kind::Defaults ? "the attribute here is \"" : "the record here is \"") +
                     current.rows[r][0] + "\""});
        for (int column = 1; column < std::min(width, static_cast<int>(row.size())); ++column) {
            const std::string& cell = row[column];
            if (cell.find('\r') != std::string::npos) {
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
    TableText written = incoming;
    auto& rows = written.rows;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t side = 1; side <= 2; ++side) {
            std::string& cell = rows[r][side];
            const bool lastLine = r + 1 == rows.size() && side == 2;
            if (cell == current.rows[r][side])
                continue;
            if (NewPlayerDefaults::isHeight(static_cast<int>(2 * r)))
                cell = numberText(pointNumber(cell).value_or(0));
            else // the maximum wisdom is written as a print item, with a blank after it
                cell = numberText(pointNumber(cell).value_or(0)) + (lastLine ? " " : "");
        }
    return written;
}

} // namespace

std::vector<std::vector<std::string_view>> GameTable::linesOf(const TableText& table) const {
    const auto& rows = table.rows;
    if (m_kind == Kind::Monsters) {
        std::vector<std::string_view> names;
        std::vector<std::string_view> fields;
        names.reserve(rows.size());
        fields.reserve(4 * rows.size());
        // The monster file repeats each name as the first line of its group.
        for (const auto& row : rows) {
            names.push_back(row[1]);
            fields.insert(fields.end(), row.begin() + 1, row.end());
        }
        return {names, fields};
    }
    // The defaults' rows hold a caption, then the two lines of the attribute.
    std::vector<std::string_view> lines;
    for (const auto& row : rows)
        lines.insert(lines.end(), row.begin() + 1, row.end());
    return {lines};
}

FileStatus GameTable::save(const DataFolder& folder, const TableText& current,
                           const TableText& incoming) const {
    const DataFolder::Step step(folder);
    const std::vector<std::string> files = fileNames();
    const TableText defaults =
        m_kind == Kind::Defaults ? defaultsAsWritten(current, incoming) : TableText{};
    // Views of the cells: the lines are not copied.
    const std::vector<std::vector<std::string_view>> contents =
        linesOf(m_kind == Kind::Defaults ? defaults : incoming);
    std::vector<std::unique_ptr<LineWriter>> writers;
    std::vector<LineWriter*> open;
    for (std::size_t k = 0; k < files.size(); ++k) {
        const QString path = folder.pathOf(files[k]);
        if (holdsExactly(path, contents[k]))
            continue;
        auto writer = std::make_unique<LineWriter>();
        if (FileStatus failed = writer->open(path))
            return failed;
        for (const std::string_view line : contents[k])
            writer->writeLine(line);
        open.push_back(writer.get());
        writers.push_back(std::move(writer));
    }
    if (open.empty())
        return {};
    return LineWriter::closeTogether(open);
}
