/*
 * Turns each window's table into three TableVersion views, each a row count and a function from
 * row and field to a cell, labels their rows and fields as the window does, and builds a
 * TableMerge from base, theirs and mine. The views capture their tables by reference, so they are
 * valid only while those tables exist. The keepBoth functions run takeMineOntoTheirs, writing each
 * field it gives onto their copy at the matching index.
 */
#include "WindowTables.h"

#include "MonsterFiles.h"

#include <string_view>

namespace {

TableVersion recordVersion(const RecordTable& table, int firstRecord, int records, int firstField) {
    // A negative record count gives no rows. Row and field are offsets: with firstRecord 1 and
    // firstField 1, row 0, field 0 reads cell (1, 1).
    return {static_cast<std::size_t>(std::max(records, 0)),
            [&table, firstRecord, firstField](std::size_t row, std::size_t field) {
                return table.cell(firstRecord + static_cast<int>(row),
                                  firstField + static_cast<int>(field));
            }};
}

// "3", or "3 Chain Mail" when the name field (`nameField` of the version, from 0) is not empty.
std::string numberAndName(int number, const TableVersion& version, std::size_t row,
                          std::optional<std::size_t> nameField) {
    std::string label = std::to_string(number);
    if (nameField) {
        const std::string_view name = version.cell(row, *nameField);
        if (!name.empty())
            label.append(1, ' ').append(name);
    }
    return label;
}

// The table as read, where no copy of it is kept: the table now, with each field edited since
// the read as its first edit found it.
TableVersion versionAsRead(const RecordTable& table, const EditLog& edits, int firstRecord,
                           int records, int firstField) {
    return {static_cast<std::size_t>(std::max(records, 0)),
            [&table, &edits, firstRecord, firstField](std::size_t row, std::size_t field) {
                const int record = firstRecord + static_cast<int>(row);
                const int number = firstField + static_cast<int>(field);
                const std::string* asRead = edits.valueAsRead(record, number);
                return asRead ? std::string_view(*asRead) : table.cell(record, number);
            }};
}

TableVersion linesVersion(const std::vector<std::string>& lines) {
    // One field per line, so the field index is not used.
    return {lines.size(),
            [&lines](std::size_t row, std::size_t) { return std::string_view(lines[row]); }};
}

TableVersion defaultsVersion(const NewPlayerDefaults::Values& values) {
    // Values pair up, minimum then maximum: row r, field f is value 2r + f, so row 2, field 1 is
    // value 5.
    return {values.size() / 2, [&values](std::size_t row, std::size_t field) {
                return std::string_view(values[2 * row + field]);
            }};
}

} // namespace

namespace {

TableMerge compareRecords(const RecordShape& shape, const TableVersion& base,
                          const RecordTable& theirs, const RecordTable& mine) {
    const RecordRange& range = shape.range;
    TableLabels labels;
    labels.fields = shape.fieldLabels();
    std::optional<std::size_t> nameField;
    if (shape.nameField)
        nameField = static_cast<std::size_t>(*shape.nameField - range.firstField);
    // The name comes from the version passed to the label, not from a fixed one.
    labels.record = [&range, nameField](std::size_t row, const TableVersion& version) {
        return numberAndName(range.firstRecord + static_cast<int>(row), version, row, nameField);
    };
    // Both ends count: records 0 to 10 make 11.
    const int records = range.lastRecord - range.firstRecord + 1;
    return TableMerge(labels, base,
                      recordVersion(theirs, range.firstRecord, records, range.firstField),
                      recordVersion(mine, range.firstRecord, records, range.firstField));
}

int recordsOf(const RecordShape& shape) {
    return shape.range.lastRecord - shape.range.firstRecord + 1;
}

} // namespace

TableMerge compareRecords(const RecordShape& shape, const RecordTable& base,
                          const RecordTable& theirs, const RecordTable& mine) {
    // The base is a stored copy, viewed over the same range as the other two.
    return compareRecords(
        shape,
        recordVersion(base, shape.range.firstRecord, recordsOf(shape), shape.range.firstField),
        theirs, mine);
}

