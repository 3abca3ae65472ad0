#pragma once

#include "TableRows.h"
#include "ValueRules.h"

#include "store/DataFolder.h"
#include "store/RecordFile.h"
#include "store/RecordTable.h"

#include <optional>
#include <string>
#include <vector>

// How a file the game keeps as records of fields, one field a line, is laid out, and what a
// window shows of it.
struct RecordShape final {
    const char* fileName;
    RecordRange range; // the file's lines, record after record
    int tableRecords;  // room for this many records (from 1)
    int firstShown;    // the records a window shows, counted as it counts them
    int lastShown;
    std::vector<const char*> fieldNames; // fields 1, 2, ... as the window labels them
    // The field that names a record ("3 Chain Mail"), counted as the file counts its fields;
    // nothing when the records have no name.
    std::optional<int> nameField;

    // A label for every field of the range, in file order: a field before field 1, which no
    // window shows and so none labels, is called by its number ("Field 0").
    std::vector<std::string> fieldLabels() const;
};

// "Armor.dat": 13 armors of name, cost, weight and class.
const RecordShape& armorShape();
// "Weapon.dat": 71 weapons of eight fields; the table has room for 76.
const RecordShape& weaponShape();
// "Drinks Value.dat": records 0 to 96 of fields 0 to 6, what a mixed drink does to six
// attributes. Record 0 and field 0 are never shown, but they are the game's and are written
// back unchanged.
const RecordShape& mixedDrinksShape();

// One record file kept whole in a table.
class GameRecords final {
public:
    explicit GameRecords(const RecordShape& shape);

    const RecordShape& shape() const { return *m_shape; }
    QString path(const DataFolder& folder) const { return folder.pathOf(m_shape->fileName); }

    // Fills the table from the file. A missing, unreadable or short file leaves the rest
    // empty and is the problem returned.
    FileStatus read(const DataFolder& folder);
    // The same from the file at the path, which need not be in a game folder (a backup).
    FileStatus readFile(const QString& path);
    // The lines the file held at the last read, those past the range too.
    int linesInFile() const { return m_linesInFile; }
    // Writes the file's whole range; the old file is replaced only when all of it was written.
    FileStatus write(const DataFolder& folder) const;
    // A file of this shape's lines as written: the range's records one after another, one
    // field a line.
    static void eachLine(const RecordShape& shape, const CellAt& cell, const LineSink& take);

    RecordTable& table() { return m_table; }
    const RecordTable& table() const { return m_table; }

    // The records shown, from field 1.
    TableRows rows() const;

private:
    const RecordShape* m_shape;
    RecordTable m_table;
    int m_linesInFile = 0;
};
