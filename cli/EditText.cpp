/*
 * Converts a table between its bytes and the text the sysop edits. write gives an explanatory
 * header, then for each record a heading and one escaped "Field: value" line per field. read walks
 * the saved lines in order, assigning each heading to the next expected record and each value line
 * to the next header column, and unescapes values into a copy of `current`. Problems are gathered
 * as "line N: ..." strings rather than stopping the read. notes and withoutNotes add and strip the
 * "# " lines that carry those problems into the next try.
 */
#include "EditText.h"

#include "store/CodePage.h"

#include <QString>

namespace {

// Converts code-page bytes to UTF-8, then doubles each backslash and writes each line feed as \n.
// For example, `C:\x` followed by a line feed becomes `C:\\x\n`.
std::string escaped(std::string_view bytes) {
    QByteArray utf8;
    appendUtf8(utf8, bytes);
    std::string text;
    for (const char c : utf8)
        text += c == '\\'   ? std::string("\\\\")
                : c == '\n' ? std::string("\\n")
                            : std::string(1, c);
    return text;
}

// The value's bytes in the game's code page, or why it has none.
std::optional<std::string> unescaped(std::string_view text, std::string& problem) {
    std::string utf8;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '\\') {
            utf8 += text[k];
            continue;
        }
        const char next = k + 1 < text.size() ? text[k + 1] : '\0';
        if (next != '\\' && next != 'n') {
            problem = "a backslash stands before \\ or n only; write \\\\ for one";
            return std::nullopt;
        }
        utf8 += next == 'n' ? '\n' : '\\';
        // Skips the escaped character that has just been consumed.
        ++k;
    }
    const QString shown = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // Invalid UTF-8 decodes to replacement characters, so re-encoding the decoded text no longer
    // matches the bytes; that mismatch is what detects it.
    if (shown.toUtf8() != QByteArray(utf8.data(), static_cast<qsizetype>(utf8.size()))) {
        problem = "the text is no UTF-8";
        return std::nullopt;
    }
    // Each UTF-16 unit is checked on its own, and the first one without a code-page byte is named.
    for (const QChar c : shown)
        if (!fitsCodePage(QString(c))) {
            problem =
                QStringLiteral("'%1' has no byte in the game's code page").arg(c).toStdString();
            return std::nullopt;
        }
    return fromDisplay(shown);
}

// Splits on line feeds and drops one trailing carriage return, so CRLF text reads the same. Blank
// lines stay as empty entries, which keeps "line N" numbers right. A final line feed adds no empty
// last line, and an empty text gives no lines.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

} // namespace

std::string EditText::heading(const TableText& table, std::size_t row) const {
    std::string text(1, '[');
    // Gives "[key name]" when the table has a name column, else "[key]".
    text.append(escaped(table.cell(row, 0)));
    if (const std::optional<std::size_t> name = m_table.nameColumn())
        text.append(1, ' ').append(escaped(table.cell(row, *name)));
    return text.append(1, ']');
}

// Each note line becomes "# line", followed by a lone "#" separator; an empty list gives an empty
// string.
std::string EditText::notes(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "# " + line + "\n";
    return lines.empty() ? text : text + "#\n";
}

std::string_view EditText::withoutNotes(std::string_view text,
                                        const std::vector<std::string>& lines) {
    const std::string above = notes(lines);
    // Strips the notes only when the text begins with exactly them; otherwise the text comes back
    // whole.
    return text.starts_with(above) ? text.substr(above.size()) : text;
}

std::string EditText::write(const TableText& current) const {
    std::string text;
    std::string files;
    for (const std::string& file : m_table.fileNames())
        files += (files.empty() ? "" : ", ") + file;
    text += "# kelvarn-data edit " + m_table.name() + " (" + files +
            ")\n"
            "# Change the values after the colons: the one blank after a colon is no part of\n"
            "# the value. Records are neither added nor removed. Save and quit to write the\n"
            "# changes; quit without saving to write nothing.\n";
    for (std::size_t row = 0; row < current.rowCount(); ++row) {
        // With a record chosen, only that row is written.
        if (m_row && row != *m_row)
            continue;
        text.append(1, '\n').append(heading(current, row)).append(1, '\n');
        for (std::size_t column = 1; column < current.header.size(); ++column)
            text.append(current.header[column])
                .append(": ")
                .append(escaped(current.cell(row, column)))
                .append(1, '\n');
    }
    return text;
}

EditText::Read EditText::read(const TableText& current, std::string_view text) const {
    // `rows` starts as a copy of `current`, so any field not read keeps its current value.
    TableText::Rows rows = current.rows();
    Read read;
    const auto problem = [&read](std::size_t line, const std::string& what) {
        read.problems.push_back("line " + std::to_string(line + 1) + ": " + what);
    };
    const std::vector<std::string_view> lines = linesOf(text);
    // Records are expected in order from `next` up to `end`; with one record chosen, that range
    // holds only that record.
    std::size_t next = m_row ? *m_row : 0;
    const std::size_t end = m_row ? *m_row + 1 : rows.size();
    std::optional<std::size_t> row;
    std::size_t column = 1;
    const std::size_t width = current.header.size();
    // Run at each new heading and at the end: it reports the first field the record never reached.
    const auto recordEnds = [&](std::size_t line) {
        if (row && column < width)
            problem(line, "the record " + std::string(current.cell(*row, 0)) + " lacks \"" +
                              current.header[column] + ":\"");
    };
    for (std::size_t at = 0; at < lines.size(); ++at) {
        const std::string_view line = lines[at];
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            recordEnds(at);
            // A heading past the last record is reported and clears `row`, so its value lines are
            // then reported as coming before a heading.
            if (next >= end) {
                problem(at, "a record past the last; records are neither added nor removed");
                row.reset();
                continue;
            }
            const std::string expected = escaped(current.cell(next, 0));
            // Without a ']', npos-1 reaches past the end, so the rest of the line counts as
            // inside.
            const std::string_view inside = line.substr(1, line.find(']') - 1);
            // Only the part before the first blank is compared with the key; any name text after
            // it is not checked. Without a name column, a key that itself contains blanks may
            // match as a whole. Even on a mismatch, the heading still takes the next record.
            if (inside.substr(0, inside.find(' ')) != expected &&
                (m_table.nameColumn() || inside != expected))
                problem(at, "the record here is [" + expected + "]");
            row = next++;
            column = 1;
            continue;
        }
        if (!row) {
            problem(at, "a value before the first record's heading");
            continue;
        }
        if (column >= width) {
            problem(at, "the record " + std::string(current.cell(*row, 0)) + " has " +
                            std::to_string(width - 1) + " fields");
            continue;
        }
        const std::string& field = current.header[column];
        // Fields must come in header order. A wrong name is reported but still advances the
        // column, so the next line is compared with the next field.
        if (!line.starts_with(field + ":")) {
            problem(at, "the field here is \"" + field + ":\"");
            ++column;
            continue;
        }
        // Only the single blank after the colon is dropped, so "Weight:  12" gives " 12".
        std::string_view value = line.substr(field.size() + 1);
        if (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        std::string why;
        // A value that fails to unescape is reported, and the record keeps its current bytes.
        if (const std::optional<std::string> bytes = unescaped(value, why))
            rows[*row][column] = *bytes;
        else
            problem(at, why);
        ++column;
    }
    recordEnds(lines.size());
    // Any expected record not reached by the end is reported as missing, at the line just past the
    // text.
    if (next < end)
        problem(lines.size(), "the record [" + escaped(current.cell(next, 0)) +
                                  "] is missing; records are neither added nor removed");
    read.table = TableText(current.header, rows);
    return read;
}
