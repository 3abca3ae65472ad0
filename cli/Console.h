#pragma once

#include <QString>
#include <string_view>

// Where kelvarn-data speaks: data on standard output, nothing else there; problems on
// standard error as "kelvarn-data: what: why", so a script can keep the two apart.
namespace Console {

// Text as UTF-8 on standard output.
void out(const QString& text);
void outBytes(std::string_view bytes);
// One line on standard error, preceded by the program's name.
void problem(const QString& text);
// One line on standard error as it is (FILE:LINE: message lines).
void errLine(const QString& text);

} // namespace Console

// The exit statuses every command keeps; the manual page lists them.
enum ExitStatus : int {
    Done = 0,      // done; nothing found
    Found = 1,     // problems or differences found, or an import refused
    WrongUse = 2,  // a wrong command line or a game folder that cannot be used
    FileFault = 3, // a file could not be read or written
};

struct FileError;

namespace Console {

// "/srv/game/Armor.dat: permission denied", the file's full path where it is known.
QString describe(const FileError& error);

} // namespace Console
