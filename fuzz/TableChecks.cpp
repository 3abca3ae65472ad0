#include "FuzzChecks.h"
#include "FuzzSupport.h"

#include "game/GameTable.h"
#include "game/NewPlayerDefaults.h"
#include "game/TableDifferences.h"
#include "game/TableMerge.h"
#include "store/LineReader.h"
#include "store/LineWriter.h"
#include "store/NumberText.h"
#include "store/RecordTable.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace fuzzcheck {
namespace {

using Kind = GameTable::Kind;
constexpr std::array kinds{Kind::Defaults, Kind::Levels,  Kind::Drinks,  Kind::MixedDrinks,
                           Kind::Armor,    Kind::Weapons, Kind::Monsters};

// Each table as the windows load it from a file of a dozen empty lines: its records with
// their numbers or captions, which the checks keep in place, and empty cells (" 0" for the
// defaults). Loaded once for the process, from a scratch file that is gone again before the
// first input runs.
const std::array<TableText, kinds.size()>& loadedTables() {
    static const std::array<TableText, kinds.size()> tables = [] {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("table.dat"));
        const QByteArray emptyLines = QByteArray("\r\n").repeated(12);
        QFile file(path);
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly) ||
            file.write(emptyLines) != emptyLines.size())
            throw std::runtime_error("cannot make the tables' scratch file");
        file.close();
        std::array<TableText, kinds.size()> loaded;
        for (std::size_t k = 0; k < kinds.size(); ++k) {
            GameTable::Loaded table = GameTable(kinds[k]).loadFile(path);
            if (table.failed)
                throw std::runtime_error("cannot load a table: " + table.failed->text());
            loaded[k] = std::move(table.table);
            // The values read from empty lines are empty, which is no number.
            if (kinds[k] == Kind::Defaults) {
                TableText::Rows rows = loaded[k].rows();
                for (auto& row : rows)
                    std::fill(row.begin() + 1, row.end(), numberText(0));
                loaded[k] = TableText(loaded[k].header, rows);
            }
        }
        return loaded;
    }();
    return tables;
}

QByteArray bytesOf(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The bytes of a file of these lines, as a save writes them.
std::string linesWritten(const std::vector<std::string_view>& lines) {
    std::string bytes;
    LineWriter writer;
    writer.collectInto(bytes);
    for (const std::string_view line : lines)
        writer.writeLine(line);
    writer.close();
    return bytes;
}

// Whether writing the cell as a line of its file, and reading the file, gives it back.
bool survivesAsLine(std::string_view cell) {
    LineReader reader;
    reader.openBytes(bytesOf(linesWritten({cell})), QStringLiteral("/fuzz/cell.dat"));
    return reader.readLine() == cell && reader.atEnd() && !reader.error();
}

// Whether a defaults value keeps its number when written as the window writes it and read
// as the game reads it: a whole value by the value-input rule, a height without a change
// past its 16th significant digit.
bool defaultsValueSurvives(int index, std::string_view cell) {
    const std::optional<double> typed = pointNumber(cell);
    if (!typed)
        return false;
    const std::string written = NewPlayerDefaults::valueToWrite(index, cell);
    LineReader reader;
    reader.openBytes(bytesOf(linesWritten({written})), QStringLiteral("/fuzz/Defaults.dat"));
    if (!NewPlayerDefaults::isHeight(index)) {
        const std::optional<std::int16_t> read = reader.readInteger();
        return read && *read == *typed;
    }
    const std::optional<double> read = pointNumber(reader.readValue());
    return fitsNumberText(*typed) && read && numberText(*read) == written;
}

// The table the input makes of a loaded one. Byte 1 changes its shape: bit 0 renames a
// column of the header (byte 2 picks it; past the last it adds one), bit 1 drops the
// header's last column, bit 2 drops the last row, bit 3 adds a row, bit 4 drops the last cell
// of a row (byte 2 picks it), bit 5 adds one. Then groups of a row, a column, a length and
// that many bytes set cells; a later group wins.
TableText incomingTable(const TableText& loaded, std::string_view input) {
    const auto byte = [&](std::size_t i) {
        return i < input.size() ? static_cast<unsigned char>(input[i]) : 0u;
    };
    const unsigned shape = byte(1);
    const unsigned pick = byte(2);
    std::vector<std::string> header = loaded.header;
    const std::size_t width = header.size();
    if (shape & 1) {
        const std::size_t column = pick % (width + 1);
        if (column < width)
            header[column] += 'x';
        else
            header.emplace_back("Extra");
    }
    if ((shape & 2) && !header.empty())
        header.pop_back();
    std::size_t rows = loaded.rowCount();
    if ((shape & 4) && rows > 0)
        --rows;
    const bool rowAdded = shape & 8;
    if (rowAdded)
        ++rows;
    const auto cellsOf = [&](std::size_t row) {
        std::size_t cells =
            row < loaded.rowCount() && row < rows - rowAdded ? loaded.cellCount(row) : width;
        if (rows > 0 && row == pick % rows)
            cells = cells - ((shape & 16) && cells > 0) + ((shape & 32) ? 1 : 0);
        return cells;
    };
    std::map<std::pair<std::size_t, std::size_t>, std::string_view> edits;
    for (std::size_t at = 3; at + 2 < input.size() && rows > 0;) {
        const std::size_t row = byte(at) % rows;
        const std::size_t cells = cellsOf(row);
        const std::size_t length = byte(at + 2) % 24;
        const std::size_t column = cells == 0 ? 0 : byte(at + 1) % cells;
        at += 3;
        const std::string_view text = input.substr(at, length);
        at += text.size();
        if (cells > 0)
            edits[{row, column}] = text;
    }

    TableText table;
    table.header = std::move(header);
    const std::string addedNumber = std::to_string(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        table.addRow();
        const bool added = rowAdded && row + 1 == rows;
        for (std::size_t column = 0; column < cellsOf(row); ++column) {
            if (const auto edit = edits.find({row, column}); edit != edits.end())
                table.addCell(edit->second);
            else if (added)
                table.addCell(column == 0 ? std::string_view(addedNumber) : std::string_view());
            else if (column < loaded.cellCount(row))
                table.addCell(loaded.cell(row, column));
            else
                table.addCell({});
        }
    }
    return table;
}

} // namespace

