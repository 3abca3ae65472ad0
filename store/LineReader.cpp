/*
 * Streams a file or given bytes through one 64 KiB buffer. m_pos and m_end index the unread part
 * of the buffer. fill refills it, peekByte looks at one byte, and nextLine and readValue consume
 * bytes. m_eof stops further reads, and fail keeps only the first error, so later calls return
 * empty results. Hashing is optional: fingerprintWhileReading must come right after open, and
 * fingerprint() ends all line reading.
 */
#include "LineReader.h"

#include "NumberText.h"
#include "OrdinaryFile.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace {
constexpr std::size_t chunkSize = 64 * 1024;
constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr char endOfFileByte = 26;
} // namespace

LineReader::LineReader(EndMark endMark) : m_endMark(endMark) {}

LineReader::~LineReader() = default;

void LineReader::takePath(const QString& path) {
    m_fullPath = path;
    m_fileName = QFileInfo(path).fileName();
    m_path = path.toStdString();
}

FileStatus LineReader::open(const QString& path) {
    takePath(path);
    auto file = std::make_unique<QFile>(path);
    // On refusal the source is dropped, so isOpen is false and every later read returns at the
    // kept error.
    if (FileStatus refusal = openOrdinaryFile(*file)) {
        m_source.reset();
        m_error = std::move(refusal);
        return m_error;
    }
    m_source = std::move(file);
    return std::nullopt;
}

void LineReader::openBytes(const QByteArray& bytes, const QString& path) {
    takePath(path);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    m_source = std::move(buffer);
}

bool LineReader::isOpen() const {
    return m_source != nullptr;
}

void LineReader::fingerprintWhileReading() {
    // Only a QFile is fingerprinted. Bytes given through openBytes leave m_hash null, so
    // fingerprint() describes the file on disk at the path.
    const auto* file = qobject_cast<const QFile*>(m_source.get());
    if (!file)
        return;
    // The print comes from the open handle, so it describes the file that was actually opened.
    m_print = FileFingerprint::ofOpened(m_fullPath, file->handle());
    m_hash = std::make_unique<QCryptographicHash>(FileFingerprint::hashAlgorithm);
}

FileFingerprint LineReader::fingerprint() {
    if (!m_source || !m_hash)
        return FileFingerprint::of(m_fullPath);
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(chunkSize);
    qint64 got = 0;
    // Bytes already in the buffer were hashed when fill read them, so only the rest is read here.
    while ((got = m_source->read(m_buffer.get(), chunkSize)) > 0)
        m_hash->addData(QByteArrayView(m_buffer.get(), got));
    // Emptying the buffer and setting m_eof ends line reading.
    m_eof = true;
    m_pos = 0;
    m_end = 0;
    FileFingerprint print = m_print;
    // After a read failure the hash is left unset, because a hash of part of the bytes would
    // describe the file wrongly.
    const bool readFailed = got < 0 || (m_error && m_error->kind == FileError::Kind::ReadFailed);
    if (print.exists && !readFailed)
        print.hash = m_hash->result();
    m_hash.reset();
    return print;
}

void LineReader::failPastEnd() {
    fail(FileError::Kind::EndsEarly,
         "the file ends after " + std::to_string(m_linesRead) + " lines");
}

void LineReader::fail(FileError::Kind kind, const std::string& reason) {
    if (!m_error)
        m_error = FileError{kind, m_fileName.toStdString(), reason, m_lineNumber, m_path};
}

// Reads the next chunk into the buffer once every byte of it was used; false at the end.
bool LineReader::fill() {
    if (m_eof || !m_source)
        return false;
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(chunkSize);
    m_pos = 0;
    m_end = 0;
    const qint64 got = m_source->read(m_buffer.get(), chunkSize);
    // Hashing happens before the Byte26 cut, so bytes after the mark still count toward the
    // fingerprint.
    if (got > 0 && m_hash)
        m_hash->addData(QByteArrayView(m_buffer.get(), got));
    if (got <= 0) {
        m_eof = true;
        if (got < 0)
            fail(FileError::Kind::ReadFailed,
                 "cannot be read (" + m_source->errorString().toStdString() + ")");
        return false;
    }
    m_end = static_cast<std::size_t>(got);
    if (m_endMark == EndMark::Byte26) {
        // For a chunk "AB", byte 26, "CD", m_end becomes 2 and reading stops. A chunk that starts
        // with the mark returns false, as at the end of the file.
        if (const void* mark = std::memchr(m_buffer.get(), endOfFileByte, m_end)) {
            m_end = static_cast<std::size_t>(static_cast<const char*>(mark) - m_buffer.get());
            m_eof = true;
        }
    }
    return m_end > 0;
}

