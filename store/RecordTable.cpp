#include "RecordTable.h"

#include "LineReader.h"
#include "LineWriter.h"

#include <cassert>

RecordTable::RecordTable(int highestRecord, int highestField)
    : m_highestRecord(highestRecord), m_highestField(highestField),
      m_cells(static_cast<std::size_t>((highestRecord + 1) * (highestField + 1))) {}

std::size_t RecordTable::indexOf(int record, int field) const {
    assert(record >= 0 && record <= m_highestRecord && field >= 0 && field <= m_highestField);
    return static_cast<std::size_t>(record * (m_highestField + 1) + field);
}

const std::string& RecordTable::cell(int record, int field) const {
    return m_cells[indexOf(record, field)];
}

void RecordTable::setCell(int record, int field, std::string text) {
    m_cells[indexOf(record, field)] = std::move(text);
}

int RecordTable::loadRecords(LineReader& reader, int firstRecord, int lastRecord, int firstField,
                             int lastField) {
    int found = 0;
    for (int r = firstRecord; r <= lastRecord; ++r)
        for (int f = firstField; f <= lastField; ++f) {
            std::string line = reader.readLine();
            if (!reader.error())
                ++found;
            setCell(r, f, std::move(line));
        }
    return found;
}

void RecordTable::saveRecords(LineWriter& writer, int firstRecord, int lastRecord, int firstField,
                              int lastField) const {
    for (int r = firstRecord; r <= lastRecord; ++r)
        for (int f = firstField; f <= lastField; ++f)
            writer.writeLine(cell(r, f));
}

void RecordTable::showRecord(int record, int firstField, TextBoxArray& boxes) const {
    for (int k = 0; k < boxes.count(); ++k)
        boxes.setText(k, cell(record, firstField + k));
}

void RecordTable::storeRecord(int record, int firstField, const TextBoxArray& boxes) {
    for (int k = 0; k < boxes.count(); ++k)
        setCell(record, firstField + k, boxes.text(k));
}
