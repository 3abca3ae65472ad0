#pragma once

#include <string>
#include <vector>

class LineReader;
class LineWriter;

// The text boxes a window shows one record in, addressed by index; the table needs only to
// read and set their texts.
class TextBoxArray {
public:
    virtual ~TextBoxArray() = default;
    virtual int count() const = 0;
    virtual std::string text(int index) const = 0;
    virtual void setText(int index, const std::string& text) = 0;
};

// A fixed rectangle of text cells, record by field, both from 0, that a record editor
// keeps its whole file in. The file holds the records one after another, one field a line.
class RecordTable final {
public:
    RecordTable(int highestRecord, int highestField);

    int highestRecord() const { return m_highestRecord; }
    int highestField() const { return m_highestField; }

    const std::string& cell(int record, int field) const;
    void setCell(int record, int field, std::string text);

    // Fills the range from the reader's next lines in record-major order. Gives the number
    // of lines the file had for it; when the file ends early the rest of the range is
    // emptied and the reader holds the error.
    int loadRecords(LineReader& reader, int firstRecord, int lastRecord, int firstField,
                    int lastField);
    void saveRecords(LineWriter& writer, int firstRecord, int lastRecord, int firstField,
                     int lastField) const;

    // Box k shows (and is stored into) field firstField + k of the record.
    void showRecord(int record, int firstField, TextBoxArray& boxes) const;
    void storeRecord(int record, int firstField, const TextBoxArray& boxes);

    static int linesIn(int firstRecord, int lastRecord, int firstField, int lastField) {
        return (lastRecord - firstRecord + 1) * (lastField - firstField + 1);
    }

private:
    std::size_t indexOf(int record, int field) const;

    int m_highestRecord;
    int m_highestField;
    std::vector<std::string> m_cells;
};
