/*
 * Reads and writes the monster pair: a names file with one name per line, and a records file where
 * each monster takes fields lines, the first repeating its name. read() takes the names first to
 * size the table, then fills the remaining fields from the records file, reporting a records file
 * that ends early separately from other failures. write() sends the cells back out through
 * eachLine and closes both files together. MonsterNames reads only the names, up to the dungeon
 * limit, for lookup by monster number.
 */
#include "MonsterFiles.h"

#include "GameFiles.h"

#include "store/LineReader.h"
#include "store/LineWriter.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Room for the lines about as large as their files; a reservation is only address space
// until it is used.
std::size_t reservationFor(const QString& path) {
    // A missing file reports size 0, and a file over 1 GiB reserves only 1 GiB.
    constexpr qint64 mostReserved = qint64{1} << 30;
    return static_cast<std::size_t>(std::clamp<qint64>(QFileInfo(path).size(), 0, mostReserved));
}

// The game keeps at most 256 monsters; a dungeon's monster code cannot name more.
constexpr int mostDungeonMonsters = 256;

} // namespace

QStringList MonsterPair::paths() const {
    return {m_folder.pathOf(GameFiles::monsterNames), m_folder.pathOf(GameFiles::monsters)};
}

void MonsterPair::reset(int count) {
    // The table keeps at least tableRecords rows whatever the count; m_count alone says how many
    // of them are monsters.
    m_count = count;
    m_table = RecordTable(std::max(tableRecords, count), fields);
}

MonsterPair::Read MonsterPair::read() {
    const QString namesPath = m_folder.pathOf(GameFiles::monsterNames);
    const QString recordsPath = m_folder.pathOf(GameFiles::monsters);
    Read read;
    LineReader names;
    LineReader records;
    const FileStatus namesNotOpened = names.open(namesPath);
    const FileStatus recordsNotOpened = records.open(recordsPath);
    names.fingerprintWhileReading();
    records.fingerprintWhileReading();

    // The names are read first, so that the table is made once at its size and filled in
    // place. One text takes every line in turn.
    std::string line;
    read.names.reserve(reservationFor(namesPath));
    // Reading names stops at the end or at the first read error, which is reported below as the
    // names problem.
    while (!names.atEnd()) {
        names.readLine(line);
        if (names.error())
            break;
        read.names.append(line);
    }
    read.prints.push_back(names.fingerprint());
    names.close();
    reset(static_cast<int>(read.names.size()));
    m_table.reserveText(reservationFor(recordsPath));
    int firstShort = 0;
    // The name cell comes from the names file, not from the records file's copy of it. firstShort
    // keeps the first monster during whose lines the records reader had an error.
    for (int r = 1; r <= m_count; ++r) {
        m_table.setCell(r, 1, read.names[static_cast<std::size_t>(r - 1)]);
        records.readLine(line); // the name again
        for (int f = 2; f <= fields; ++f) {
            records.readLine(line);
            m_table.setCell(r, f, line);
        }
        if (records.error() && firstShort == 0)
            firstShort = r;
    }
    read.recordLines = records.linesRead() + records.skipLines();
    read.prints.push_back(records.fingerprint());
    records.close();

    // With four lines per monster and 8 lines read, monster 3 is the first short one, and missing
    // is min(3, 12 - 8) = 3: all three of its fields after the name.
    read.namesProblem = namesNotOpened ? namesNotOpened : names.error();
    if (recordsNotOpened) {
        read.recordsProblem = recordsNotOpened;
    } else if (firstShort > 0 && records.readPastEnd()) {
        // Monster k takes lines 4k-3 to 4k; the first of them repeats the name and is no field
        // of the record, so the missing ones are counted from the fourth line back.
        read.shortRecords =
            ShortRecords{records.error()->path, records.linesRead(), m_count * fields, firstShort,
                         std::min(fields - 1, firstShort * fields - records.linesRead())};
    } else {
        read.recordsProblem = records.error();
    }
    return read;
}

FileStatus MonsterPair::write() const {
    LineWriter names;
    LineWriter records;
    if (FileStatus failed =
            names.open(m_folder.pathOf(GameFiles::monsterNames), m_folder.backups()))
        return failed;
    if (FileStatus failed = records.open(m_folder.pathOf(GameFiles::monsters), m_folder.backups()))
        return failed;
    const CellAt cell = [this](int record, int field) { return m_table.cell(record, field); };
    // The names file gets one line per monster; the records file gets every field of each monster,
    // name first.
    eachLine(0, m_count, cell, [&names](std::string_view line) { names.writeLine(line); });
    eachLine(1, m_count, cell, [&records](std::string_view line) { records.writeLine(line); });
    LineWriter* const both[] = {&names, &records};
    return LineWriter::closeTogether(both);
}

// File 0 takes only each name. Any other index takes all fields of each record in order, so record
// r starts at line (r - 1) * fields + 1.
void MonsterPair::eachLine(std::size_t file, int count, const CellAt& cell, const LineSink& take) {
    for (int r = 1; r <= count; ++r) {
        if (file == 0) {
            take(cell(r, 1));
            continue;
        }
        for (int f = 1; f <= fields; ++f)
            take(cell(r, f));
    }
}

const std::vector<std::string>& MonsterPair::fieldNames() {
    static const std::vector<std::string> names{"Monster Name", "Monster Field 2",
                                                "Monster Field 3", "Monster Field 4"};
    return names;
}

TableRows MonsterPair::rows() const {
    TableRows rows{fieldNames(), {}};
    rows.rows.reserve(static_cast<std::size_t>(m_count));
    for (int r = 1; r <= m_count; ++r) {
        TableRow row{r, {}};
        for (int f = 1; f <= fields; ++f)
            row.fields.emplace_back(m_table.cell(r, f));
        rows.rows.push_back(std::move(row));
    }
    return rows;
}

MonsterNames MonsterNames::readFrom(const QString& folder) {
    MonsterNames names;
    LineReader reader(LineReader::EndMark::Byte26);
    if (reader.open(DataFolder::pathIn(folder, GameFiles::monsterNames)))
        return names;
    // Lines past the 256th are never read. A file that cannot be opened or read gives an empty
    // list with m_read left false.
    while (static_cast<int>(names.m_names.size()) < mostDungeonMonsters && !reader.atEnd()) {
        std::string name = reader.readLine();
        if (reader.error())
            return MonsterNames();
        names.m_names.push_back(std::move(name));
    }
    names.m_read = true;
    return names;
}

// Monster numbers start at 1; 0, negatives and numbers past the names read all give null.
const std::string* MonsterNames::nameOf(int monster) const {
    if (monster < 1 || monster > static_cast<int>(m_names.size()))
        return nullptr;
    return &m_names[static_cast<std::size_t>(monster - 1)];
}
