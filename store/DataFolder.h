#pragma once

#include "FileError.h"

#include <QString>
#include <string>

// The one folder that holds the game's files: where a name is found, whether a file is
// there, and the flag files that switch options on. File names are matched without regard
// to the case of ASCII letters, since the game spells the same file differently in places.
class DataFolder final {
public:
    explicit DataFolder(QString folder);

    // The folder of the running program file, the data folder of the shipped program.
    static DataFolder ofProgram();

    const QString& folder() const { return m_folder; }

    // The path of the file that the name finds: an existing ordinary file under any case of
    // its letters (the exact spelling first), otherwise the name exactly as given.
    QString pathOf(const std::string& name) const;

    // True when the folder holds an ordinary file of that name, whatever its case.
    bool isPresent(const std::string& name) const;

    // Creates the file empty, or empties it, through a safe write.
    FileStatus createFlag(const std::string& name) const;

    // Deletes every spelling of the name, so the option it stands for is truly off.
    FileStatus remove(const std::string& name) const;

private:
    QString m_folder;
};
