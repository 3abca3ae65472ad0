#include "TableFormats.h"

#include "store/CodePage.h"
#include "store/NumberText.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const char* const recordKey = "Record";

// A cell as a CSV field in UTF-8: the game's bytes, or the program's own UTF-8 (the header).
// The characters that call for quotes are ASCII, which the code page keeps as the same
// bytes, so the bytes are looked at as they are.
void appendCsvField(std::string& out, std::string_view bytes, bool gameBytes, char separator) {
    auto append = [&out, gameBytes](std::string_view part) {
        if (gameBytes)
            appendUtf8(out, part);
        else
            out.append(part);
    };
    const char special[] = {separator, '"', '\n', '\r'};
    const bool quoted =
        bytes.find_first_of(std::string_view(special, 4)) != std::string_view::npos ||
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

// The offset of the first byte that is not part of valid UTF-8, or -1 when all are. A
// character cut off by the end of its line counts from its line's start.
qsizetype firstBadUtf8(QByteArrayView bytes) {
    // Pieces cut before a character's first byte decode alone as they would in the whole;
    // each is let go once decoded, so a line of gigabytes costs no more than a short one.
    const qsizetype pieceSize = qsizetype{1} << 16;
    QStringDecoder whole(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    qsizetype start = 0;
    for (;;) {
        if (start >= bytes.size())
            return -1;
        qsizetype end = std::min(start + pieceSize, bytes.size());
        for (int back = 0; back < 3 && end < bytes.size() && end > start + 1 &&
                           (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80;
             ++back)
            --end;
        const QString decoded = whole.decode(bytes.sliced(start, end - start));
        if (whole.hasError())
            break;
        start = end;
    }
    // In the piece that fails, byte by byte: a decoder that keeps what a cut character has
    // so far fails first at the byte that cannot follow.
    // Only a character cut off by the text's end fails nowhere; it is told at its line.
    qsizetype lineStart = start == 0 ? 0 : bytes.lastIndexOf('\n', start - 1) + 1;
    QStringDecoder bytewise(QStringDecoder::Utf8);
    for (qsizetype k = start; k < bytes.size(); ++k) {
        const QString part = bytewise.decode(bytes.sliced(k, 1));
        if (bytewise.hasError())
            return k;
        if (bytes[k] == '\n')
            lineStart = k + 1;
    }
    return lineStart;
}

TextPosition positionOfByte(QByteArrayView bytes, qsizetype offset) {
    TextPosition at;
    // The text's first byte is on its first line (a search back from before it would start
    // at the end).
    const qsizetype lineStart = offset == 0 ? 0 : bytes.lastIndexOf('\n', offset - 1) + 1;
    at.line = static_cast<int>(bytes.first(lineStart).count('\n')) + 1;
    // A column counts UTF-16 units, as the text's characters are counted elsewhere; what
    // comes before the offset is valid UTF-8.
    for (const char c : bytes.sliced(lineStart, offset - lineStart)) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            at.column += byte >= 0xF0 ? 2 : 1;
    }
    return at;
}

// The offset of the first byte of the text that is not part of valid UTF-8, or -1.
qsizetype badUtf8At(const QByteArray& body) {
    // A piece at a time, each ending after a line end: no character spans two pieces, so
    // this finds what one decoding of the whole would, without holding its result.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const qsizetype pieceSize = qsizetype{1} << 20;
    for (qsizetype start = 0; start < body.size();) {
        qsizetype end = body.indexOf('\n', std::min(start + pieceSize, body.size()) - 1);
        end = end < 0 ? body.size() : end + 1;
        const QString decoded = decoder.decode(QByteArrayView(body).sliced(start, end - start));
        if (decoder.hasError()) {
            const qsizetype bad = firstBadUtf8(body);
            return bad < 0 ? 0 : bad;
        }
        start = end;
    }
    return -1;
}

// The text's bytes after a byte-order mark.
qsizetype textStart(const QByteArray& bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

// A problem found while reading, at a byte of the text; placed once reading is done.
struct FoundProblem {
    qsizetype offset;
    QString message;
};

// Reads one CSV row of the text from `at`: `cell(start, text)` for each cell, its text
// without its quotes, and `problem(offset, message)` for what does not fit. Gives where the
// next row starts and sets `rowEnd` to where this one's line end is, or gives nothing when a
// quoted field does not close (reading cannot go on then).
template <class Cell, class Problem>
std::optional<std::size_t> readCsvRow(std::string_view text, std::size_t at, char separator,
                                      std::string& field, Cell&& cell, Problem&& problem,
                                      std::size_t& rowEnd) {
    const std::size_t size = text.size();
    auto lineEndAt = [&](std::size_t k) {
        return text[k] == '\n' || (text[k] == '\r' && k + 1 < size && text[k + 1] == '\n');
    };
    for (;;) {
        const std::size_t cellStart = at;
        if (at < size && text[at] == '"') {
            ++at;
            field.clear();
            bool closed = false;
            while (at < size) {
                const std::size_t quote = text.find('"', at);
                if (quote == std::string_view::npos) {
                    at = size;
                    break;
                }
                field.append(text.substr(at, quote - at));
                if (quote + 1 < size && text[quote + 1] == '"') {
                    field += '"';
                    at = quote + 2;
                    continue;
                }
                at = quote + 1;
                closed = true;
                break;
            }
            if (!closed) {
                problem(cellStart, QStringLiteral("the quoted field has no closing quote"));
                return std::nullopt;
            }
            if (at < size && text[at] != separator && !lineEndAt(at)) {
                problem(at, QStringLiteral("a quoted field goes on after its closing quote"));
                while (at < size && text[at] != '\n' && text[at] != separator)
                    ++at;
            }
            cell(cellStart, std::string_view(field));
        } else {
            while (at < size && text[at] != separator && !lineEndAt(at)) {
                if (text[at] == '"')
                    problem(at, QStringLiteral("a double quote in a field that does not start "
                                               "with one"));
                ++at;
            }
            cell(cellStart, text.substr(cellStart, at - cellStart));
        }
        if (at < size && text[at] == separator) {
            ++at;
            continue;
        }
        rowEnd = at;
        if (at < size && text[at] == '\r')
            ++at;
        if (at < size && text[at] == '\n')
            ++at;
        return at;
    }
}

QString noByteMessage(const QString& character) {
    return QStringLiteral("'%1' has no byte in the game's code page (Windows-1252)").arg(character);
}

// A cell's text in the game's code page, or a problem at its place.
std::string cellBytes(const QString& text, qsizetype at, std::vector<FoundProblem>& problems) {
    if (std::optional<std::string> bytes = fromDisplay(text))
        return std::move(*bytes);
    for (qsizetype k = 0; k < text.size(); ++k) {
        // A pair of surrogates is one character that no code page byte holds either.
        const QString character = text.mid(k, text[k].isHighSurrogate() ? 2 : 1);
        if (!fitsCodePage(character)) {
            problems.push_back({at, noByteMessage(character)});
            return {};
        }
    }
    return {};
}

} // namespace

std::optional<std::string_view> ImportedTable::textAt(qsizetype offset, qsizetype length) {
    if (!m_file) {
        m_bytesReadAgain += std::clamp<qsizetype>(m_textSize - offset, 0, length);
        return std::string_view(m_bytes.constData(), static_cast<std::size_t>(m_bytes.size()))
            .substr(static_cast<std::size_t>(m_textStart + std::min(offset, m_textSize)));
    }
    // The file is the user's own and stays open; one that another program changed since it
    // was read would give wrong places.
    if (FileFingerprint::ofOpened(m_file->fileName(), m_file->handle()) != m_fileAsRead) {
        failure = QStringLiteral("the file changed while it was imported; nothing was written");
        return std::nullopt;
    }
    m_piece.resize(static_cast<std::size_t>(std::max<qsizetype>(length, 0)));
    qsizetype got = 0;
    if (!m_file->seek(m_textStart + offset)) {
        failure = m_file->errorString();
        return std::nullopt;
    }
    while (got < length) {
        const qint64 read = m_file->read(m_piece.data() + got, length - got);
        if (read < 0) {
            failure = m_file->errorString();
            return std::nullopt;
        }
        if (read == 0)
            break;
        got += read;
        m_bytesReadAgain += read;
    }
    return std::string_view(m_piece).substr(0, static_cast<std::size_t>(got));
}

std::optional<TextPosition> ImportedTable::positionOf(qsizetype offset) {
    if (offset < m_cursorOffset) {
        m_cursorOffset = 0;
        m_cursor = {};
    }
    while (m_cursorOffset < offset) {
        const std::optional<std::string_view> bytes =
            textAt(m_cursorOffset, std::min(offset - m_cursorOffset, csvPieceSize));
        if (!bytes)
            return std::nullopt;
        const std::size_t length =
            std::min(bytes->size(), static_cast<std::size_t>(offset - m_cursorOffset));
        if (length == 0)
            break;
        // A column counts UTF-16 units, as the text's characters are counted elsewhere: a
        // character beyond the 16 bits takes two.
        for (std::size_t k = 0; k < length; ++k) {
            const auto byte = static_cast<unsigned char>((*bytes)[k]);
            if (byte == '\n') {
                ++m_cursor.line;
                m_cursor.column = 1;
            } else if ((byte & 0xC0) != 0x80) {
                m_cursor.column += byte >= 0xF0 ? 2 : 1;
            }
        }
        m_cursorOffset += static_cast<qsizetype>(length);
    }
    return m_cursor;
}

std::optional<TextPosition> ImportedTable::placeOf(const TableProblem& problem) {
    // The cells of the header or of a row, found again from its start: the row's own bytes
    // are read again, so placing a problem in each row reads the text about once more.
    auto cellOrEnd = [this](qsizetype start, qsizetype end,
                            int column) -> std::optional<qsizetype> {
        // Many problems of one row (a header of many columns) find its cells once.
        if (start == m_placedRowStart && !m_placedCells.empty()) {
            if (column < static_cast<int>(m_placedCells.size()) - 1)
                return m_placedCells[static_cast<std::size_t>(column)];
            return m_placedCells.back();
        }
        for (qsizetype length = std::max<qsizetype>(end - start, 1);; length *= 2) {
            const std::optional<std::string_view> bytes = textAt(start, length);
            if (!bytes)
                return std::nullopt;
            std::string field;
            std::vector<std::size_t> cells;
            std::size_t rowEnd = bytes->size();
            const std::optional<std::size_t> next = readCsvRow(
                *bytes, 0, m_separator, field,
                [&cells](std::size_t at, std::string_view) { cells.push_back(at); },
                [](std::size_t, const QString&) {}, rowEnd);
            const bool textEnds = start + static_cast<qsizetype>(bytes->size()) >= m_textSize;
            if (!textEnds && !(next && (*bytes)[*next - 1] == '\n'))
                continue;
            // Each cell's start, then the row's end.
            m_placedRowStart = start;
            m_placedCells.clear();
            for (const std::size_t cell : cells)
                m_placedCells.push_back(start + static_cast<qsizetype>(cell));
            m_placedCells.push_back(start + static_cast<qsizetype>(rowEnd));
            if (column < static_cast<int>(cells.size()))
                return m_placedCells[static_cast<std::size_t>(column)];
            return m_placedCells.back();
        }
    };
    if (problem.row < 0) {
        if (m_csv && problem.column >= 0 &&
            static_cast<std::size_t>(problem.column) < table.header.size()) {
            const std::optional<qsizetype> at =
                cellOrEnd(m_headerStart, m_rowStarts.empty() ? m_textSize : m_rowStarts.front(),
                          problem.column);
            return at ? positionOf(*at) : std::nullopt;
        }
        return positionOf(m_headerStart);
    }
    const auto row = static_cast<std::size_t>(problem.row);
    if (row >= m_rowStarts.size())
        return positionOf(m_textSize);
    if (m_csv && problem.column >= 0) {
        const std::optional<qsizetype> at = cellOrEnd(
            m_rowStarts[row], row + 1 < m_rowStarts.size() ? m_rowStarts[row + 1] : m_textSize,
            problem.column);
        return at ? positionOf(*at) : std::nullopt;
    }
    return positionOf(m_rowStarts[row]);
}

void ImportedTable::dropText() {
    m_bytes = QByteArray();
    m_file.reset();
    m_piece = std::string();
    m_rowStarts = {};
    m_placedCells = {};
}

namespace {

// Places the problems found while reading, in one pass over the text; false when the text
// cannot be read again.
bool placeProblems(ImportedTable& imported, std::vector<FoundProblem>& found,
                   const std::function<std::optional<TextPosition>(qsizetype)>& positionOf) {
    std::vector<std::size_t> order(found.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&found](std::size_t a, std::size_t b) {
        return found[a].offset < found[b].offset;
    });
    std::vector<TextPosition> places(found.size());
    for (const std::size_t k : order) {
        const std::optional<TextPosition> place = positionOf(found[k].offset);
        if (!place)
            return false;
        places[k] = *place;
    }
    for (std::size_t k = 0; k < found.size(); ++k)
        imported.problems.push_back({places[k], std::move(found[k].message)});
    return true;
}

} // namespace

bool writeCsv(const TableText& table, const std::function<bool(std::string_view)>& write,
              char separator) {
    const std::size_t pieceSize = std::size_t{1} << 20;
    std::string out;
    out.reserve(pieceSize + 4096);
    auto endRow = [&out, &write, pieceSize] {
        out += "\r\n";
        if (out.size() < pieceSize)
            return true;
        const bool written = write(out);
        out.clear();
        return written;
    };
    // The header's names are the program's own UTF-8 texts.
    for (std::size_t c = 0; c < table.header.size(); ++c) {
        if (c > 0)
            out += separator;
        appendCsvField(out, table.header[c], false, separator);
    }
    if (!endRow())
        return false;
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        for (std::size_t c = 0; c < table.cellCount(row); ++c) {
            if (c > 0)
                out += separator;
            appendCsvField(out, table.cell(row, c), true, separator);
        }
        if (!endRow())
            return false;
    }
    return out.empty() || write(out);
}

