/*
 * Checks a game folder without changing it. Each table file is read and its line count compared
 * with what its records need, and the defaults file's values are tested. The monster names and
 * groups files are compared at four group lines to a name. Each dungeon file's cells are decoded
 * against the number of monster names. Every finding goes into one list of DataProblem, in the
 * order the files are visited. linesNeverRead reuses the same table sizes to report only the
 * excess lines of a file that a window has read itself.
 */
#include "DataCheck.h"

#include "DungeonCell.h"
#include "GameFiles.h"
#include "LineList.h"
#include "NewPlayerDefaults.h"
#include "RecordFiles.h"
#include "store/DataFolder.h"
#include "store/FileError.h"
#include "store/LineReader.h"
#include "store/NumberText.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

using Kind = DataProblem::Kind;

// A file's lines, or nothing after telling why it cannot be read.
std::optional<std::vector<std::string>>
linesOf(const DataFolder& folder, const std::string& name, std::vector<DataProblem>& problems,
        LineReader::EndMark end = LineReader::EndMark::FileEnd) {
    if (!folder.isPresent(name)) {
        problems.push_back({Kind::Unreadable, name, 0, "the file is missing"});
        return std::nullopt;
    }
    LineReader reader(end);
    std::vector<std::string> lines;
    // The lines are read only when opening reports no failure. The reader's error is checked after
    // close, so a failure in opening, reading or closing becomes one Unreadable problem with the
    // line and reason the reader gives.
    if (!reader.open(folder.pathOf(name)))
        while (!reader.atEnd())
            lines.push_back(reader.readLine());
    reader.close();
    if (const FileStatus& failed = reader.error()) {
        problems.push_back({Kind::Unreadable, name, failed->line, failed->reason});
        return std::nullopt;
    }
    return lines;
}

void checkLineCount(const std::string& name, std::size_t found, std::size_t needed,
                    const std::string& what, std::vector<DataProblem>& problems) {
    if (found < needed)
        problems.push_back({Kind::LineCount, name, static_cast<int>(found) + 1,
                            "the file ends after " + std::to_string(found) + " lines; " + what +
                                " need " + std::to_string(needed)});
    else if (found > needed)
        problems.push_back({Kind::LineCount, name, static_cast<int>(needed) + 1,
                            std::to_string(found) + " lines where " + what + " need " +
                                std::to_string(needed) + "; the rest is never read"});
}

// The line counts of the tables that lie in one file each.
struct TableFile {
    std::string name;
    std::size_t lines;
    std::string what;
};

TableFile listFile(const LineList& list, const char* what) {
    // The needed count is the list's own line count, and the text names it, so a list of n lines
    // reads as "the n levels".
    return {list.fileName(), static_cast<std::size_t>(list.lineCount()),
            "the " + std::to_string(list.lineCount()) + " " + what};
}

TableFile recordFile(const RecordShape& shape, const char* what) {
    // Both ranges are inclusive, hence the +1: records 1 to 20 make 20 records. The needed line
    // count itself comes from range.lines(), not from this product.
    const int records = shape.range.lastRecord - shape.range.firstRecord + 1;
    const int fields = shape.range.lastField - shape.range.firstField + 1;
    return {shape.fileName, static_cast<std::size_t>(shape.range.lines()),
            std::to_string(records) + " " + what + " of " + std::to_string(fields) + " lines"};
}

std::vector<TableFile> tableFiles() {
    // This order is the order in which checkGameFolder reports the table files.
    return {
        {GameFiles::newPlayerDefaults, 26, "the 13 minimums and maximums"},
        listFile(LineList::levels(), "levels"),
        listFile(LineList::drinks(), "drinks"),
        recordFile(armorShape(), "armors"),
        recordFile(weaponShape(), "weapons"),
        recordFile(mixedDrinksShape(), "mixed drinks"),
    };
}

void checkDefaults(const std::vector<std::string>& lines, std::vector<DataProblem>& problems) {
    // Only the first 26 lines are tested, since the line count already reports any beyond them.
    // Each line is judged by its position k, and the problem is reported at line k + 1.
    for (std::size_t k = 0; k < std::min<std::size_t>(lines.size(), 26); ++k)
        if (const std::optional<std::string> problem =
                NewPlayerDefaults::valueProblem(static_cast<int>(k), lines[k]))
            problems.push_back({Kind::NotANumber, GameFiles::newPlayerDefaults,
                                static_cast<int>(k) + 1, *problem + ": \"" + lines[k] + "\""});
}

// The dungeon files of the folder by number, whatever the case of their names' letters.
std::vector<std::pair<long long, std::string>> dungeonFiles(const DataFolder& folder) {
    // Static, so the pattern is compiled once. The optional minus lets negative dungeon numbers
    // match, as dungeonName spells them.
    static const QRegularExpression pattern(QStringLiteral("^dungeon_(-?[0-9]+)\\.dat$"),
                                            QRegularExpression::CaseInsensitiveOption);
    std::vector<std::pair<long long, std::string>> files;
    const QStringList names = QDir(folder.folder()).entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        if (const auto match = pattern.match(name); match.hasMatch())
            files.emplace_back(match.captured(1).toLongLong(), name.toStdString());
    // Pairs sort by number first, so dungeons are checked in numeric order (-3, 0, 12), not text
    // order. Two names with the same number that differ only in letter case both stay, and sort by
    // name.
    std::sort(files.begin(), files.end());
    return files;
}

