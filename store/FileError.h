#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Why a file operation failed: what kind of failure it was, the file's name as the operator
// knows it, the line where it matters (0 when it does not) and the system's reason in words.
// Code tells failures apart by their kind; the reason is only for the operator to read.
struct FileError final {
    enum class Kind {
        NotFound,        // nothing has that name
        NotOrdinaryFile, // a folder, FIFO, socket or device stands in the file's place
        NoPermission,    // the system refuses (also a read-only file or file system)
        EndsEarly,       // the file ends before all the lines that were asked for
        BadValue,        // a value the game cannot take (no number, out of range)
        ReadFailed,      // reading failed for another reason
        WriteFailed,     // writing or replacing failed for another reason (a full disk, ...)
        BackupFailed,    // the old bytes could not be kept as a backup, so nothing changed
        NotPutBack,      // a failed save could not put the old file back in its place
        Damaged,         // a backup no longer holds the bytes recorded when it was made
    };

    Kind kind;
    std::string fileName;
    std::string reason;
    int line = 0;
    // The file's full path, for the operator to find it; empty where it is not known.
    std::string path{};

    // "Armor.dat: file not found", "Defaults.dat line 4: not a whole number".
    std::string text() const;
};

// The error as the operator reads it, in a message box or after "kelvarn-data: ": the file's
// full path (its name where the path is not known), the line where it matters and the reason:
// "/srv/game/Defaults.dat line 4: not a whole number". A reason is the system's words (UTF-8)
// or quotes the game's bytes (Windows-1252): it is read as UTF-8 where it is valid UTF-8, else
// in the game's code page.
QString describe(const FileError& error);

// The kind of a failure the system gave as an errno value, where it has its own kind;
// otherwise the kind of the step that failed.
FileError::Kind fileErrorKindOf(int systemError, FileError::Kind otherwise);

// Most file operations give nothing on success and an error on failure.
using FileStatus = std::optional<FileError>;

// A text from a file as a message quotes it: in double quotes, and past 60 characters only
// its first and last 28 with the code page's ellipsis between them and its length after
// them, so a message stays readable and a field of megabytes costs no more than a short one:
// "Long name of a monster that…and the end of it" (5242880 characters).
std::string quotedForMessage(std::string_view text);
