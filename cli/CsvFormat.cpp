#include "CsvFormat.h"

#include "CsvRow.h"
#include "ImportText.h"

#include "store/CodePage.h"
#include "store/FileStamp.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    const std::optional<FileStamp> before = FileStamp::ofOpened(file->handle());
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
    const bool sameName = path == QLatin1String("-") || FileStamp::ofPath(path) == before;
    if (FileStamp::ofOpened(file->handle()) != before || !sameName ||
        (readWhole && firstHash.result() != secondHash.result()))
        imported.failure = QStringLiteral("the file changed while it was imported; nothing was "
                                          "written");
    return imported;
}