std::string tableCheck(std::string_view input) {
    Failures f;
    if (input.empty())
        return {};
    const std::size_t k = static_cast<unsigned char>(input[0]) % kinds.size();
    const GameTable game(kinds[k]);
    const TableText& loaded = loadedTables()[k];
    const std::size_t records = loaded.rowCount();
    const std::size_t width = loaded.header.size();
    const TableText incoming = incomingTable(loaded, input);
    const std::string where = game.name() + " table";
    const std::vector<TableProblem> problems = game.check(records, incoming);

    // The cells the check refuses.
    std::vector<bool> refused(incoming.rowCount() * width);
    for (const TableProblem& p : problems)
        if (p.row >= 0 && static_cast<std::size_t>(p.row) < incoming.rowCount() && p.column >= 1 &&
            static_cast<std::size_t>(p.column) < width)
            refused[static_cast<std::size_t>(p.row) * width + static_cast<std::size_t>(p.column)] =
                true;
    // What a write of the table would keep or break, cell by cell. Most cells hold the same
    // few texts, so each text is written and read once; a defaults value once as a height and
    // once as a whole value.
    std::map<std::pair<bool, std::string_view>, bool> survivesByText;
    const auto survives = [&](std::size_t r, std::size_t c) {
        const std::string_view cell = incoming.cell(r, c);
        const int index = static_cast<int>(2 * r + c - 1);
        const bool height = kinds[k] == Kind::Defaults && NewPlayerDefaults::isHeight(index);
        const auto [known, added] = survivesByText.try_emplace({height, cell}, false);
        if (added)
            known->second = survivesAsLine(cell) &&
                            (kinds[k] != Kind::Defaults || defaultsValueSurvives(index, cell));
        return known->second;
    };
    bool keeps = incoming.header == game.header() && incoming.rowCount() == records;
    for (std::size_t r = 0; r < incoming.rowCount(); ++r) {
        const std::size_t cells = incoming.cellCount(r);
        keeps = keeps && cells == width;
        if (r < records && cells > 0)
            keeps = keeps && incoming.cell(r, 0) == loaded.cell(r, 0);
        for (std::size_t c = 1; c < std::min(width, cells); ++c) {
            const bool kept = survives(r, c);
            keeps = keeps && kept;
            const bool refusedHere = refused[r * width + c];
            f.expect(refusedHere != kept, [&] {
                return where + (refusedHere ? " refuses " : " takes ") +
                       shown(incoming.cell(r, c)) + " at row " + std::to_string(r) + " column " +
                       std::to_string(c) +
                       (kept ? ", which a write keeps" : ", which a write would change");
            });
        }
    }
    f.expect(problems.empty() == keeps,
             where + (keeps ? " refuses a table that a write keeps"
                            : " takes a table that a write would not keep as it is"));
    if (!problems.empty() || f.failed())
        return f.take();

    // A table the check takes is written one field a line, record after record, and reads
    // back cell for cell; written again it gives the same bytes.
    std::vector<std::string_view> lines;
    for (std::size_t r = 0; r < records; ++r)
        for (std::size_t c = 1; c < width; ++c)
            lines.push_back(incoming.cell(r, c));
    const std::string written = linesWritten(lines);
    if (records == 0 || width < 2)
        return f.take();
    const int lastRecord = static_cast<int>(records) - 1;
    const int lastField = static_cast<int>(width) - 2;
    RecordTable table(lastRecord, lastField);
    LineReader reader;
    reader.openBytes(bytesOf(written), QStringLiteral("/fuzz/table.dat"));
    const int found = table.loadRecords(reader, 0, lastRecord, 0, lastField);
    f.expect(found == static_cast<int>(lines.size()) && reader.atEnd() && !reader.error(),
             where + " read back " + std::to_string(found) + " of its " +
                 std::to_string(lines.size()) + " lines");
    for (std::size_t r = 0; r < records; ++r)
        for (std::size_t c = 1; c < width; ++c) {
            const std::string_view back = table.cell(static_cast<int>(r), static_cast<int>(c - 1));
            f.expect(back == incoming.cell(r, c), [&] {
                return where + " row " + std::to_string(r) + " column " + std::to_string(c) +
                       " read back as " + shown(back);
            });
        }
    std::string again;
    LineWriter writer;
    writer.collectInto(again);
    table.saveRecords(writer, 0, lastRecord, 0, lastField);
    writer.close();
    f.expect(again == written, where + " written again gives other bytes");
    return f.take();
}

