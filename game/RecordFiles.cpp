/*
 * Defines three record-file layouts and reads, writes and lists one such file through a
 * RecordTable. GameRecords keeps the address of its shape and sizes its table from it. It loads
 * with the shape's range and writes by walking that same range through eachLine, so a read and a
 * later write cover the same lines in the same order.
 */
#include "RecordFiles.h"

#include "GameFiles.h"

#include "store/LineWriter.h"

const RecordShape& armorShape() {
    // Each shape is a function-local static built on the first call. The returned reference
    // therefore stays valid for GameRecords, which keeps only its address.
    static const RecordShape shape{
        GameFiles::armor, {1, 13, 1, 4}, 13, 1, 13, {"Armor Name", "Cost", "Weight", "Class"}, 1};
    return shape;
}

const RecordShape& weaponShape() {
    static const RecordShape shape{
        GameFiles::weapons,
        {1, 71, 1, 8},
        76,
        1,
        71,
        {"Name", "Cost", "Weight", "Type", "Use", "Short", "Medium", "Long"},
        1};
    return shape;
}

const RecordShape& mixedDrinksShape() {
    static const RecordShape shape{
        GameFiles::mixedDrinks,
        {0, 96, 0, 6},
        96,
        1,
        96,
        {"Charm", "Constitution", "Dexterity", "Intelligence", "Strength", "Wisdom"},
        std::nullopt};
    return shape;
}

std::vector<std::string> RecordShape::fieldLabels() const {
    std::vector<std::string> labels;
    // Only fields numbered below 1 get a numbered label. For the drinks shape, which starts at
    // field 0, this gives "Field 0" followed by the six names: seven labels for fields 0 to 6.
    for (int field = range.firstField; field < 1; ++field)
        labels.push_back("Field " + std::to_string(field));
    labels.insert(labels.end(), fieldNames.begin(), fieldNames.end());
    return labels;
}

GameRecords::GameRecords(const RecordShape& shape)
    : m_shape(&shape), m_table(shape.tableRecords, shape.range.lastField) {}

FileStatus GameRecords::read(const DataFolder& folder) {
    return readFile(path(folder));
}

FileStatus GameRecords::readFile(const QString& path) {
    return loadRecordFile(m_table, path, m_shape->range, &m_linesInFile);
}

void GameRecords::eachLine(const RecordShape& shape, const CellAt& cell, const LineSink& take) {
    const RecordRange& range = shape.range;
    // Output is record-major: all fields of one record before the next. For armor that is 13 × 4 =
    // 52 lines.
    for (int record = range.firstRecord; record <= range.lastRecord; ++record)
        for (int field = range.firstField; field <= range.lastField; ++field)
            take(cell(record, field));
}

FileStatus GameRecords::write(const DataFolder& folder) const {
    LineWriter writer;
    if (FileStatus failed = writer.open(path(folder), folder.backups()))
        return failed;
    eachLine(
        *m_shape, [this](int record, int field) { return m_table.cell(record, field); },
        [&writer](std::string_view line) { writer.writeLine(line); });
    return writer.close();
}

TableRows GameRecords::rows() const {
    TableRows rows;
    rows.fieldNames.assign(m_shape->fieldNames.begin(), m_shape->fieldNames.end());
    // Shown rows take one field per name, starting at field 1, so a field 0 is never listed.
    // firstShown also skips record 0 of the drinks file.
    for (int record = m_shape->firstShown; record <= m_shape->lastShown; ++record) {
        TableRow row{record, {}};
        for (int field = 1; field <= static_cast<int>(m_shape->fieldNames.size()); ++field)
            row.fields.emplace_back(m_table.cell(record, field));
        rows.rows.push_back(std::move(row));
    }
    return rows;
}
