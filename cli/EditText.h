#pragma once

#include "game/GameTable.h"

#include <optional>
#include <string>
#include <vector>

// A table, or one record of it, as plain text for the sysop's own editor: a heading a record
// ("[3 Chain Mail]", "[Age]"), then one "Field: value" line a field, in file order. The one
// blank after the colon is no part of the value, so a number's leading blank shows as a second
// one. Values are UTF-8; a backslash and a line feed inside a value are written \\ and \n.
// Lines that begin with # are notes and blank lines are nothing.
class EditText final {
public:
    // `row`: the one record to write, or every record.
    EditText(GameTable table, std::optional<std::size_t> row) : m_table(table), m_row(row) {}

    // The text for the version `current`: what the file is and how to edit it, then the
    // records.
    std::string write(const TableText& current) const;
    // Notes to put above a text (each problem of the last try, "line 4: ..."), and the text
    // without the notes put above it.
    static std::string notes(const std::vector<std::string>& lines);
    static std::string_view withoutNotes(std::string_view text,
                                         const std::vector<std::string>& lines);

    // The version the text holds: `current` with the text's values in place of its records'.
    // A problem names the text's line and what is wrong there.
    struct Read {
        TableText table;
        std::vector<std::string> problems;
    };
    Read read(const TableText& current, std::string_view text) const;

private:
    std::string heading(const TableText& table, std::size_t row) const;

    GameTable m_table;
    std::optional<std::size_t> m_row;
};
