#pragma once

#include "FileError.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class Backups;

// The one folder that holds the game's files: where a name is found, whether a file is
// there, and the flag files that switch options on. File names are matched without regard
// to the case of ASCII letters, since the game spells the same file differently in places.
class DataFolder final {
public:
    // Deleted and replaced files go to the backups given, which whoever builds the folder
    // keeps for the program's run.
    DataFolder(QString folder, Backups& backups);

    const QString& folder() const { return m_folder; }
    Backups& backups() const { return *m_backups; }

    // pathOf and isPresent for a folder where nothing is to be changed.
    static QString pathIn(const QString& folder, const std::string& name);
    static bool isPresentIn(const QString& folder, const std::string& name);

    // The path of the file that the name finds: an existing ordinary file under any case of
    // its letters (the exact spelling first), otherwise the name exactly as given.
    QString pathOf(const std::string& name) const;

    // True when the folder holds an ordinary file of that name, whatever its case.
    bool isPresent(const std::string& name) const;

    // Creates the file empty, or empties it, through a safe write.
    FileStatus createFlag(const std::string& name) const;

    // Deletes every spelling of the name, so the option it stands for is truly off.
    FileStatus remove(const std::string& name) const;

    // The names in the folder that begin with a dot, "." and ".." left out.
    static std::vector<std::string> hiddenNames(const QString& folder);

    // While a Step lives, the look-ups in its folder that need the folder's listing share
    // one listing, so a step that finds several files under other spellings reads a crowded
    // folder once. Steps do not nest; an inner one leaves the outer one in charge.
    class Step final {
    public:
        explicit Step(const DataFolder& folder);
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        bool m_owner = false;
    };

private:
    // Finds names only: the lookups above build one for a moment.
    explicit DataFolder(QString folder);

    // The file that the name finds, or nothing.
    std::optional<QString> spellingOf(const QString& name) const;

    QString m_folder;
    Backups* m_backups = nullptr;
    // The file that each name, under any case of its letters, found last: while that file
    // stays, the name is found again without a listing, however a step spells it (the age
    // box writes "Age.Dat" at every key to the file the game wrote as "Age.dat").
    mutable QHash<QByteArray, QString> m_found;
};