void checkDungeon(const DataFolder& folder, const std::string& name, int monsters,
                  std::vector<DataProblem>& problems) {
    const auto lines = linesOf(folder, name, problems, LineReader::EndMark::Byte26);
    if (!lines)
        return;
    // Lines past the hundredth are not reported, and only the first hundred are decoded.
    if (lines->size() < cellCount)
        problems.push_back({Kind::DungeonShort, name, static_cast<int>(lines->size()) + 1,
                            "the file ends after " + std::to_string(lines->size()) +
                                " lines; a dungeon has " + std::to_string(cellCount) + " cells"});
    // The game reads a cell's marks and codes up to the monster code, its eighth byte.
    constexpr std::size_t cellBytes = 8;
    for (std::size_t k = 0; k < std::min<std::size_t>(lines->size(), cellCount); ++k) {
        const std::string& line = (*lines)[k];
        const int cell = static_cast<int>(k) + 1;
        // Cells run down each column: cell 12 is column 2, row 2, and cell 100 is column 10, row
        // 10.
        const std::string place = "the cell at column " +
                                  std::to_string((cell - 1) / gridSide + 1) + ", row " +
                                  std::to_string((cell - 1) % gridSide + 1);
        if (line.size() < cellBytes)
            problems.push_back({Kind::CellShort, name, cell,
                                place + " has " + std::to_string(line.size()) +
                                    " bytes; the game reads " + std::to_string(cellBytes)});
        // A short line is still decoded; positions it does not reach read as no code.
        const DungeonCell decoded = decodeCellLine(line, cell);
        // monsters is -1 when the names file could not be read, which turns this test off. With 50
        // names, a cell showing M84 is reported. Only the shown monster is checked, not one hidden
        // under an item.
        if (monsters >= 0 && decoded.kind == CellKind::Monster && decoded.number > monsters)
            problems.push_back({Kind::MonsterMissing, name, cell,
                                place + " holds " + decoded.caption +
                                    ", but \"Monster Names.dat\" names " +
                                    std::to_string(monsters) + " monsters"});
    }
}

} // namespace

std::vector<FileError> linesNeverRead(const DataFolder& folder, std::string_view fileName,
                                      std::size_t lines, std::size_t monsterNames) {
    std::size_t needed = 0;
    std::string what;
    // needed is the number of lines the game reads. A file that is neither the monster groups nor
    // one of the table files gives nothing.
    if (fileName == GameFiles::monsters) {
        // Four lines per name: 10 names need 40 lines.
        needed = 4 * monsterNames;
        what = "the " + std::to_string(monsterNames) +
               " names of \"Monster Names.dat\", four lines a monster,";
    } else {
        const std::vector<TableFile> tables = tableFiles();
        const auto table = std::find_if(tables.begin(), tables.end(),
                                        [&](const TableFile& t) { return t.name == fileName; });
        if (table == tables.end())
            return {};
        needed = table->lines;
        what = table->what;
    }
    if (lines <= needed)
        return {};
    const std::string name(fileName);
    return {{FileError::Kind::BadValue, name,
             std::to_string(lines) + " lines where " + what + " need " + std::to_string(needed) +
                 "; the game never reads the rest",
             static_cast<int>(needed) + 1, folder.pathOf(name).toStdString()}};
}

std::vector<FileError> linesNeverRead(const DataFolder& folder, std::string_view fileName) {
    // Read problems go into this local list and are dropped, so an unreadable file yields no error
    // here.
    std::vector<DataProblem> unreadable;
    std::size_t names = 0;
    // For the monster groups, the name count comes from reading the names file first. For any
    // other file it stays 0 and goes unused.
    if (fileName == GameFiles::monsters) {
        const auto lines = linesOf(folder, GameFiles::monsterNames, unreadable);
        if (!lines)
            return {};
        names = lines->size();
    }
    const auto lines = linesOf(folder, std::string(fileName), unreadable);
    if (!lines)
        return {};
    return linesNeverRead(folder, fileName, lines->size(), names);
}

std::vector<DataProblem> checkGameFolder(const DataFolder& folder) {
    const DataFolder::Step step(folder);
    std::vector<DataProblem> problems;
    // Each table file is checked on its own; one that cannot be read is reported and skipped.
    for (const TableFile& table : tableFiles()) {
        const auto lines = linesOf(folder, table.name, problems);
        if (!lines)
            continue;
        checkLineCount(table.name, lines->size(), table.lines, table.what, problems);
        if (table.name == GameFiles::newPlayerDefaults)
            checkDefaults(*lines, problems);
    }

    // -1 marks an unknown name count, which keeps checkDungeon from judging monster numbers.
    int monsters = -1;
    // Both files are read before either result is used, so each missing one is reported.
    const auto names = linesOf(folder, GameFiles::monsterNames, problems);
    const auto groups = linesOf(folder, GameFiles::monsters, problems);
    if (names)
        monsters = static_cast<int>(names->size());
    if (names && groups && groups->size() != 4 * names->size()) {
        const std::size_t needed = 4 * names->size();
        problems.push_back({Kind::MonsterPair, GameFiles::monsters,
                            static_cast<int>(std::min(groups->size(), needed)) + 1,
                            std::to_string(groups->size()) + " lines where the " +
                                std::to_string(names->size()) +
                                " names of \"Monster Names.dat\" need " + std::to_string(needed) +
                                ", four a monster"});
    }

    // Dungeon files come last, in number order.
    for (const auto& [number, name] : dungeonFiles(folder))
        checkDungeon(folder, name, monsters, problems);
    return problems;
}