QByteArray toJson(const TableText& table) {
    // Written by hand, not through QJsonObject, which orders its keys by name: a record's
    // keys come in the table's column order, as in the CSV and the windows.
    auto quoted = [](const QString& text) {
        const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return array.sliced(1, array.size() - 2);
    };
    std::vector<QByteArray> keys;
    for (const std::string& name : table.header)
        keys.push_back(quoted(QString::fromStdString(name)));
    QByteArray out = "[";
    for (std::size_t row = 0; row < table.rowCount(); ++row) {
        out += row == 0 ? "\n    {" : ",\n    {";
        for (std::size_t c = 0; c < table.cellCount(row) && c < table.header.size(); ++c) {
            out += c == 0 ? "\n        " : ",\n        ";
            out += keys[c] + ": ";
            const std::string cell(table.cell(row, c));
            if (table.header[c] == recordKey)
                out += QByteArray::number(std::stoi(cell));
            else
                out += quoted(toDisplay(cell));
        }
        out += "\n    }";
    }
    out += table.rowCount() == 0 ? "]\n" : "\n]\n";
    return out;
}

void ImportedTable::readCsv(const std::function<qsizetype(char*, qsizetype)>& read,
                            qsizetype pieceSize, std::size_t lines, std::size_t columns,
                            std::size_t bytes) {
    // Room for the most the text can hold (pages never written to take no memory), so a big
    // table is not copied as it grows.
    table.reserve(lines, lines * columns, bytes);
    const auto piece = static_cast<std::size_t>(std::max<qsizetype>(pieceSize, 1));
    // The text from `base` on; its first `checked` bytes are whole lines of UTF-8 (all of
    // them once the text has ended) and the rows are read from those only.
    std::string buffer;
    qsizetype base = 0;
    std::size_t checked = 0;
    std::size_t linesChecked = 0; // line ends before `checked`
    bool ended = false;
    // Reads at least `wanted` more bytes, unless the text ends first.
    auto readMore = [&](std::size_t wanted) {
        const std::size_t had = buffer.size();
        while (!ended && buffer.size() - had < wanted) {
            const std::size_t from = buffer.size();
            // No more than the text still holds and a piece, so a row as long as the whole
            // text takes its size once more, not twice.
            const std::size_t left = bytes - std::min(bytes, static_cast<std::size_t>(base) + from);
            const std::size_t ask = std::min(std::max(piece, wanted - (from - had)), left + piece);
            buffer.resize(from + ask);
            const qsizetype got = read(buffer.data() + from, static_cast<qsizetype>(ask));
            buffer.resize(from + static_cast<std::size_t>(std::max<qsizetype>(got, 0)));
            if (got < 0)
                return false;
            ended = got == 0;
        }
        return true;
    };
    // Not UTF-8: that alone is told, as nothing of the text can be trusted, at the place the
    // text's first bad byte has.
    auto refuse = [&](TextPosition at) {
        table = TableText();
        m_rowStarts = {};
        complete = false;
        problems = {{at, QStringLiteral("not UTF-8 text")}};
    };
    std::vector<FoundProblem> found;
    auto problem = [&found, &base](std::size_t at, const QString& message) {
        found.push_back({base + static_cast<qsizetype>(at), message});
    };
    std::string field; // one for every cell, so its room is reused
    std::string cellText;
    std::string_view missing;
    bool headerDone = false;
    std::size_t trailingBlankRows = 0;
    std::size_t at = 0; // where the next row starts in the buffer
    std::size_t wanted = piece;
    for (;;) {
        if (!readMore(wanted)) {
            failure = m_file ? m_file->errorString() : QString();
            return;
        }
        const qsizetype lastLineEnd =
            QByteArrayView(buffer.data(), static_cast<qsizetype>(buffer.size())).lastIndexOf('\n');
        const std::size_t wholeLines =
            ended ? buffer.size() : static_cast<std::size_t>(lastLineEnd + 1);
        if (wholeLines > checked) {
            const QByteArrayView lines(buffer.data() + checked,
                                       static_cast<qsizetype>(wholeLines - checked));
            if (const qsizetype bad = firstBadUtf8(lines); bad >= 0) {
                TextPosition at = positionOfByte(lines, bad);
                at.line += static_cast<int>(linesChecked);
                refuse(at);
                return;
            }
            linesChecked += static_cast<std::size_t>(lines.count('\n'));
            checked = wholeLines;
        }
        const std::string_view text(buffer.data(), checked);
        bool stopped = false;
        while (at < text.size()) {
            if (!headerDone && m_separator == 0) {
                const std::optional<bool> separatorFound = findSeparator(text, at, ended);
                if (!separatorFound)
                    break; // the header goes on in the next piece
                if (!*separatorFound) {
                    complete = false;
                    stopped = true;
                    break;
                }
            }
            const std::size_t rowStart = at;
            const std::size_t problemsBefore = found.size();
            std::optional<std::size_t> next;
            std::size_t rowEnd = 0;
            if (!headerDone) {
                next = readCsvRow(
                    text, at, m_separator, field,
                    [this](std::size_t, std::string_view cell) { table.header.emplace_back(cell); },
                    problem, rowEnd);
            } else {
                table.addRow();
                next = readCsvRow(
                    text, at, m_separator, field,
                    [&](std::size_t cellAt, std::string_view cell) {
                        // ASCII is the same in the code page; a long cell is not copied.
                        if (std::all_of(cell.begin(), cell.end(),
                                        [](char c) { return (c & 0x80) == 0; })) {
                            table.addCell(cell);
                            return;
                        }
                        if (!utf8ToCodePage(cell, cellText, missing)) {
                            problem(cellAt, noByteMessage(QString::fromUtf8(missing)));
                            cellText.clear();
                        }
                        table.addCell(cellText);
                    },
                    problem, rowEnd);
            }
            // A row that runs into the end of what is read so far may go on in the next
            // piece: it is taken back and read again once more is read.
            if (!ended && !(next && text[*next - 1] == '\n')) {
                found.resize(problemsBefore);
                if (headerDone)
                    table.removeLastRow();
                else
                    table.header.clear();
                break;
            }
            if (headerDone) {
                m_rowStarts.push_back(base + static_cast<qsizetype>(rowStart));
                // Spreadsheets save blank rows after the table as empty lines, or as lines
                // of separators alone.
                const std::size_t cells = table.cellCount(table.rowCount() - 1);
                if (next && rowEnd - rowStart + 1 == cells)
                    ++trailingBlankRows;
                else
                    trailingBlankRows = 0;
            } else
                m_headerStart = base + static_cast<qsizetype>(rowStart);
            headerDone = true;
            if (!next) {
                // A row cut off by an unclosed quote is not part of the table.
                complete = false;
                stopped = true;
                break;
            }
            at = *next;
        }
        if (stopped || (ended && at >= buffer.size()))
            break;
        // What is read is let go up to the row not yet read; a long row asks for as much
        // again as it has taken, so it is not read over and over.
        buffer.erase(0, at);
        base += static_cast<qsizetype>(at);
        checked -= at;
        at = 0;
        wanted = std::max(piece, buffer.size());
    }
    if (m_separator == 0)
        m_separator = ',';
    if (complete)
        for (; trailingBlankRows > 0; --trailingBlankRows) {
            table.removeLastRow();
            m_rowStarts.pop_back();
        }
    placeProblems(*this, found, [this](qsizetype offset) { return positionOf(offset); });
}

