// The C library's open() is an inline wrapper when checked calls are on; the real function is
// taken over here, so this file sees the plain declarations.
#undef _FORTIFY_SOURCE
#include "Interpose.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <limits.h>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// Each hook kind has its own counters. calls counts only the calls that pass the only filter.
// failAt, dieAt and stepAt are 1-based positions in that count. calls is raised before any
// comparison, so it is at least 1 there, and a zero position never triggers.
struct Countdown {
    int calls = 0;
    int failAt = 0;
    int error = 0;
    bool onward = false; // every call from failAt on fails, not only that one
    // At this position the process kills itself, before the call runs.
    int dieAt = 0;
    // The step runs once, just before the call at this position is checked for dying or failing.
    int stepAt = 0;
    std::function<void()> step;
    std::vector<std::string> only; // the file names whose calls count; empty: every one
};

// This is the canonical watched folder. While it is empty, every hooked call goes straight to the
// real function.
std::string watched;
// There is one countdown per faults::Call, indexed by its integer value with no bounds check, so
// every Call value used must be below 6.
std::array<Countdown, 6> countdowns;
// Every call reaching shouldFail is logged here, including calls the only filter then leaves
// uncounted.
std::vector<faults::Call> callsInOrder;
bool halfWrites = false;

Countdown& countdownOf(faults::Call call) {
    return countdowns[static_cast<std::size_t>(call)];
}

// Only the directory part is resolved, because the file itself may not exist yet when it is being
// created. For "save/a.dat" it resolves "save"; for "a.dat" it resolves ".". The match is a plain
// prefix test on the result.
bool inWatched(const char* path) {
    if (watched.empty() || !path)
        return false;
    // Paths may come relative or through links; the folder is canonical.
    char resolved[PATH_MAX];
    const std::string given(path);
    const std::string folder =
        given.substr(0, given.rfind('/') == std::string::npos ? 0 : given.rfind('/'));
    // When the folder cannot be resolved, the raw given path is compared instead.
    if (!::realpath(folder.empty() ? "." : folder.c_str(), resolved))
        return given.rfind(watched, 0) == 0;
    return std::string(resolved).rfind(watched, 0) == 0;
}

std::string pathOfFd(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    // readlink does not terminate the text, so its length n builds the string. On failure the
    // result is empty, and fdInWatched then says no.
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

bool fdInWatched(int fd) {
    if (watched.empty())
        return false;
    const std::string target = pathOfFd(fd);
    // The target must be the folder itself or start with the folder plus "/". With "/tmp/w"
    // watched, "/tmp/w2/x" does not count.
    return !target.empty() && (target == watched || target.rfind(watched + "/", 0) == 0);
}

// Returns the last path part: "a/b.dat" gives "b.dat", a path with no slash is returned whole, and
// null gives "".
std::string nameOf(const char* path) {
    const std::string given(path ? path : "");
    const std::size_t slash = given.rfind('/');
    return slash == std::string::npos ? given : given.substr(slash + 1);
}

// True when this call must fail (errno set); dies here when the countdown says so. The name
// is that of the file the call acts on, asked for only when onlyOn chose names.
bool shouldFail(faults::Call call, const std::function<std::string()>& fileName = {}) {
    Countdown& c = countdownOf(call);
    callsInOrder.push_back(call);
    // When names were chosen, a call with no name getter can never match, so it is not counted.
    if (!c.only.empty() &&
        (!fileName || std::find(c.only.begin(), c.only.end(), fileName()) == c.only.end()))
        return false;
    ++c.calls;
    if (c.stepAt == c.calls && c.step) {
        // The step is moved out and cleared before it runs, so it runs once even if it makes the
        // same kind of call again.
        const std::function<void()> step = std::move(c.step);
        c.step = nullptr;
        step();
    }
    if (c.dieAt == c.calls)
        ::raise(SIGKILL);
    // With failAt 3 and onward set, calls 3, 4, 5 and on fail. With onward clear, only call 3
    // fails.
    if (c.failAt == c.calls || (c.onward && c.failAt > 0 && c.calls > c.failAt)) {
        errno = c.error;
        return true;
    }
    return false;
}

template <typename Function> Function next(const char* name) {
    // RTLD_NEXT finds the next definition after this one in lookup order, which is the C
    // library's. Without it there is nothing to call, so the process aborts.
    void* found = ::dlsym(RTLD_NEXT, name);
    if (!found)
        ::abort();
    return reinterpret_cast<Function>(found);
}

} // namespace

