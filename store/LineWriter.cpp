#include "LineWriter.h"

#include "Backups.h"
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
    if (failed && failed->path.empty())
        failed->path = m_path;
    return failed;
}

FileStatus LineWriter::open(const QString& path) {
    return open(path, Backups::ofThisRun());
}

FileStatus LineWriter::open(const QString& path, Backups& backups) {
    m_path = path.toStdString();
    m_file = std::make_unique<SaveFile>(backups);
    m_error = where(m_file->open(path));
    return m_error;
}

void LineWriter::writeLine(std::string_view text) {
    if (m_error || !m_file)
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
    if (!m_error && !m_pending.empty())
        m_error = where(m_file->write(m_pending.data(), m_pending.size()));
    m_pending.clear();
}

FileStatus LineWriter::finish(bool partOfSet) {
    if (!m_file) // never opened, or closed already: there is nothing to put in place
        return m_error ? m_error
                       : FileError{FileError::Kind::WriteFailed, {}, "is not open for writing"};
    flushPending();
    if (!m_error)
        m_error = where(m_file->finish(partOfSet));
    return m_error;
}

FileStatus LineWriter::close() {
    if (!m_file) // never opened, or closed already
        return finish();
    flushPending();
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
    for (LineWriter* writer : writers)
        if (FileStatus failed = writer->finish(true))
            return failed;
    // A kill between two replacements would leave the files on different sides: the journal
    // lets the next start bring them back to one.
    std::vector<SaveJournal::Entry> entries;
    bool inPlace = false;
    for (LineWriter* writer : writers)
        if (writer->m_file->changes()) {
            entries.push_back(writer->m_file->journalEntry());
            inPlace = inPlace || writer->m_file->writesInPlace();
        }
    // The game folder's lock is held from here on, so the next start of another copy takes
    // neither the note nor the kept old files for leftovers while the save goes on.
    SaveFile& first = *writers.front()->m_file;
    SaveJournal journal(first.backups(), first.gameFolder());
    journal.lock();
    if (entries.size() > 1 || inPlace)
        if (FileStatus failed = writers.front()->where(journal.begin(entries)))
            return failed;
    // Each replacement proves that it swapped out the file its backup holds; one that finds
    // another program's file swaps it back, and those already replaced go back too.
    for (std::size_t replaced = 0; replaced < writers.size(); ++replaced) {
        FileStatus failed = writers[replaced]->where(writers[replaced]->m_file->replace());
        if (!failed)
            continue;
        writers[replaced]->m_error = failed;
        // Put back the files already replaced, so the set still belongs together.
        bool whole = writers[replaced]->m_file->isWhole();
        for (std::size_t i = 0; i < replaced; ++i)
            if (FileStatus notBack = writers[i]->m_file->restore()) {
                failed->reason += "; " + notBack->text();
                whole = false;
            }
        if (whole)
            journal.end();
        return failed;
    }
    for (LineWriter* writer : writers)
        writer->m_file->forget();
    journal.end();
    return std::nullopt;
}
