#pragma once

#include "EditLog.h"
#include "TableMerge.h"

#include "store/FileError.h"
#include "store/FileFingerprint.h"

#include <QStringList>
#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

// A table of the game that a window edits, between its files and the window's boxes: read
// from its files, compared with them when another program changed them since, and written
// back. Its values change only through edit(), so its log holds every edit made since the
// files were read or written.
class EditedDocument {
public:
    virtual ~EditedDocument() = default;

    // The files' full paths, in the order of the fingerprints a read takes.
    virtual QStringList paths() const = 0;

    // The read fingerprints the files on the way (a file of a million monsters is read once);
    // otherwise they are taken before it.
    virtual bool printsWhileReading() const { return false; }

    struct Read final {
        // What the files were when read, one a path, when the read takes them.
        std::vector<FileFingerprint> prints;
        // What of the files the game cannot use: a missing or short file, a value that is no
        // number, lines past the last record.
        std::vector<FileError> problems;
    };
    // Fills the values from the files; what a file lacks is empty.
    Read read();

    virtual std::string_view value(int record, int field) const = 0;
    void edit(int record, int field, std::string_view value);
    const EditLog& edits() const { return m_edits; }

    // The values as read (the edited fields' first old values), as the files hold them now
    // (read again) and as they would be written.
    virtual TableMerge compareWithFiles() = 0;
    // Takes the other program's changes that the last comparison found into the values, for
    // a merge that can keep both.
    virtual void keepBoth(const TableMerge& merge) = 0;
    // The files as the last comparison read them are no longer needed.
    virtual void forgetComparedFiles() {}

    // Writes the values as the whole files; after a write the values are what the files hold.
    FileStatus write();

protected:
    // Edits in each field that only the other program changed, to the file's text now; `where`
    // gives the record and field of the document that a merge's row and field are.
    using FieldOfRow = std::function<std::pair<int, int>(std::size_t row, std::size_t field)>;
    void takeTheirChanges(const TableMerge& merge, const FieldOfRow& where);

private:
    virtual Read readFiles() = 0;
    virtual void setValue(int record, int field, std::string_view value) = 0;
    virtual FileStatus writeFiles() = 0;

    EditLog m_edits;
};