namespace faults {

void watch(const QString& folder) {
    // All countdowns and the log are reset here, so any arming must come after watch.
    countdowns = {};
    callsInOrder.clear();
    watched.clear();
    if (folder.isEmpty())
        return;
    char resolved[PATH_MAX];
    const QByteArray path = QFile::encodeName(folder);
    // If the folder cannot be resolved, the encoded path is kept as given.
    watched = ::realpath(path.constData(), resolved) ? resolved : path.toStdString();
}

void shortWrites(bool on) {
    halfWrites = on;
}

// The count is reset, but dieAt, stepAt and only are kept. The count is shared with dieBeforeNth,
// so arming one after the other restarts it.
void failNth(Call call, int nth, int error) {
    countdownOf(call).calls = 0;
    countdownOf(call).failAt = nth;
    countdownOf(call).error = error;
    countdownOf(call).onward = false;
}

void failFromNth(Call call, int nth, int error) {
    failNth(call, nth, error);
    countdownOf(call).onward = true;
}

void dieBeforeNth(Call call, int nth) {
    countdownOf(call).calls = 0;
    countdownOf(call).dieAt = nth;
}

// Unlike the other arming calls, this one leaves the count as it is.
void beforeNth(Call call, int nth, std::function<void()> step) {
    countdownOf(call).stepAt = nth;
    countdownOf(call).step = std::move(step);
}

void onlyOn(Call call, std::vector<std::string> fileNames) {
    countdownOf(call).only = std::move(fileNames);
}

const std::vector<Call>& callLog() {
    return callsInOrder;
}

int callsOf(Call call) {
    return countdownOf(call).calls;
}

// An empty folder clears watched, so every call passes through again.
void disarm() {
    watch(QString());
}

namespace {

// The game's own system calls, made past the functions taken over here so they count for
// nothing and fail for no countdown.
int rawOpen(const std::string& path, int flags, mode_t mode = 0) {
    // Raw system calls bypass the open and write defined below, so the game's own writes are
    // neither counted nor failed.
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path.c_str(), flags | O_CLOEXEC, mode));
}

// The loop continues after short writes. A zero or negative return stops it with false.
bool rawWriteAll(int fd, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const long put = ::syscall(SYS_write, fd, bytes.data() + at, bytes.size() - at);
        if (put <= 0)
            return false;
        at += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

// InPlace truncates the file and writes it directly. Otherwise the bytes go to a ".game-new" file
// next to it, which renameat2 with no flags then moves over the file.
bool gameWrites(const QString& path, const std::string& bytes, GameWrite how) {
    const std::string file = QFile::encodeName(path).toStdString();
    if (how == GameWrite::InPlace) {
        const int fd = rawOpen(file, O_WRONLY | O_TRUNC);
        const bool written = fd >= 0 && rawWriteAll(fd, bytes);
        if (fd >= 0)
            ::syscall(SYS_close, fd);
        return written;
    }
    const std::string temporary = file + ".game-new";
    const int fd = rawOpen(temporary, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool written = fd >= 0 && rawWriteAll(fd, bytes);
    if (fd >= 0)
        ::syscall(SYS_close, fd);
    return written &&
           ::syscall(SYS_renameat2, AT_FDCWD, temporary.c_str(), AT_FDCWD, file.c_str(), 0) == 0;
}

} // namespace faults

extern "C" {

ssize_t write(int fd, const void* data, size_t size) {
    // This is a function-local static, so the real function is looked up once, on first use.
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (!fdInWatched(fd))
        return real(fd, data, size);
    if (shouldFail(faults::Call::Write, [fd] { return nameOf(pathOfFd(fd).c_str()); }))
        return -1;
    // With halfWrites set, a 10-byte write passes 5 bytes and the caller sees a short count. A
    // 1-byte write goes through whole.
    return real(fd, data, halfWrites && size > 1 ? size / 2 : size);
}

// fdatasync and fsync fail only for descriptors whose file lies in the watched folder.
int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    if (fdInWatched(fd) &&
        shouldFail(faults::Call::Fdatasync, [fd] { return nameOf(pathOfFd(fd).c_str()); }))
        return -1;
    return real(fd);
}

int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    if (fdInWatched(fd) &&
        shouldFail(faults::Call::Fsync, [fd] { return nameOf(pathOfFd(fd).c_str()); }))
        return -1;
    return real(fd);
}

