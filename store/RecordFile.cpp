/*
 * Moves a record range between a table and a file through the line reader and writer: a load fills
 * every cell even when the file runs short, and that case's error is reworded to count the lines
 * found against the lines the range needs.
 */
#include "RecordFile.h"

#include "LineReader.h"
#include "LineWriter.h"

FileStatus loadRecordFile(RecordTable& table, const QString& path, const RecordRange& range,
                          int* linesInFile) {
    LineReader reader;
    const FileStatus notOpened = reader.open(path);
    const int found = table.loadRecords(reader, range.firstRecord, range.lastRecord,
                                        range.firstField, range.lastField);
    if (linesInFile)
        *linesInFile = reader.linesInFile();
    reader.close();
    // A failed open is given back as it is, and a reader with no error means the load succeeded.
    if (notOpened || !reader.error())
        return notOpened;
    if (reader.readPastEnd()) {
        FileError shortFile = *reader.error();
        // The line number is cleared because the new reason counts lines itself, as in "the file
        // ends after 7 of 12 lines".
        shortFile.line = 0;
        shortFile.reason = "the file ends after " + std::to_string(found) + " of " +
                           std::to_string(range.lines()) + " lines; the rest is empty";
        return shortFile;
    }
    return reader.error();
}

FileStatus saveRecordFile(const RecordTable& table, const QString& path, const RecordRange& range,
                          Backups& backups) {
    LineWriter writer;
    if (FileStatus failed = writer.open(path, backups))
        return failed;
    table.saveRecords(writer, range.firstRecord, range.lastRecord, range.firstField,
                      range.lastField);
    return writer.close();
}
