/*
 * Keeps each cell as an offset and length into one shared text buffer, and moves a text into a map
 * of its own only when appending it would pass the buffer's limit. setCell reuses a cell's own
 * bytes when the new text is no longer, and otherwise appends. loadRecords and saveRecords walk a
 * range record by record and field by field, which is the file's line order.
 */
#include "RecordTable.h"

#include "LineReader.h"
#include "LineWriter.h"

#include <algorithm>
#include <cassert>

RecordTable::RecordTable(int highestRecord, int highestField, std::size_t packedTextLimit)
    : m_highestRecord(highestRecord), m_highestField(highestField),
      m_packedTextLimit(std::min(packedTextLimit, maxPackedText)),
      m_spans(static_cast<std::size_t>(highestRecord + 1) *
              static_cast<std::size_t>(highestField + 1)) {}

std::size_t RecordTable::indexOf(int record, int field) const {
    assert(record >= 0 && record <= m_highestRecord && field >= 0 && field <= m_highestField);
    // Record-major: with highestField 3, record 2 field 1 is cell 2*4+1 = 9.
    return static_cast<std::size_t>(record * (m_highestField + 1) + field);
}

std::string_view RecordTable::cell(int record, int field) const {
    const std::size_t index = indexOf(record, field);
    const Span span = m_spans[index];
    // A length of `apart` marks a cell kept in m_apart; packed lengths stay below it, since the
    // limit is capped at maxPackedText.
    if (span.length == apart)
        return m_apart.at(index);
    return std::string_view(m_text).substr(span.offset, span.length);
}

void RecordTable::setCell(int record, int field, std::string_view text) {
    const std::size_t index = indexOf(record, field);
    Span& span = m_spans[index];
    if (span.length != apart && text.size() <= span.length) {
        // The old text's bytes belong to this cell alone: the new one takes their place
        // (moved, since it may be a part of them).
        std::char_traits<char>::move(m_text.data() + span.offset, text.data(), text.size());
        span.length = static_cast<std::uint32_t>(text.size());
        return;
    }
    // Appending leaves the cell's old bytes unused in the buffer, and nothing here reclaims them.
    if (m_text.size() + text.size() <= m_packedTextLimit) {
        if (!m_apart.empty()) // a load fills a million cells, none of them apart
            m_apart.erase(index);
        span = {static_cast<std::uint32_t>(m_text.size()), static_cast<std::uint32_t>(text.size())};
        m_text.append(text);
        return;
    }
    m_apart[index] = std::string(text);
    span = {0, apart};
}

int RecordTable::loadRecords(LineReader& reader, int firstRecord, int lastRecord, int firstField,
                             int lastField) {
    int found = 0;
    for (int r = firstRecord; r <= lastRecord; ++r)
        for (int f = firstField; f <= lastField; ++f) {
            const std::string line = reader.readLine();
            // Each cell of the range is set even after the reader has failed, so all of it is
            // overwritten, but only lines read without error are counted.
            if (!reader.error())
                ++found;
            setCell(r, f, line);
        }
    return found;
}

void RecordTable::saveRecords(LineWriter& writer, int firstRecord, int lastRecord, int firstField,
                              int lastField) const {
    for (int r = firstRecord; r <= lastRecord; ++r)
        for (int f = firstField; f <= lastField; ++f)
            writer.writeLine(cell(r, f));
}
