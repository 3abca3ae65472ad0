#include "LineReader.h"

#include "NumberText.h"
#include "OrdinaryFile.h"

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

FileStatus LineReader::open(const QString& path) {
    m_fileName = QFileInfo(path).fileName();
    m_path = path.toStdString();
    m_file = std::make_unique<QFile>(path);
    if (FileStatus refusal = openOrdinaryFile(*m_file)) {
        m_file.reset();
        m_error = std::move(refusal);
        return m_error;
    }
    return std::nullopt;
}

bool LineReader::isOpen() const {
    return m_file != nullptr;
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
    if (m_eof || !m_file)
        return false;
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<char[]>(chunkSize);
    m_pos = 0;
    m_end = 0;
    const qint64 got = m_file->read(m_buffer.get(), chunkSize);
    if (got <= 0) {
        m_eof = true;
        if (got < 0)
            fail(FileError::Kind::ReadFailed,
                 "cannot be read (" + m_file->errorString().toStdString() + ")");
        return false;
    }
    m_end = static_cast<std::size_t>(got);
    if (m_endMark == EndMark::Byte26) {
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
    return static_cast<unsigned char>(m_buffer[m_pos]);
}

bool LineReader::atEnd() {
    return !m_file || peekByte() < 0;
}

std::string LineReader::readLine() {
    std::string line;
    readLine(line);
    return line;
}

void LineReader::readLine(std::string& line) {
    line.clear();
    if (m_error)
        return;
    if (atEnd()) {
        failPastEnd();
        return;
    }
    ++m_lineNumber;
    for (;;) {
        const char* start = m_buffer.get() + m_pos;
        const std::size_t left = m_end - m_pos;
        if (const void* cr = std::memchr(start, CR, left)) {
            const auto length = static_cast<std::size_t>(static_cast<const char*>(cr) - start);
            line.append(start, length);
            m_pos += length + 1;
            if (peekByte() == LF)
                ++m_pos;
            break;
        }
        line.append(start, left);
        m_pos = m_end;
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
    std::optional<double> number = pointNumber(field);
    if (!number)
        return std::nullopt;
    return toInteger16(*number);
}

void LineReader::close() {
    m_file.reset();
    m_buffer.reset();
    m_pos = 0;
    m_end = 0;
}