int LineReader::peekByte() {
    if (m_pos >= m_end && !fill())
        return -1;
    // The cast keeps byte 255 from becoming -1, which signals the end.
    return static_cast<unsigned char>(m_buffer[m_pos]);
}

bool LineReader::atEnd() {
    return !m_source || peekByte() < 0;
}

std::string LineReader::readLine() {
    std::string line;
    readLine(line);
    return line;
}

void LineReader::readLine(std::string& line) {
    line.clear();
    nextLine(&line);
}

int LineReader::skipLines() {
    int skipped = 0;
    while (!m_error && !atEnd()) {
        nextLine(nullptr);
        ++skipped;
    }
    return skipped;
}

int LineReader::linesInFile() {
    // A line whose fields were read up to a comma is counted once: by skipLines when more of
    // it is left, else here.
    const int partLine = m_midLine && !m_error && atEnd() ? 1 : 0;
    return m_linesRead + partLine + skipLines();
}

// The next line into `line`, or past it when `line` is null.
void LineReader::nextLine(std::string* line) {
    if (m_error)
        return;
    if (atEnd()) {
        failPastEnd();
        return;
    }
    ++m_lineNumber;
    m_midLine = false;
    for (;;) {
        const char* start = m_buffer.get() + m_pos;
        const std::size_t left = m_end - m_pos;
        // A CR ends the line; a following LF is skipped even across chunk boundaries, because
        // peekByte refills. A lone LF stays in the text.
        if (const void* cr = std::memchr(start, CR, left)) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
            if (line)
                line->append(start, length);
            m_pos += length + 1;
            if (peekByte() == LF)
                ++m_pos;
            break;
        }
        if (line)
            line->append(start, left);
        m_pos = m_end;
        // A last line without CR is still counted when the bytes run out.
        if (!fill())
            break;
    }
    ++m_linesRead;
}

std::string LineReader::readValue() {
    if (m_error)
        return {};
    if (atEnd()) {
        failPastEnd();
        return {};
    }
    // Numbers the line from linesRead, so a field on the next line gets the correct line number.
    m_lineNumber = m_linesRead + 1;

    int c = peekByte();
    while (c == ' ') {
        ++m_pos;
        c = peekByte();
    }
    std::string field;
    bool quoted = false;
    if (c == '"') {
        quoted = true;
        ++m_pos;
        // A quoted field ends at the closing quote or at CR. For "a,b" x, the field is a,b and the
        // trailing " x" is read and discarded.
        for (c = peekByte(); c >= 0 && c != '"' && c != CR; c = peekByte()) {
            field += static_cast<char>(c);
            ++m_pos;
        }
        if (c == '"')
            ++m_pos;
    }
    // Up to the comma or line end: the field itself, or what follows the closing quote.
    std::string rest;
    for (c = peekByte(); c >= 0 && c != ',' && c != CR; c = peekByte()) {
        rest += static_cast<char>(c);
        ++m_pos;
    }
    // A field ending at a comma leaves the line unfinished, so linesRead is not advanced.
    m_midLine = c == ',';
    if (c == ',') {
        ++m_pos;
    } else if (c == CR) {
        ++m_pos;
        if (peekByte() == LF)
            ++m_pos;
        ++m_linesRead;
    } else {
        ++m_linesRead; // the last line, without its line end
    }
    // Leading blanks were skipped above; trailing blanks are trimmed only when the field is
    // unquoted.
    if (!quoted) {
        while (!rest.empty() && rest.back() == ' ')
            rest.pop_back();
        field = std::move(rest);
    }
    m_lastField = field;
    return field;
}

std::optional<std::int16_t> LineReader::readInteger() {
    const std::string field = readValue();
    if (m_error)
        return std::nullopt;
    // "." is the decimal point whatever the system's regional settings.
    std::optional<double> number = pointNumber(field);
    if (!number)
        return std::nullopt;
    return toInteger16(*number);
}

void LineReader::close() {
    // m_error, m_eof and the line counts survive close.
    m_hash.reset();
    m_source.reset();
    m_buffer.reset();
    m_pos = 0;
    m_end = 0;
}
