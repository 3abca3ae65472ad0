/*
 * Keeps every real edit in order and, for each record and field, the indices of its first and
 * latest edit. A field counts as changed while its first old value differs from its latest new
 * one.
 */
#include "EditLog.h"

bool EditLog::changed(const FieldEdits& field) const {
    return m_edits[field.first].before != m_edits[field.last].after;
}

void EditLog::record(int record, int field, std::string_view before, std::string_view after) {
    if (before == after)
        return;
    m_edits.push_back({record, field, std::string(before), std::string(after)});
    const std::size_t index = m_edits.size() - 1;
    // A field edited before keeps its first index; a new field starts with first and last both at
    // this edit.
    const auto [place, isNew] = m_fields.try_emplace({record, field}, FieldEdits{index, index});
    FieldEdits& edits = place->second;
    const bool wasChanged = !isNew && changed(edits);
    edits.last = index;
    const bool isChanged = changed(edits);
    // 5 → 7 raises the count to 1; a later 7 → 5 drops it to 0.
    if (isChanged && !wasChanged)
        ++m_fieldsChanged;
    else if (wasChanged && !isChanged)
        --m_fieldsChanged;
}

const std::string* EditLog::valueAsRead(int record, int field) const {
    const auto place = m_fields.find({record, field});
    return place == m_fields.end() ? nullptr : &m_edits[place->second.first].before;
}

void EditLog::clear() {
    m_edits.clear();
    m_fields.clear();
    m_fieldsChanged = 0;
}
