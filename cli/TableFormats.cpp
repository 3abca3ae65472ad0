#include "TableFormats.h"

#include "store/CodePage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace {

const char* const recordKey = "Record";

QString textOf(const std::string& bytes) {
    return toDisplay(bytes);
}

// A cell of the game's bytes as a CSV field in UTF-8. The characters that call for quotes
// are ASCII, which the code page keeps as the same bytes, so the bytes are looked at as they
// are.
void appendCsvField(QByteArray& out, std::string_view bytes, bool gameBytes) {
    auto append = [&out, gameBytes](std::string_view part) {
        if (gameBytes)
            appendUtf8(out, part);
        else
            out.append(part.data(), static_cast<qsizetype>(part.size()));
    };
    const bool quoted = bytes.find_first_of(",\"\n\r") != std::string_view::npos ||
                        (!bytes.empty() && (bytes.front() == ' ' || bytes.back() == ' '));
    if (!quoted) {
        append(bytes);
        return;
    }
    out += '"';
    for (std::size_t from = 0;;) {
        const std::size_t quote = bytes.find('"', from);
        append(bytes.substr(from, quote == std::string_view::npos ? quote : quote + 1 - from));
        if (quote == std::string_view::npos)
            break;
        out += '"';
        from = quote + 1;
    }
    out += '"';
}

// The offset of the first byte that is not part of valid UTF-8, or -1 when all are.
qsizetype firstBadUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    qsizetype start = 0;
    // Line by line, so the bad byte is found without decoding the file again and again.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        end = end < 0 ? bytes.size() : end + 1;
        const QByteArray line = bytes.mid(start, end - start);
        const QString decoded = decoder.decode(line);
        if (decoder.hasError()) {
            for (qsizetype length = 1; length <= line.size(); ++length) {
                // A stateful decoder holds a character cut at the end of the prefix without
                // an error, so the first prefix that fails ends with the offending byte.
                QStringDecoder prefix(QStringDecoder::Utf8);
                const QString part = prefix.decode(line.left(length));
                if (prefix.hasError())
                    return start + length - 1;
            }
            return start;
        }
        start = end;
    }
    return -1;
}

TextPosition positionOfByte(const QByteArray& bytes, qsizetype offset) {
    TextPosition at;
    const qsizetype lineStart = bytes.lastIndexOf('\n', offset - 1) + 1;
    at.line = static_cast<int>(bytes.left(lineStart).count('\n')) + 1;
    at.column =
        static_cast<int>(QString::fromUtf8(bytes.mid(lineStart, offset - lineStart)).size()) + 1;
    return at;
}

// The text without a byte-order mark, or a problem when it is not UTF-8.
std::optional<QString> decodeText(const QByteArray& bytes, std::vector<FormatProblem>& problems) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // One decoding of the whole text; the bad byte is looked for only when there is one.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (!decoder.hasError())
        return text;
    const qsizetype bad = firstBadUtf8(body);
    problems.push_back({positionOfByte(body, bad < 0 ? 0 : bad), QStringLiteral("not UTF-8 text")});
    return std::nullopt;
}

// A cell's text in the game's code page, or a problem at its place.
std::string cellBytes(const QString& text, const TextPosition& at,
                      std::vector<FormatProblem>& problems) {
    if (std::optional<std::string> bytes = fromDisplay(text))
        return std::move(*bytes);
    for (qsizetype k = 0; k < text.size(); ++k) {
        // A pair of surrogates is one character that no code page byte holds either.
        if (!fitsCodePage(text.mid(k, text[k].isHighSurrogate() ? 2 : 1))) {
            problems.push_back({{at.line, at.column},
                                QStringLiteral("'%1' has no byte in the game's code page "
                                               "(Windows-1252)")
                                    .arg(text.mid(k, text[k].isHighSurrogate() ? 2 : 1))});
            return {};
        }
    }
    return {};
}

} // namespace