std::optional<bool> ImportedTable::findSeparator(std::string_view text, std::size_t at,
                                                 bool textEnded) {
    if (m_columns == 0) {
        m_separator = ',';
        return true;
    }
    // A spreadsheet saves with the separator of the user's language: the one that splits the
    // header into the table's columns is the file's.
    const char candidates[] = {',', ';', '\t'};
    std::string field;
    QStringList tried;
    for (const char candidate : candidates) {
        std::size_t cells = 0;
        std::size_t rowEnd = 0;
        const std::optional<std::size_t> next = readCsvRow(
            text, at, candidate, field, [&cells](std::size_t, std::string_view) { ++cells; },
            [](std::size_t, const QString&) {}, rowEnd);
        if (!textEnded && !(next && text[*next - 1] == '\n'))
            return std::nullopt;
        if (cells == m_columns) {
            m_separator = candidate;
            return true;
        }
        tried << QStringLiteral("%1 gives %2")
                     .arg(candidate == '\t' ? QStringLiteral("tab")
                                            : QStringLiteral("'%1'").arg(QLatin1Char(candidate)))
                     .arg(cells);
    }
    m_separator = ',';
    // The header is the text's first row.
    problems.push_back(
        {TextPosition(),
         QStringLiteral("the header does not split into the table's %1 columns at any separator "
                        "tried (%2); --delimiter names the one the file uses")
             .arg(m_columns)
             .arg(tried.join(QStringLiteral(", ")))});
    return false;
}

