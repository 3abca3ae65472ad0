#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class LineReader;
class LineWriter;

// A fixed rectangle of text cells, record by field, both from 0, that a record editor
// keeps its whole file in. The file holds the records one after another, one field a line.
//
// A monster file may hold a million records: the cells' texts lie one after another in one
// buffer and each cell keeps only where its text lies (8 bytes), instead of a string object
// (32 bytes) of its own. A text that no longer fits the buffer's 32-bit offsets (past
// packedTextLimit) is kept on its own.
class RecordTable final {
public:
    static constexpr std::size_t maxPackedText = std::numeric_limits<std::uint32_t>::max() - 1;

    RecordTable(int highestRecord, int highestField, std::size_t packedTextLimit = maxPackedText);

    int highestRecord() const { return m_highestRecord; }
    int highestField() const { return m_highestField; }

    // Room for this many bytes of text, so that a large load fills the buffer without
    // moving it.
    void reserveText(std::size_t bytes) { m_text.reserve(std::min(bytes, m_packedTextLimit)); }

    // The view lasts until the next setCell or load.
    std::string_view cell(int record, int field) const;
    void setCell(int record, int field, std::string_view text);

    // Fills the range from the reader's next lines in record-major order. Gives the number
    // of lines the file had for it; when the file ends early the rest of the range is
    // emptied and the reader holds the error.
    int loadRecords(LineReader& reader, int firstRecord, int lastRecord, int firstField,
                    int lastField);
    void saveRecords(LineWriter& writer, int firstRecord, int lastRecord, int firstField,
                     int lastField) const;

    static int linesIn(int firstRecord, int lastRecord, int firstField, int lastField) {
        return (lastRecord - firstRecord + 1) * (lastField - firstField + 1);
    }

private:
    std::size_t indexOf(int record, int field) const;

    // Where a cell's text lies in m_text; a cell with length `apart` is in m_apart.
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
    };
    static constexpr std::uint32_t apart = std::numeric_limits<std::uint32_t>::max();

    int m_highestRecord;
    int m_highestField;
    std::size_t m_packedTextLimit;
    std::vector<Span> m_spans;
    std::string m_text;
    std::unordered_map<std::size_t, std::string> m_apart;
};