TextPosition ImportedTable::placeOf(const TableProblem& problem) const {
    if (problem.row < 0) {
        if (problem.column >= 0 && problem.column < static_cast<int>(headerCells.size()))
            return headerCells[problem.column];
        return headerAt;
    }
    const auto row = static_cast<std::size_t>(problem.row);
    if (row >= rowsAt.size())
        return end;
    if (row < cellsAt.size() && problem.column >= 0) {
        if (problem.column < static_cast<int>(cellsAt[row].size()))
            return cellsAt[row][problem.column];
        return rowEnds[row];
    }
    return rowsAt[row];
}

QByteArray toCsv(const TableText& table) {
    QByteArray out;
    auto appendRow = [&out](const std::vector<std::string>& cells, bool gameBytes) {
        bool first = true;
        for (const std::string& cell : cells) {
            if (!first)
                out += ',';
            first = false;
            appendCsvField(out, cell, gameBytes);
        }
        out += "\r\n";
    };
    // The header's names are the program's own UTF-8 texts.
    appendRow(table.header, false);
    for (const auto& row : table.rows)
        appendRow(row, true);
    return out;
}

QByteArray toJson(const TableText& table) {
    QJsonArray array;
    for (const auto& row : table.rows) {
        QJsonObject object;
        for (std::size_t c = 0; c < row.size() && c < table.header.size(); ++c) {
            if (table.header[c] == recordKey)
                object.insert(QLatin1String(recordKey), std::stoi(row[c]));
            else
                object.insert(QString::fromStdString(table.header[c]), textOf(row[c]));
        }
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

ImportedTable fromCsv(const QByteArray& bytes) {
    ImportedTable imported;
    const std::optional<QString> decoded = decodeText(bytes, imported.problems);
    if (!decoded) {
        imported.complete = false;
        return imported;
    }
    const QString& text = *decoded;
    const qsizetype size = text.size();
    qsizetype at = 0;
    int line = 1;
    qsizetype lineStart = 0;
    auto here = [&](qsizetype offset) {
        return TextPosition{line, static_cast<int>(offset - lineStart) + 1};
    };
    auto newLine = [&](qsizetype next) {
        ++line;
        lineStart = next;
    };

    bool headerDone = false;
    QString field; // one for every cell, so its room is reused
    while (at < size) {
        std::vector<std::string> cells;
        std::vector<TextPosition> places;
        const TextPosition rowAt = here(at);
        bool rowEnded = false;
        while (!rowEnded) {
            const TextPosition cellAt = here(at);
            field.resize(0);
            if (at < size && text[at] == QLatin1Char('"')) {
                ++at;
                bool closed = false;
                while (at < size) {
                    const QChar c = text[at];
                    if (c == QLatin1Char('"')) {
                        if (at + 1 < size && text[at + 1] == QLatin1Char('"')) {
                            field += c;
                            at += 2;
                            continue;
                        }
                        ++at;
                        closed = true;
                        break;
                    }
                    field += c;
                    ++at;
                    if (c == QLatin1Char('\n'))
                        newLine(at);
                }
                if (!closed) {
                    imported.problems.push_back(
                        {cellAt, QStringLiteral("the quoted field has no closing quote")});
                    imported.complete = false;
                    imported.end = here(at);
                    return imported;
                }
                if (at < size && text[at] != QLatin1Char(',') && text[at] != QLatin1Char('\n') &&
                    !(text[at] == QLatin1Char('\r') && at + 1 < size &&
                      text[at + 1] == QLatin1Char('\n'))) {
                    imported.problems.push_back(
                        {here(at), QStringLiteral("a quoted field goes on after its closing "
                                                  "quote")});
                    while (at < size && text[at] != QLatin1Char('\n') &&
                           text[at] != QLatin1Char(','))
                        ++at;
                }
            } else {
                while (at < size && text[at] != QLatin1Char(',') && text[at] != QLatin1Char('\n') &&
                       !(text[at] == QLatin1Char('\r') && at + 1 < size &&
                         text[at + 1] == QLatin1Char('\n'))) {
                    if (text[at] == QLatin1Char('"'))
                        imported.problems.push_back(
                            {here(at), QStringLiteral("a double quote in a field that does not "
                                                      "start with one")});
                    field += text[at];
                    ++at;
                }
            }
            if (headerDone)
                cells.push_back(cellBytes(field, cellAt, imported.problems));
            else
                cells.push_back(field.toStdString());
            places.push_back(cellAt);
            if (at < size && text[at] == QLatin1Char(',')) {
                ++at;
                continue;
            }
            const TextPosition rowEnd = here(at);
            if (at < size && text[at] == QLatin1Char('\r'))
                ++at;
            if (at < size && text[at] == QLatin1Char('\n')) {
                ++at;
                newLine(at);
            }
            rowEnded = true;
            if (!headerDone) {
                headerDone = true;
                imported.headerAt = rowAt;
                imported.table.header = std::move(cells);
                imported.headerCells = std::move(places);
            } else {
                imported.table.rows.push_back(std::move(cells));
                imported.rowsAt.push_back(rowAt);
                imported.cellsAt.push_back(std::move(places));
                imported.rowEnds.push_back(rowEnd);
            }
        }
    }
    imported.end = here(at);
    return imported;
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
        if (inString) {
            if (c == '\\')
                ++k;
            else if (c == '"')
                inString = false;
            continue;
        }
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (depth == 1 && elementNext && !blank && c != ']') {
            offsets.push_back(k);
            elementNext = false;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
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
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    imported.complete = false;
    if (!decodeText(body, imported.problems))
        return imported;
    imported.end = positionOfByte(body, body.size());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        imported.problems.push_back({positionOfByte(body, error.offset), error.errorString()});
        return imported;
    }
    const qsizetype arrayStart = body.indexOf('[');
    imported.headerAt = positionOfByte(body, arrayStart < 0 ? 0 : arrayStart);
    if (!document.isArray()) {
        imported.problems.push_back({imported.headerAt, QStringLiteral("not an array of records")});
        return imported;
    }
    imported.complete = true;
    imported.table.header = header;
    const std::vector<qsizetype> offsets = elementOffsets(body);
    const QJsonArray array = document.array();
    for (qsizetype k = 0; k < array.size(); ++k) {
        const TextPosition at = static_cast<std::size_t>(k) < offsets.size()
                                    ? positionOfByte(body, offsets[static_cast<std::size_t>(k)])
                                    : imported.end;
        imported.rowsAt.push_back(at);
        imported.rowEnds.push_back(at);
        std::vector<std::string> row;
        if (!array[k].isObject()) {
            imported.problems.push_back({at, QStringLiteral("a record is an object")});
            imported.table.rows.push_back(header);
            continue;
        }
        const QJsonObject object = array[k].toObject();
        for (const QString& key : object.keys()) {
            if (std::find(header.begin(), header.end(), key.toStdString()) == header.end())
                imported.problems.push_back(
                    {at, QStringLiteral("\"%1\" is no column of the table").arg(key)});
        }
        for (const std::string& name : header) {
            const QJsonValue value = object.value(QString::fromStdString(name));
            if (value.isUndefined()) {
                imported.problems.push_back(
                    {at,
                     QStringLiteral("the record has no \"%1\"").arg(QString::fromStdString(name))});
                row.emplace_back();
            } else if (name == recordKey && value.isDouble()) {
                row.push_back(QString::number(value.toDouble(), 'g', 17).toStdString());
            } else if (value.isString()) {
                row.push_back(cellBytes(value.toString(), at, imported.problems));
            } else {
                imported.problems.push_back(
                    {at, QStringLiteral("\"%1\" is a text").arg(QString::fromStdString(name))});
                row.emplace_back();
            }
        }
        imported.table.rows.push_back(std::move(row));
    }
    return imported;
}
