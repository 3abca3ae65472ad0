#pragma once

#include "FileError.h"
#include "FileFingerprint.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QByteArray;
class QCryptographicHash;
class QIODevice;

// Reads a line file from its start, a whole line or one field at a time. A line ends at
// CR LF or a lone CR; a lone LF is part of the line's text. Reading streams through a small
// buffer, so the first lines of a huge file cost no more than those of a small one.
//
// The first failure (file missing, read error, reading past the end) is kept in error() and
// later reads give empty texts, so a caller can read its whole range and then look once.
class LineReader final {
public:
    enum class EndMark {
        FileEnd, // the file ends where its bytes end
        Byte26,  // the byte 26 ends the file, as for dungeon files
    };

    explicit LineReader(EndMark endMark = EndMark::FileEnd);
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    FileStatus open(const QString& path);
    // Reads the bytes given as the file at the path would be read, without opening it, so
    // that the line rules can be run without a disk. The errors name the path; there is no
    // fingerprint of the bytes (fingerprint() tells of the file at the path).
    void openBytes(const QByteArray& bytes, const QString& path);
    bool isOpen() const;

    // Called right after open: every byte read from the file is hashed on the way, so that
    // its fingerprint costs no second pass over it.
    void fingerprintWhileReading();
    // What the file was when it was opened, with the hash of all its bytes: those not read
    // yet are read now, and no line can be read after. Without fingerprintWhileReading, or
    // when the file was not opened, the file as it is now.
    FileFingerprint fingerprint();

    // The next line without its line end; past the end an empty text and an error.
    std::string readLine();
    // The same into a text the caller keeps, so a long run of lines reuses its room.
    void readLine(std::string& line);
    // Reads the lines left without keeping them; gives how many there were.
    int skipLines();
    // Reads to the end and gives how many lines the whole file holds, those read before too.
    int linesInFile();

    // The next field by the value-input rule: blanks skipped, ends at a comma or a line end,
    // a field in double quotes keeps its commas. The field's text unchanged.
    std::string readValue();

    // The next field read as a 16-bit whole number (a fraction rounds half to even). An
    // empty field, a field that is no number or one outside -32768..32767 gives nothing;
    // lastField() then holds its text. Such a field is not a file error.
    std::optional<std::int16_t> readInteger();
    const std::string& lastField() const { return m_lastField; }

    // True when no byte is left to read.
    bool atEnd();

    void close();

    // The line number of the last line read from (1 for the first line).
    int lineNumber() const { return m_lineNumber; }
    // Complete lines read so far.
    int linesRead() const { return m_linesRead; }
    const FileStatus& error() const { return m_error; }
    // True when the failure was reading beyond the end of the file.
    bool readPastEnd() const { return m_error && m_error->kind == FileError::Kind::EndsEarly; }

private:
    bool fill();
    void nextLine(std::string* line);
    int peekByte();
    void fail(FileError::Kind kind, const std::string& reason);
    void failPastEnd();
    void takePath(const QString& path);

    EndMark m_endMark;
    std::unique_ptr<QIODevice> m_source; // the file, or a buffer of the bytes given
    QString m_fullPath;
    std::unique_ptr<QCryptographicHash> m_hash;
    FileFingerprint m_print;
    QString m_fileName;
    std::string m_path;
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_pos = 0; // next unread byte of the buffer
    std::size_t m_end = 0; // end of the bytes in the buffer
    bool m_eof = false;
    bool m_midLine = false; // a field ended at a comma, not at its line's end
    int m_lineNumber = 0;
    int m_linesRead = 0;
    std::string m_lastField;
    FileStatus m_error;
};
