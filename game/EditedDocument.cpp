/*
 * Routes reads, writes and value changes through the edit log, which is emptied after any read and
 * after a write that succeeds.
 */
#include "EditedDocument.h"

EditedDocument::Read EditedDocument::read() {
    m_edits.clear();
    return readFiles();
}

void EditedDocument::edit(int record, int field, std::string_view value) {
    // The old value is taken before setValue overwrites it.
    m_edits.record(record, field, this->value(record, field), value);
    setValue(record, field, value);
}

FileStatus EditedDocument::write() {
    FileStatus failed = writeFiles();
    if (!failed)
        m_edits.clear();
    return failed;
}

void EditedDocument::takeTheirChanges(const TableMerge& merge, const FieldOfRow& where) {
    for (const FieldVersions& field : merge.differences())
        if (field.state == FieldState::TheirsChanged && field.theirs) {
            const auto [record, number] = where(field.row, field.field);
            edit(record, number, *field.theirs);
        }
}
