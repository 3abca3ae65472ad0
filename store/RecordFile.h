#pragma once

#include "FileError.h"
#include "RecordTable.h"

#include <QString>

class Backups;

// The part of a record table that a record editor keeps in one file, one field a line.
struct RecordRange final {
    int firstRecord = 0;
    int lastRecord = 0;
    int firstField = 0;
    int lastField = 0;

    int lines() const {
        return RecordTable::linesIn(firstRecord, lastRecord, firstField, lastField);
    }
};

// Fills the range from the file. A file that is missing, cannot be read or ends before the
// range is full leaves the rest of the range empty and gives what went wrong, so the editor
// opens all the same with what the file had. Given linesInFile, the file is read to its end
// and that takes how many lines it holds.
FileStatus loadRecordFile(RecordTable& table, const QString& path, const RecordRange& range,
                          int* linesInFile = nullptr);

// Writes the range as the whole file; the old file is replaced only when all of it was
// written, and its old bytes go to the backups.
FileStatus saveRecordFile(const RecordTable& table, const QString& path, const RecordRange& range,
                          Backups& backups);
