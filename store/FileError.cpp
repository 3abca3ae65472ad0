#include "FileError.h"

std::string FileError::text() const {
    std::string where = fileName;
    if (line > 0)
        where += " line " + std::to_string(line);
    return where + ": " + reason;
}