namespace {

// Three versions of a small table: the base, theirs and mine, each a change of the base.
struct ThreeVersions {
    TableText base;
    TableText theirs;
    TableText mine;
};

// Byte 0 picks the number of fields (1 to 3), bytes 1 to 3 the rows of each version (0 to
// 4). Each cell of the base takes a text from the next byte; theirs and mine then take the
// base's cell or one of their own, a byte each. The texts are few, so that changes meet.
ThreeVersions threeVersions(std::string_view input) {
    static const std::array<std::string, 6> texts{"", "1", " 2", "a,b", "\xff", "1\r"};
    std::size_t at = 0;
    const auto next = [&] {
        return at < input.size() ? static_cast<unsigned char>(input[at++]) : 0u;
    };
    const std::size_t fields = 1 + next() % 3;
    std::array<std::size_t, 3> rowCounts{};
    for (std::size_t& rows : rowCounts)
        rows = next() % 5;
    std::vector<std::string> header{"Record"};
    for (std::size_t field = 1; field <= fields; ++field)
        header.push_back("Field " + std::to_string(field));

    const std::size_t most = *std::max_element(rowCounts.begin(), rowCounts.end());
    TableText::Rows base(most, std::vector<std::string>(fields + 1));
    for (std::size_t r = 0; r < most; ++r) {
        base[r][0] = std::to_string(r + 1);
        for (std::size_t c = 1; c <= fields; ++c)
            base[r][c] = texts[next() % texts.size()];
    }
    const auto changed = [&] {
        TableText::Rows rows = base;
        for (auto& row : rows)
            for (std::size_t c = 1; c <= fields; ++c)
                if (const unsigned choice = next(); choice % 2)
                    row[c] = texts[(choice / 2) % texts.size()];
        return rows;
    };
    TableText::Rows theirs = changed();
    TableText::Rows mine = changed();
    base.resize(rowCounts[0]);
    theirs.resize(rowCounts[1]);
    mine.resize(rowCounts[2]);
    return {TableText(header, base), TableText(header, theirs), TableText(header, mine)};
}

FieldText fieldOf(const TableText& table, std::size_t row, std::size_t field) {
    if (row >= table.rowCount())
        return std::nullopt;
    return field + 1 < table.cellCount(row) ? table.cell(row, field + 1) : std::string_view();
}

std::string shownField(FieldText text) {
    return text ? shown(*text) : std::string("none");
}

TableLabels labelsOf(const TableText& table) {
    return {std::vector<std::string>(table.header.begin() + 1, table.header.end()),
            [](std::size_t row, const TableVersion&) { return std::to_string(row + 1); }};
}

} // namespace

