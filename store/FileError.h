#pragma once

#include <optional>
#include <string>

// Why a file operation failed: the file's name as the operator knows it, the line where it
// matters (0 when it does not) and the system's reason in words.
struct FileError final {
    std::string fileName;
    std::string reason;
    int line = 0;

    // "Armor.dat: file not found", "Defaults.dat line 4: not a whole number".
    std::string text() const;
};

// Most file operations give nothing on success and an error on failure.
using FileStatus = std::optional<FileError>;
