#pragma once

#include "FileError.h"

#include <QString>
#include <memory>
#include <string>

// The platform's part of a safe save. The new bytes go to a temporary file in the folder of
// the file they replace (the target of a link, so the link keeps working), with the old
// file's permission bits and, where the system allows, its owner and group. finish() makes
// them durable; replace() puts the temporary file in the old one's place in one step.
class SaveFile final {
public:
    SaveFile();
    ~SaveFile(); // removes a temporary file that never took the old one's place
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    FileStatus open(const QString& path);
    FileStatus write(const char* data, std::size_t size);
    FileStatus finish();

    // Keeps the old file under a hidden name until forget(), so restore() can put it back.
    FileStatus keepOld();
    FileStatus replace();
    FileStatus restore();
    void forget();

    const std::string& fileName() const { return m_fileName; }

private:
    struct Platform;
    std::unique_ptr<Platform> m_platform;
    std::string m_fileName;
};
