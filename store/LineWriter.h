#pragma once

#include "FileError.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class Backups;
class SaveFile;

// Writes a line file: every line followed by CR LF, the last line too, since the game reads
// a missing line end as the end of the file. The lines are saved through SaveFile: the old
// file takes them only when everything was written and flushed and its old bytes are in the
// backups, so a failed save leaves the old file byte for byte as it was.
//
// The first failure is kept; later writes do nothing, and close() reports it.
class LineWriter final {
public:
    LineWriter();
    ~LineWriter(); // a writer that was never closed leaves the old file untouched
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // The old bytes go to the backups given.
    FileStatus open(const QString& path, Backups& backups);
    // Lays the lines into `bytes`, byte for byte as a file would get them, instead of saving
    // one: for checks of what is written that need no disk. close() ends the collecting.
    void collectInto(std::string& bytes);

    void writeLine(std::string_view text);
    // The number text, one blank, then CR LF, as the game's print statement writes it.
    void writeNumber(std::int16_t value);

    // Flushes to disk and puts the new file in place of the old one.
    FileStatus close();

    // Replaces several files as one: each is written and flushed before any is replaced, and
    // if a replacement fails, those already replaced are put back as they were. Files that
    // belong together (the monster names and their records) stay paired.
    static FileStatus closeTogether(std::span<LineWriter* const> writers);

    const FileStatus& error() const { return m_error; }

private:
    void flushPending();
    FileStatus finish(bool partOfSet = false);
    static FileStatus replaceTogether(std::span<LineWriter* const> writers);
    FileStatus where(FileStatus failed) const;

    std::unique_ptr<SaveFile> m_file;
    std::string m_path;
    std::string m_pending;
    std::string* m_collected = nullptr;
    FileStatus m_error;
};
