/*
 * Wraps the system calls behind saves and backups so each failure comes back as an errno value (0
 * on success), with interrupted calls retried and short writes continued. writeNewFile is the
 * core: it creates a file that must not exist yet, lets the caller's fill write the bytes, then
 * flushes, checks the size and removes the file on any failure. syncFolder then makes the new name
 * itself outlive a power loss. readAll and readAt use pread, so the descriptor's own offset is
 * never moved.
 */
#include "CheckedIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace checkedio {

std::string reasonOf(const char* doing, int error) {
    return std::string(doing) + " (" + std::strerror(error) + ")";
}

int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return errno;
        // A write that accepts no bytes while some remain would loop forever, so it counts as an
        // I/O error.
        if (written == 0)
            return EIO;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

std::optional<std::string> readAll(int fd, int& error) {
    std::string bytes;
    // Room for the size the file has now, so a big file is not copied as it grows; reading
    // goes on to the real end all the same.
    struct stat status {};
    if (::fstat(fd, &status) == 0 && status.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    char piece[64 * 1024];
    off_t at = 0;
    for (;;) {
        // Reading at an explicit offset starts from byte 0 whatever the descriptor's position was.
        const ssize_t got = ::pread(fd, piece, sizeof piece, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = errno;
            return std::nullopt;
        }
        if (got == 0)
            return bytes;
        bytes.append(piece, static_cast<std::size_t>(got));
        at += got;
    }
}

ssize_t readAt(int fd, char* data, std::size_t size, off_t offset, int& error) {
    std::size_t got = 0;
    while (got < size) {
        const ssize_t read = ::pread(fd, data + got, size - got, offset + static_cast<off_t>(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            error = errno;
            return -1;
        }
        // End of file is the only case that returns fewer than size bytes.
        if (read == 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    return static_cast<ssize_t>(got);
}

int writeNewFile(const std::string& path, const std::string& bytes, mode_t mode) {
    return writeNewFile(path, mode, [&bytes](int fd, off_t& size) {
        size = static_cast<off_t>(bytes.size());
        return writeAll(fd, bytes.data(), bytes.size());
    });
}

int writeNewFile(const std::string& path, mode_t mode,
                 const std::function<int(int fd, off_t& size)>& fill) {
    // O_EXCL turns an existing name into EEXIST, which Backups uses to try the next numbered name.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0)
        return errno;
    int error = 0;
    struct stat made {};
    off_t size = 0;
    // The mode asked for may be narrowed by the umask, never widened; fchmod sets it exactly.
    if (::fchmod(fd, mode) != 0)
        error = errno;
    // fill reports through size how many bytes it wrote.
    if (error == 0)
        error = fill(fd, size);
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (error == 0 && ::fstat(fd, &made) != 0)
        error = errno;
    // If fill says it wrote 4096 bytes but the file holds 4000, the result is EIO and the file is
    // removed.
    if (error == 0 && made.st_size != size)
        error = EIO;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    // Any failure removes the file, so the call either makes a whole file or none.
    if (error != 0)
        ::unlink(path.c_str());
    return error;
}

int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = syncFolder(fd);
    ::close(fd);
    return error;
}

int syncFolder(int folder) {
    return ::fsync(folder) == 0 ? 0 : errno;
}

} // namespace checkedio
