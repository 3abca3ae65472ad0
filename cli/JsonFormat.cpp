/*
 * Turns a table into JSON text and reads such text back into an ImportedTable. toJson writes each
 * row as an object whose keys follow the header's order, with the record column as a bare number
 * and every other cell as a JSON string. fromJson checks the bytes in stages: UTF-8, then JSON
 * syntax, then a top-level array. It stops with complete false at the first stage that fails. Past
 * them it builds one row per element, keeps each element's byte offset as its row start, and
 * gathers every record problem against that offset before turning offsets into lines and columns.
 */
#include "JsonFormat.h"

#include "ImportText.h"

#include "store/CodePage.h"
#include "store/NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace {

// The one column whose cells are written and read as JSON numbers rather than strings.
const char* const recordKey = "Record";

} // namespace

QByteArray toJson(const TableText& table) {
    // Written by hand, not through QJsonObject, which orders its keys by name: a record's
    // keys come in the table's column order, as in the CSV and the windows.
    auto quoted = [](const QString& text) {
        // A one-element array written compactly is ["…"]; slicing off the two brackets leaves the
        // string with the JSON escaping applied, so a"b becomes "a\"b".
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return array.sliced(1, array.size() - 2);
    };
    // Each header name is quoted once here and reused for every row.
    std::vector<QByteArray> keys;
    for (const std::string& name : table.header)
        keys.push_back(quoted(QString::fromStdString(name)));
    QByteArray out = "[";
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        out += row == 0 ? "\n    {" : ",\n    {";
        // Cells past the header's count are not written, and a row with fewer cells than the
        // header writes fewer keys.
        for (std::size_t c = 0; c < table.cellCount(row) && c < table.header.size(); ++c) {
            out += c == 0 ? "\n        " : ",\n        ";
            out += keys[c] + ": ";
            const std::string cell(table.cell(row, c));
            // The record cell goes out unquoted as an integer; every other cell is turned from the
            // game's code page into display text and quoted.
            if (table.header[c] == recordKey)
                out += QByteArray::number(std::stoi(cell));
            else
                out += quoted(toDisplay(cell));
        }
        out += "\n    }";
    }
    // An empty table gives []; otherwise the closing bracket stands on its own line after the last
    // object.
    out += table.rowCount() == 0 ? "]\n" : "\n]\n";
    return out;
}

namespace {

// Where each element of the top-level array starts, found by a scan that knows strings.
std::vector<qsizetype> elementOffsets(const QByteArray& bytes) {
    std::vector<qsizetype> offsets;
    int depth = 0;
    bool inString = false;
    bool elementNext = false;
    for (qsizetype k = 0; k < bytes.size(); ++k) {
        const char c = bytes[k];
        // Inside a string each byte is skipped, and a backslash skips the byte after it too, so
        // brackets, commas and escaped quotes in strings never change the depth.
        if (inString) {
            if (c == '\\')
                ++k;
            else if (c == '"')
                inString = false;
            continue;
        }
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        // The first non-blank byte at depth 1 after the opening bracket or after a comma starts an
        // element; this test comes before the bracket handling below, so an element that is itself
        // an object or array is recorded at its opening brace.
        if (depth == 1 && elementNext && !blank && c != ']') {
            offsets.push_back(k);
            elementNext = false;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // An opener at depth 0 is the top-level array, whose first element is looked for next;
            // for any nested opener elementNext is already false.
            elementNext = depth == 0;
            ++depth;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',' && depth == 1) {
            elementNext = true;
        }
    }
    return offsets;
}

} // namespace