ImportedTable fromCsv(const QByteArray& bytes, qsizetype pieceSize, CsvLayout layout) {
    ImportedTable imported;
    imported.m_separator = layout.separator;
    imported.m_columns = layout.columns;
    imported.m_bytes = bytes;
    imported.m_textStart = textStart(bytes);
    imported.m_textSize = bytes.size() - imported.m_textStart;
    const std::string_view text(bytes.constData() + imported.m_textStart,
                                static_cast<std::size_t>(imported.m_textSize));
    const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    const std::string_view header = text.substr(0, text.find('\n'));
    const auto columns =
        std::max(layout.columns,
                 static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1);
    std::size_t at = 0;
    imported.readCsv(
        [&text, &at](char* into, qsizetype size) {
            const std::size_t length = std::min(text.size() - at, static_cast<std::size_t>(size));
            std::copy_n(text.data() + at, length, into);
            at += length;
            return static_cast<qsizetype>(length);
        },
        pieceSize, lines, columns, text.size());
    return imported;
}

bool openInput(QFile& file, const QString& path) {
    if (path == QLatin1String("-"))
        return file.open(STDIN_FILENO, QIODevice::ReadOnly);
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly);
}

namespace {

// What the system tells of an open file, enough to see that it was written or that its name
// now names another: a write changes the size, the modification or the change time.
struct OpenFileState final {
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static OpenFileState of(const struct stat& status) {
        return {true, status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
    }
    static OpenFileState ofOpened(int fd) {
        struct stat status {};
        return ::fstat(fd, &status) == 0 ? of(status) : OpenFileState{};
    }
    static OpenFileState ofPath(const QString& path) {
        struct stat status {};
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? of(status)
                                                                         : OpenFileState{};
    }
    bool operator==(const OpenFileState& other) const {
        auto same = [](const timespec& a, const timespec& b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        return known == other.known && device == other.device && inode == other.inode &&
               size == other.size && same(modified, other.modified) && same(changed, other.changed);
    }
};

} // namespace

ImportedTable fromCsvFile(const QString& path, qsizetype pieceSize, CsvLayout layout,
                          const std::function<void()>& afterPiece) {
    ImportedTable imported;
    imported.m_separator = layout.separator;
    imported.m_columns = layout.columns;
    auto file = std::make_shared<QFile>(path);
    if (!openInput(*file, path)) {
        imported.failure = file->errorString();
        return imported;
    }
    if (file->isSequential()) {
        const QByteArray bytes = file->readAll();
        if (file->error() != QFileDevice::NoError) {
            imported.failure = file->errorString();
            return imported;
        }
        return fromCsv(bytes, pieceSize, layout);
    }
    imported.m_fileAsRead = FileFingerprint::ofOpened(path, file->handle());
    // The file is read twice, and may be written meanwhile by whoever made it: the state the
    // system keeps of it before and after, and a hash of its bytes in each reading, must all
    // agree. A write within one clock tick changes the hash, and a rename over its name
    // changes what the name stands for.
    const OpenFileState before = OpenFileState::ofOpened(file->handle());
    QCryptographicHash firstHash(FileFingerprint::hashAlgorithm);
    QCryptographicHash secondHash(FileFingerprint::hashAlgorithm);
    qsizetype secondRead = 0;
    // A first pass counts the lines and the header's columns, the most the table can hold,
    // so its room is taken once.
    std::string piece(static_cast<std::size_t>(std::max<qsizetype>(pieceSize, 3)), '\0');
    std::size_t lines = 1;
    std::size_t columns = 1;
    bool inHeader = true;
    qsizetype size = 0;
    for (;;) {
        const qint64 got = file->read(piece.data(), static_cast<qint64>(piece.size()));
        if (got < 0) {
            imported.failure = file->errorString();
            return imported;
        }
        if (got == 0)
            break;
        std::string_view part(piece.data(), static_cast<std::size_t>(got));
        if (size == 0 && part.substr(0, 3) == "\xEF\xBB\xBF")
            imported.m_textStart = 3;
        const std::size_t skip = size == 0 ? static_cast<std::size_t>(imported.m_textStart) : 0;
        const std::string_view text = part.substr(std::min(skip, part.size()));
        size += got;
        firstHash.addData(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
        if (afterPiece)
            afterPiece();
        lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        if (inHeader) {
            const std::size_t end = text.find('\n');
            const std::string_view header = text.substr(0, end);
            columns += static_cast<std::size_t>(std::count(header.begin(), header.end(), ','));
            inHeader = end == std::string_view::npos;
        }
    }
    imported.m_textSize = size - imported.m_textStart;
    if (!file->seek(imported.m_textStart)) {
        imported.failure = file->errorString();
        return imported;
    }
    imported.m_file = file;
    imported.readCsv(
        [&](char* into, qsizetype length) {
            const qint64 got = file->read(into, length);
            if (got > 0) {
                secondHash.addData(QByteArrayView(into, got));
                secondRead += got;
            }
            if (afterPiece)
                afterPiece();
            return static_cast<qsizetype>(got);
        },
        pieceSize, lines, std::max(columns, layout.columns),
        static_cast<std::size_t>(imported.m_textSize));
    if (!imported.failure.isEmpty())
        return imported;
    // A reading that stopped early (text that is not UTF-8, a quote left open) hashed only a
    // part; the system's state tells a change then.
    const bool readWhole = secondRead == imported.m_textSize;
    const bool sameName = path == QLatin1String("-") || OpenFileState::ofPath(path) == before;
    if (OpenFileState::ofOpened(file->handle()) != before || !sameName ||
        (readWhole && firstHash.result() != secondHash.result()))
        imported.failure = QStringLiteral("the file changed while it was imported; nothing was "
                                          "written");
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
    imported.m_bytes = bytes;
    imported.m_textStart = textStart(bytes);
    imported.m_textSize = bytes.size() - imported.m_textStart;
    imported.m_csv = false;
    const QByteArray body = QByteArray::fromRawData(bytes.constData() + imported.m_textStart,
                                                    bytes.size() - imported.m_textStart);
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
    const std::vector<qsizetype> offsets = elementOffsets(body);
    const QJsonArray array = document.array();
    std::vector<FoundProblem> found;
    for (qsizetype k = 0; k < array.size(); ++k) {
        const qsizetype at = static_cast<std::size_t>(k) < offsets.size()
                                 ? offsets[static_cast<std::size_t>(k)]
                                 : body.size();
        imported.m_rowStarts.push_back(at);
        imported.table.addRow();
        if (!array[k].isObject()) {
            found.push_back({at, QStringLiteral("a record is an object")});
            for (const std::string& name : header)
                imported.table.addCell(name);
            continue;
        }
        const QJsonObject object = array[k].toObject();
        for (const QString& key : object.keys()) {
            if (std::find(header.begin(), header.end(), key.toStdString()) == header.end())
                found.push_back({at, QStringLiteral("\"%1\" is no column of the table").arg(key)});
        }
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
                    std::string text = numberText(value.toDouble());
                    if (!text.empty() && text.front() == ' ')
                        text.erase(0, 1);
                    imported.table.addCell(text);
                }
            } else if (value.isString()) {
                imported.table.addCell(cellBytes(value.toString(), at, found));
            } else {
                found.push_back({at, QStringLiteral("\"%1\" is a text or a number")
                                         .arg(QString::fromStdString(name))});
                imported.table.addCell({});
            }
        }
    }
    placeProblems(imported, found,
                  [&imported](qsizetype offset) { return imported.positionOf(offset); });
    return imported;
}