// Either end being in the watched folder counts. The name checked against only is the
// destination's.
int rename(const char* from, const char* to) {
    static const auto real = next<int (*)(const char*, const char*)>("rename");
    if ((inWatched(from) || inWatched(to)) &&
        shouldFail(faults::Call::Rename, [to] { return nameOf(to); }))
        return -1;
    return real(from, to);
}

// Openings that may write or create; the mode is passed on only where the call has one.
static bool opensForWriting(int flags) {
    // O_CREAT or O_TRUNC alone counts even with a read-only access mode.
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

static mode_t modeOf(int flags, va_list args) {
    // O_TMPFILE spans more than one bit, so the whole mask is compared. The mode is read only when
    // the call carries one.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

// A folder of -2 marks the plain open forms. A relative path with a real folder descriptor is
// judged by that descriptor's path.
static int openWatched(const char* name, int folder, const char* path, int flags, mode_t mode) {
    using Open = int (*)(const char*, int, ...);
    using OpenAt = int (*)(int, const char*, int, ...);
    const bool watchedPath =
        path && (folder == AT_FDCWD || path[0] == '/' ? inWatched(path) : fdInWatched(folder));
    if (watchedPath && opensForWriting(flags) &&
        shouldFail(faults::Call::OpenForWriting, [path] { return nameOf(path); }))
        return -1;
    if (folder == -2)
        return next<Open>(name)(path, flags, mode);
    return next<OpenAt>(name)(folder, path, flags, mode);
}

// Temporary files in the watched folder count as openings for writing. They are checked before the
// library fills the pattern, so the name given to only still ends in its X's.
static int makeTemporary(const char* name, char* pattern, int flags, bool withFlags) {
    if (inWatched(pattern) &&
        shouldFail(faults::Call::OpenForWriting, [pattern] { return nameOf(pattern); }))
        return -1;
    if (withFlags)
        return next<int (*)(char*, int)>(name)(pattern, flags);
    return next<int (*)(char*)>(name)(pattern);
}

// The open and openat variants differ only in the real function's name and the folder passed on.
int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWatched("open", -2, path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWatched("open64", -2, path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWatched("openat", folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openWatched("openat64", folder, path, flags, mode);
}

int mkstemp(char* pattern) {
    return makeTemporary("mkstemp", pattern, 0, false);
}

int mkstemp64(char* pattern) {
    return makeTemporary("mkstemp64", pattern, 0, false);
}

int mkostemp(char* pattern, int flags) {
    return makeTemporary("mkostemp", pattern, flags, true);
}

int mkostemp64(char* pattern, int flags) {
    return makeTemporary("mkostemp64", pattern, flags, true);
}

// A name relative to a folder descriptor is in the watched folder when that folder is.
static bool inWatchedAt(int folder, const char* path) {
    // Absolute paths and AT_FDCWD are judged by the path. Otherwise the descriptor's own path
    // decides.
    if (folder == AT_FDCWD || (path && path[0] == '/'))
        return inWatched(path);
    return fdInWatched(folder);
}

// As with rename, the destination's name is the one checked against only.
int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
    if ((inWatchedAt(fromFolder, from) || inWatchedAt(toFolder, to)) &&
        shouldFail(faults::Call::Rename, [to] { return nameOf(to); }))
        return -1;
    return real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    static const auto real =
        next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if ((inWatchedAt(fromFolder, from) || inWatchedAt(toFolder, to)) &&
        shouldFail(faults::Call::Rename, [to] { return nameOf(to); }))
        return -1;
    // The flags reach the real function unchanged.
    return real(fromFolder, from, toFolder, to, flags);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    static const auto real = next<int (*)(int, const char*, int, const char*, int)>("linkat");
    // Links are counted under their own Linkat kind, apart from renames.
    if ((inWatchedAt(fromFolder, from) || inWatchedAt(toFolder, to)) &&
        shouldFail(faults::Call::Linkat, [to] { return nameOf(to); }))
        return -1;
    return real(fromFolder, from, toFolder, to, flags);
}
}