ImportedTable fromJson(const QByteArray& bytes, const std::vector<std::string>& header) {
    ImportedTable imported;
    imported.m_bytes = bytes;
    // From here on, offsets in body, m_rowStarts and the gathered problems count from the text's
    // start, after any byte-order mark, which is how positionOf reads them.
    imported.m_textStart = textStart(bytes);
    imported.m_textSize = bytes.size() - imported.m_textStart;
    // Not CSV, so placeOf gives any problem of a row that row's start instead of searching for a
    // cell.
    imported.m_csv = false;
    // fromRawData views the held bytes without copying them; bytes stays alive for the whole call.
    const QByteArray body = QByteArray::fromRawData(bytes.constData() + imported.m_textStart,
                                                    bytes.size() - imported.m_textStart);
    // Stays false through each early return below, so a file that fails any stage is never checked
    // against the table.
    imported.complete = false;
    if (const qsizetype bad = badUtf8At(body); bad >= 0) {
        imported.problems.push_back({positionOfByte(body, bad), QStringLiteral("not UTF-8 text")});
        return imported;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        imported.problems.push_back({positionOfByte(body, error.offset), error.errorString()});
        return imported;
    }
    // Header problems and the not-an-array problem point at the first '[', or at the text's start
    // when there is none.
    const qsizetype arrayStart = body.indexOf('[');
    imported.m_headerStart = arrayStart < 0 ? 0 : arrayStart;
    if (!document.isArray()) {
        // The text is held, so its places are always found.
        imported.problems.push_back(
            {imported.positionOf(imported.m_headerStart).value_or(TextPosition()),
             QStringLiteral("not an array of records")});
        return imported;
    }
    imported.complete = true;
    imported.table.header = header;
    // QJsonArray keeps no positions, so offsets come from a separate scan; should it find fewer
    // elements than the parser, the remaining rows start at the text's end.
    const std::vector<qsizetype> offsets = elementOffsets(body);
    const QJsonArray array = document.array();
    std::vector<FoundProblem> found;
    for (qsizetype k = 0; k < array.size(); ++k) {
        const qsizetype at = static_cast<std::size_t>(k) < offsets.size()
                                 ? offsets[static_cast<std::size_t>(k)]
                                 : body.size();
        imported.m_rowStarts.push_back(at);
        imported.table.addRow();
        // A non-object element still gets one cell per column, each holding its column's name, so
        // the table keeps the header's shape.
        if (!array[k].isObject()) {
            found.push_back({at, QStringLiteral("a record is an object")});
            for (const std::string& name : header)
                imported.table.addCell(name);
            continue;
        }
        const QJsonObject object = array[k].toObject();
        // Keys that are not in the header are each reported and otherwise ignored.
        for (const QString& key : object.keys()) {
            if (std::find(header.begin(), header.end(), key.toStdString()) == header.end())
                found.push_back({at, QStringLiteral("\"%1\" is no column of the table").arg(key)});
        }
        // Cells are added in header order whatever the object's key order: one per column, empty
        // when the value is missing or unusable.
        for (const std::string& name : header) {
            const QJsonValue value = object.value(QString::fromStdString(name));
            if (value.isUndefined()) {
                found.push_back(
                    {at,
                     QStringLiteral("the record has no \"%1\"").arg(QString::fromStdString(name))});
                imported.table.addCell({});
            } else if (name == recordKey && value.isDouble()) {
                imported.table.addCell(QString::number(value.toDouble(), 'g', 17).toStdString());
            } else if (value.isDouble()) {
                // A number where the table holds text, as a script writes a cost or a
                // value: the text the game writes for it, so the check reads it as a number
                // and the save writes it as the window does.
                if (!fitsNumberText(value.toDouble())) {
                    found.push_back({at, QStringLiteral("\"%1\" is a number the game cannot write")
                                             .arg(QString::fromStdString(name))});
                    imported.table.addCell({});
                } else {
                    // If numberText's result begins with a space, that one space is removed before
                    // the cell is stored.
                    std::string text = numberText(value.toDouble());
                    if (!text.empty() && text.front() == ' ')
                        text.erase(0, 1);
                    imported.table.addCell(text);
                }
            } else if (value.isString()) {
                // cellBytes is given the row's offset and the problem list, so trouble converting
                // this string is reported against the row.
                imported.table.addCell(cellBytes(value.toString(), at, found));
            } else {
                found.push_back({at, QStringLiteral("\"%1\" is a text or a number")
                                         .arg(QString::fromStdString(name))});
                imported.table.addCell({});
            }
        }
    }
    // Problems were gathered as byte offsets; placeProblems turns them into lines and columns
    // through positionOf, which moves forward from its last answer.
    placeProblems(imported, found,
                  [&imported](qsizetype offset) { return imported.positionOf(offset); });
    return imported;
}
