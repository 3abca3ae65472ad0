/*
 * Gathers lines with CR LF in m_pending and passes them on every 64 KiB, either to a SaveFile or
 * to a string set by collectInto. where attaches the path to each failure, and only the first
 * failure is kept. close commits a single file. closeTogether finishes every writer before
 * replaceTogether swaps them as a set.
 */
#include "LineWriter.h"

#include "NumberText.h"
#include "SaveFile.h"

#include <optional>
#include <vector>

namespace {
constexpr std::size_t flushAt = 64 * 1024;
} // namespace

LineWriter::LineWriter() = default;

LineWriter::~LineWriter() = default;

// The file's full path goes with every failure, for the operator to find it.
FileStatus LineWriter::where(FileStatus failed) const {
    // Fills in the path only when the failure does not already name one.
    if (failed && failed->path.empty())
        failed->path = m_path;
    return failed;
}

FileStatus LineWriter::open(const QString& path, Backups& backups) {
    m_path = path.toStdString();
    m_file = std::make_unique<SaveFile>(backups);
    m_error = where(m_file->open(path));
    return m_error;
}

void LineWriter::collectInto(std::string& bytes) {
    m_collected = &bytes;
}

void LineWriter::writeLine(std::string_view text) {
    // Writes before open, or after a failure, are dropped.
    if (m_error || (!m_file && !m_collected))
        return;
    m_pending += text;
    m_pending += "\r\n";
    if (m_pending.size() >= flushAt)
        flushPending();
}

void LineWriter::writeNumber(std::int16_t value) {
    writeLine(numberText(value) + ' ');
}

void LineWriter::flushPending() {
    // Collecting takes priority over the file and cannot fail.
    if (m_collected)
        m_collected->append(m_pending);
    else if (!m_error && !m_pending.empty())
        m_error = where(m_file->write(m_pending.data(), m_pending.size()));
    m_pending.clear();
}

FileStatus LineWriter::finish(bool partOfSet) {
    // Returns the kept failure if there is one, else says nothing was opened.
    if (!m_file) // never opened, or closed already: there is nothing to put in place
        return m_error ? m_error
                       : FileError{FileError::Kind::WriteFailed, {}, "is not open for writing"};
    flushPending();
    if (!m_error)
        m_error = where(m_file->finish(partOfSet));
    return m_error;
}

FileStatus LineWriter::close() {
    if (m_collected) {
        flushPending();
        m_collected = nullptr;
        return std::nullopt;
    }
    if (!m_file) // never opened, or closed already
        return finish();
    flushPending();
    // Commits only when every write succeeded. Resetting the file afterwards drops a temporary
    // file that did not replace the old one.
    if (!m_error)
        m_error = where(m_file->commit());
    m_file.reset(); // a temporary file that did not take the old one's place goes with it
    return m_error;
}

FileStatus LineWriter::closeTogether(std::span<LineWriter* const> writers) {
    FileStatus failed = replaceTogether(writers);
    for (LineWriter* writer : writers)
        writer->m_file.reset();
    return failed;
}

FileStatus LineWriter::replaceTogether(std::span<LineWriter* const> writers) {
    // Each file is finished as part of a set. The first failure stops the process before any file
    // is replaced.
    for (LineWriter* writer : writers)
        if (FileStatus failed = writer->finish(true))
            return failed;
    std::vector<SaveFile*> saves;
    for (LineWriter* writer : writers)
        saves.push_back(writer->m_file.get());
    std::size_t failedAt = 0;
    // failedAt picks the writer whose path and error are attached to the failure.
    FileStatus failed = ::replaceTogether(saves, failedAt);
    if (failed) {
        failed = writers[failedAt]->where(failed);
        writers[failedAt]->m_error = failed;
    }
    return failed;
}