std::string tableMerge(std::string_view input) {
    Failures f;
    const ThreeVersions v = threeVersions(input);
    const TableLabels labels = labelsOf(v.base);
    const std::size_t fields = labels.fields.size();
    const TableMerge merge(labels, versionOf(v.base), versionOf(v.theirs), versionOf(v.mine));
    const std::size_t rows = std::max({v.base.rowCount(), v.theirs.rowCount(), v.mine.rowCount()});

    // Every field that is not the same in all three is listed once, in table order, with its
    // three texts; both changed differently is a conflict, and one conflict keeps the merge
    // from keeping both.
    std::size_t listed = 0;
    bool conflict = false;
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < fields; ++c) {
            const FieldText was = fieldOf(v.base, r, c);
            const FieldText now = fieldOf(v.theirs, r, c);
            const FieldText ours = fieldOf(v.mine, r, c);
            if (was == now && was == ours)
                continue;
            const auto at = [&] {
                return "row " + std::to_string(r) + " field " + std::to_string(c);
            };
            const bool both = now != was && ours != was;
            conflict = conflict || (both && now != ours);
            if (!f.expect(listed < merge.differences().size(),
                          [&] { return at() + " is not listed"; }))
                return f.take();
            const FieldVersions& d = merge.differences()[listed++];
            f.expect(d.row == r && d.field == c,
                     [&] { return at() + " is listed out of its place"; });
            f.expect(FieldText(d.base) == was && FieldText(d.theirs) == now &&
                         FieldText(d.mine) == ours,
                     [&] {
                         return at() + " is listed with other texts than " + shownField(was) +
                                ", " + shownField(now) + ", " + shownField(ours);
                     });
            const FieldState state =
                !both         ? (ours == was ? FieldState::TheirsChanged : FieldState::MineChanged)
                : now == ours ? FieldState::BothSame
                              : FieldState::Conflict;
            f.expect(d.state == state, [&] { return at() + " is listed in another state"; });
        }
    f.expect(listed == merge.differences().size(), "fields are listed that did not change");
    f.expect(merge.canKeepBoth() == !conflict, "keeping both is told wrong");
    const TableMerge swapped(labels, versionOf(v.base), versionOf(v.mine), versionOf(v.theirs));
    f.expect(swapped.canKeepBoth() == merge.canKeepBoth(), "swapping the sides changes a conflict");
    if (f.failed() || !merge.canKeepBoth())
        return f.take();

    // The merge keeps both changes: a field only mine changed as mine has it, every other as
    // theirs has it now; the rows end after the last one that either keeps.
    const TableText merged = keepBoth(merge, v.theirs);
    f.expect(merged.rowCount() == merge.mergedRows(), "the merged table has other rows");
    f.expect(merged.header == v.theirs.header, "the merged table has another header");
    std::size_t keptRows = 0;
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < fields; ++c) {
            const FieldText was = fieldOf(v.base, r, c);
            const FieldText now = fieldOf(v.theirs, r, c);
            const FieldText ours = fieldOf(v.mine, r, c);
            const FieldText kept = ours != was ? ours : now;
            if (kept)
                keptRows = r + 1;
            if (r >= merged.rowCount())
                continue;
            const FieldText expected = ours != was && ours ? ours : now;
            f.expect(fieldOf(merged, r, c) == expected.value_or(std::string_view()), [&] {
                return "row " + std::to_string(r) + " field " + std::to_string(c) + " merged as " +
                       shownField(fieldOf(merged, r, c)) + ", not " + shownField(expected);
            });
        }
    f.expect(merged.rowCount() == keptRows, "the merge has " + std::to_string(merged.rowCount()) +
                                                " rows, the changes " + std::to_string(keptRows));
    for (std::size_t r = 0; r < merged.rowCount(); ++r)
        f.expect(merged.cellCount(r) > 0 && merged.cell(r, 0) == std::to_string(r + 1),
                 "row " + std::to_string(r) + " lost its record number");
    // Where no side added or removed a record, it is the same table whichever side it is
    // built on. (A record only one side removed stays on the other's.)
    const bool sameRecords =
        v.theirs.rowCount() == v.base.rowCount() && v.mine.rowCount() == v.base.rowCount();
    if (sameRecords)
        f.expect(keepBoth(swapped, v.mine).rows() == merged.rows(),
                 "the merge depends on the side it is built on");

    // The differences of the base and the merge are the fields the merge took from either
    // side, record by record.
    const std::vector<FieldChange> changes = fieldChanges(v.base, merged);
    std::size_t change = 0;
    for (std::size_t r = 0; r < std::min(v.base.rowCount(), merged.rowCount()); ++r)
        for (std::size_t c = 0; c < fields; ++c) {
            const std::string_view before = v.base.cell(r, c + 1);
            const std::string_view after = merged.cell(r, c + 1);
            if (before == after)
                continue;
            const bool listedHere =
                change < changes.size() && changes[change].record == v.base.cell(r, 0) &&
                changes[change].field == labels.fields[c] && changes[change].before == before &&
                changes[change].after == after;
            f.expect(listedHere, "the change of row " + std::to_string(r) + " field " +
                                     std::to_string(c) + " is not listed in its place");
            ++change;
        }
    f.expect(change == changes.size(), "fieldChanges lists fields that did not change");
    return f.take();
}

} // namespace fuzzcheck
