#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

// The system calls a save is made of, each checked: a write that the system cut short is
// carried on, an interrupted call is made again, and any other failure comes back as the
// error number (0 when all went well).
namespace checkedio {

// "cannot be written (No space left on device)".
std::string reasonOf(const char* doing, int error);

// Writes all the bytes at the descriptor's offset.
int writeAll(int fd, const char* data, std::size_t size);

// Reads the whole file from its start through the descriptor; sets the error number on failure.
std::optional<std::string> readAll(int fd, int& error);

// Reads up to size bytes at the offset, fewer only at the file's end; -1 with the error number
// set on failure.
ssize_t readAt(int fd, char* data, std::size_t size, off_t offset, int& error);

// Makes a file that did not exist with the bytes and the mode, flushed to disk and of the
// right size, or makes nothing at all.
int writeNewFile(const std::string& path, const std::string& bytes, mode_t mode);
// The same with bytes that `fill` writes through the descriptor it is given, setting the size
// it wrote; it gives 0 or an error number.
int writeNewFile(const std::string& path, mode_t mode,
                 const std::function<int(int fd, off_t& size)>& fill);

// Flushes the folder's entries, so a new name or a rename in it outlives a power loss.
int syncFolder(const std::string& folder);
int syncFolder(int folder);

} // namespace checkedio
