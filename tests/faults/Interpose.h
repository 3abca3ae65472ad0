#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

// The libc calls that a save makes, taken over in the test program itself: each call is
// forwarded to libc unless a countdown says this one fails with an error, or the process
// dies right before it. Only calls on files inside the watched folder count, so the test
// framework's and the toolkit's own file work goes through untouched.
namespace faults {

// OpenForWriting counts every opening of a file for writing or the making of a new one
// (open, openat, mkstemp and their 64-bit forms); a name relative to a folder descriptor
// counts when that folder is watched. Rename counts rename, renameat and renameat2 alike.
// Fsync is what flushes a folder; files are flushed with fdatasync.
enum class Call { Write, Fdatasync, Rename, Linkat, OpenForWriting, Fsync };

// Watches the folder and zeroes the counts; an empty path stops watching.
void watch(const QString& folder);

// The nth call of that kind from now on (counting from 1) fails with the error.
void failNth(Call call, int nth, int error);

// The nth call of that kind and every later one fail with the error.
void failFromNth(Call call, int nth, int error);

// The process kills itself with SIGKILL right before the nth call of that kind.
void dieBeforeNth(Call call, int nth);

// Each write on the watched folder takes at most half of what it is given, so a save goes
// out in several pieces and a later failure leaves a half-written file behind.
void shortWrites(bool on);

// Runs the step once, right before the nth call of that kind; its own calls count too.
void beforeNth(Call call, int nth, std::function<void()> step);

// From now on, calls of that kind count (and fail, die or run a step) only when they act on
// a file of one of these names: the target of a rename or link, the file opened, written or
// flushed. A save's other calls of that kind, such as the rename of its note, then leave the
// countdown alone. An empty list counts every call again.
void onlyOn(Call call, std::vector<std::string> fileNames);

// How the game writes its files: a new file renamed over the old one, or over the old bytes
// through the file itself.
enum class GameWrite { ByRename, InPlace };

// Writes the file as the game would, through system calls that nothing here counts or
// fails; for a step of beforeNth, a game writing in the middle of a save. False when the
// system refused.
bool gameWrites(const QString& path, const std::string& bytes, GameWrite how);

// Every call on the watched folder since watch(), in order.
const std::vector<Call>& callLog();

// Calls of that kind on the watched folder since watch(), only those onlyOn lets count.
int callsOf(Call call);

// Undoes failNth, dieBeforeNth, beforeNth and watch.
void disarm();

} // namespace faults
