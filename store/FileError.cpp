#include "FileError.h"

#include <cerrno>

std::string FileError::text() const {
    std::string where = fileName;
    if (line > 0)
        where += " line " + std::to_string(line);
    return where + ": " + reason;
}

std::string quotedForMessage(std::string_view text) {
    constexpr std::size_t longest = 60;
    constexpr std::size_t kept = 28;
    constexpr char ellipsis = '\x85'; // "…" in the game's code page
    if (text.size() <= longest)
        return '"' + std::string(text) + '"';
    return '"' + std::string(text.substr(0, kept)) + ellipsis +
           std::string(text.substr(text.size() - kept)) + "\" (" + std::to_string(text.size()) +
           " characters)";
}

FileError::Kind fileErrorKindOf(int systemError, FileError::Kind otherwise) {
    switch (systemError) {
    case ENOENT:
        return FileError::Kind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileError::Kind::NoPermission;
    case EISDIR:
        return FileError::Kind::NotOrdinaryFile;
    default:
        return otherwise;
    }
}
