/*
 * Copies one record's cells into a run of boxes and back, box k pairing with field firstField + k.
 */
#include "TextBoxArray.h"

#include "store/RecordTable.h"

void showRecord(const RecordTable& table, int record, int firstField, TextBoxArray& boxes) {
    for (int k = 0; k < boxes.count(); ++k)
        boxes.setText(k, std::string(table.cell(record, firstField + k)));
}

void storeRecord(RecordTable& table, int record, int firstField, const TextBoxArray& boxes) {
    for (int k = 0; k < boxes.count(); ++k)
        table.setCell(record, firstField + k, boxes.text(k));
}
