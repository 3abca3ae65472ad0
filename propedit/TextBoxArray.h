#pragma once

#include <string>

class RecordTable;

// The text boxes a window shows one record in, addressed by index; a record is shown in them
// and stored from them through their texts only.
class TextBoxArray {
public:
    virtual ~TextBoxArray() = default;
    virtual int count() const = 0;
    virtual std::string text(int index) const = 0;
    virtual void setText(int index, const std::string& text) = 0;
};

// Box k shows (and is stored into) field firstField + k of the record.
void showRecord(const RecordTable& table, int record, int firstField, TextBoxArray& boxes);
void storeRecord(RecordTable& table, int record, int firstField, const TextBoxArray& boxes);
