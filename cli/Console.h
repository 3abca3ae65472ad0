#pragma once

#include <QString>
#include <string_view>

// Where kelvarn-data speaks: data on standard output, nothing else there; problems on
// standard error as "kelvarn-data: what: why", so a script can keep the two apart.
namespace Console {

// Run first, before Qt opens anything: a standard descriptor the caller closed is held so
// that nothing else opens under its number.
void holdStandardDescriptors();
// Text as UTF-8 on standard output. False once a write there failed; the failure is told
// by endOutput().
void out(const QString& text);
bool outBytes(std::string_view bytes);
// Flushes and closes standard output, every step checked: the status as it is when all was
// written, else "write error: REASON" on standard error and FileFault.
int endOutput(int status);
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
