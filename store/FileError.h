#pragma once

#include <optional>
#include <string>
#include <string_view>

// Why a file operation failed: the file's name as the operator knows it, the line where it
// matters (0 when it does not) and the system's reason in words.
struct FileError final {
    std::string fileName;
    std::string reason;
    int line = 0;
    // The file's full path, for the operator to find it; empty where it is not known.
    std::string path{};

    // "Armor.dat: file not found", "Defaults.dat line 4: not a whole number".
    std::string text() const;
};

// Most file operations give nothing on success and an error on failure.
using FileStatus = std::optional<FileError>;

// A text from a file as a message quotes it: in double quotes, and past 60 characters only
// its first and last 28 with the code page's ellipsis between them and its length after
// them, so a message stays readable and a field of megabytes costs no more than a short one:
// "Long name of a monster that…and the end of it" (5242880 characters).
std::string quotedForMessage(std::string_view text);
