#pragma once

#include "PackedLines.h"
#include "TableRows.h"
#include "ValueRules.h"

#include "store/DataFolder.h"
#include "store/FileFingerprint.h"
#include "store/RecordTable.h"

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

// The game's monsters in two files paired by position: "Monster Names.dat" names them, one a
// line, and "New Monster.dat" describes each in four lines, the first of which repeats the
// name. Only the names file says how many monsters there are. Monsters are changed, never
// added or removed; the two files are written as one, so the names always match their
// records.
class MonsterPair final {
public:
    static constexpr int fields = 4;
    // The table has room for this many monsters at least.
    static constexpr int tableRecords = 256;

    explicit MonsterPair(DataFolder folder) : m_folder(std::move(folder)) {}

    // Both files' full paths, the names first.
    QStringList paths() const;

    // The records file ended inside a monster's four lines.
    struct ShortRecords final {
        std::string path;  // the records file's full path
        int linesRead = 0; // lines the file held
        int linesWanted = 0;
        int firstShort = 0;    // the first monster whose four lines the file did not hold
        int missingFields = 0; // that monster's fields the file lacked (1 to 3)
    };
    struct Read final {
        PackedLines names;           // the names as read, one a monster
        FileStatus namesProblem{};   // the names file missing or unreadable
        FileStatus recordsProblem{}; // the records file missing or unreadable, unless short
        std::optional<ShortRecords> shortRecords{};
        int recordLines = 0; // lines the records file holds, those past the monsters too
        // What both files were when read, in the order of paths().
        std::vector<FileFingerprint> prints{};
    };
    // Reads both files in one pass each, fingerprinting them on the way: monster k's name is
    // field 1 of record k, its other lines fields 2 to 4. What a file lacks stays empty.
    Read read();
    // Writes monsters 1 to count() into both files as one; when either fails, both keep
    // their old bytes.
    FileStatus write() const;
    // File `file` of paths() as written for monsters 1 to `count`, whose fields 1 to 4 are
    // cell(monster, field): the names file a name a line, the records file four lines a
    // monster, its name first.
    static void eachLine(std::size_t file, int count, const CellAt& cell, const LineSink& take);

    int count() const { return m_count; }
    // An empty table of this many monsters, for a program that fills it.
    void reset(int count);
    RecordTable& table() { return m_table; }
    const RecordTable& table() const { return m_table; }

    // Fields 1 to 4 as the window names its boxes: "Monster Name", "Monster Field 2" to
    // "Monster Field 4".
    static const std::vector<std::string>& fieldNames();
    // Monsters 1 to count(), their fields named so.
    TableRows rows() const;

private:
    DataFolder m_folder;
    int m_count = 0;
    RecordTable m_table{tableRecords, fields};
};

// The monster names as a dungeon's notes use them: line n of "Monster Names.dat" names
// monster n, read as the dungeon files are (CR LF, a lone CR, the byte 26 as the end), at
// most 256 of them. A folder without that file, or whose file cannot be read, has no names:
// they only explain the grid, so they never stop a load.
class MonsterNames final {
public:
    MonsterNames() = default;
    static MonsterNames readFrom(const QString& folder);

    // Monster n's name; nullptr when the file has no line n.
    const std::string* nameOf(int monster) const;
    // Whether the file was there and read: without it no monster can be said to be missing.
    bool isRead() const { return m_read; }
    // How many names the file holds (at most 256).
    int count() const { return static_cast<int>(m_names.size()); }

private:
    std::vector<std::string> m_names;
    bool m_read = false;
};