TableMerge compareRecords(const RecordShape& shape, const EditLog& edits, const RecordTable& theirs,
                          const RecordTable& mine) {
    // The base is rebuilt from the log over mine, so edited fields show their first-edit values.
    return compareRecords(shape,
                          versionAsRead(mine, edits, shape.range.firstRecord, recordsOf(shape),
                                        shape.range.firstField),
                          theirs, mine);
}

void keepBoth(const TableMerge& merge, const RecordShape& shape, RecordTable& theirs) {
    // The range is fixed: the three versions have the same records.
    takeMineOntoTheirs(
        merge, [](std::size_t) {},
        [&](const FieldVersions& field) {
            // Each field the merge takes from mine is written, as mine holds it, at its record and
            // field in the file's range.
            theirs.setCell(shape.range.firstRecord + static_cast<int>(field.row),
                           shape.range.firstField + static_cast<int>(field.field), *field.mine);
        });
}

TableMerge compareLines(const LineList& list, const std::vector<std::string>& base,
                        const std::vector<std::string>& theirs,
                        const std::vector<std::string>& mine) {
    TableLabels labels;
    labels.fields = {"Text"};
    labels.record = [names = list.lineNames()](std::size_t row, const TableVersion&) {
        return row < names.size() ? names[row]
                                  : std::string("Line ").append(std::to_string(row + 1));
    };
    return TableMerge(labels, linesVersion(base), linesVersion(theirs), linesVersion(mine));
}

void keepBoth(const TableMerge& merge, std::vector<std::string>& theirs) {
    // theirs is resized to the merge's row count before fields land in it, so each row index is in
    // range.
    takeMineOntoTheirs(
        merge, [&](std::size_t rows) { theirs.resize(rows); },
        [&](const FieldVersions& field) { theirs[field.row] = *field.mine; });
}

TableMerge compareDefaults(const NewPlayerDefaults::Values& base,
                           const NewPlayerDefaults::Values& theirs,
                           const NewPlayerDefaults::Values& mine) {
    TableLabels labels;
    labels.fields = {"Minimum", "Maximum"};
    labels.record = [](std::size_t row, const TableVersion&) {
        return std::string(NewPlayerDefaults::attributes()[row]);
    };
    return TableMerge(labels, defaultsVersion(base), defaultsVersion(theirs),
                      defaultsVersion(mine));
}

void keepBoth(const TableMerge& merge, NewPlayerDefaults::Values& theirs) {
    // Index 2 * row + field, as in the views: row 0, field 1 is the first maximum.
    takeMineOntoTheirs(
        merge, [](std::size_t) {},
        [&](const FieldVersions& field) { theirs[2 * field.row + field.field] = *field.mine; });
}

namespace {

TableMerge compareMonsters(const TableVersion& base, MonsterVersion theirs, MonsterVersion mine) {
    TableLabels labels;
    labels.fields = MonsterPair::fieldNames();
    labels.record = [](std::size_t row, const TableVersion& version) {
        // Monsters count from 1: row 0 is monster 1. The name is version field 0, which is record
        // field 1.
        return numberAndName(static_cast<int>(row) + 1, version, row, 0);
    };
    // Each version sees records and fields from 1, up to its own count, so theirs may have more or
    // fewer rows than mine.
    return TableMerge(labels, base, recordVersion(theirs.table, 1, theirs.count, 1),
                      recordVersion(mine.table, 1, mine.count, 1));
}

} // namespace

TableMerge compareMonsters(MonsterVersion base, MonsterVersion theirs, MonsterVersion mine) {
    return compareMonsters(recordVersion(base.table, 1, base.count, 1), theirs, mine);
}

TableMerge compareMonsters(const EditLog& edits, MonsterVersion theirs, MonsterVersion mine) {
    // The base takes mine's count as well as its table.
    return compareMonsters(versionAsRead(mine.table, edits, 1, mine.count, 1), theirs, mine);
}

void keepBoth(const TableMerge& merge, RecordTable& theirs) {
    // The window neither adds nor removes monsters, so a merge that keeps both has the
    // file's monsters, and theirs has room for them.
    takeMineOntoTheirs(
        merge, [](std::size_t) {},
        [&](const FieldVersions& field) {
            // Row 0 and field 0 land at monster 1, field 1.
            theirs.setCell(static_cast<int>(field.row) + 1, static_cast<int>(field.field) + 1,
                           *field.mine);
        });
}
