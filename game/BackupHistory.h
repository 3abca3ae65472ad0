#pragma once

#include "TableDifferences.h"
#include "store/FileError.h"
#include "store/KeptFiles.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class Backups;
class DataFolder;

// One line that differs between two versions of a file; a version without that line has
// nothing there.
struct LineChange final {
    int line = 0; // counted from 1
    std::optional<std::string> before;
    std::optional<std::string> after;
};

// How one version of a game file differs from another: field by field when the file holds
// a table alone and its records differ, otherwise line by line (a flag file, the age, the
// monster pair's files, or a table whose versions differ only past its records).
struct VersionChanges final {
    std::string table; // the table compared field by field ("armor"), empty for lines
    std::vector<FieldChange> fields;
    std::vector<LineChange> lines;
    // A flag file says what it says by being there: an empty file and none hold the same
    // lines, and only these tell them apart.
    bool presentBefore = false;
    bool presentAfter = false;
    // A version that could not be read: nothing was compared.
    FileStatus failed;

    bool same() const { return fields.empty() && lines.empty() && presentBefore == presentAfter; }
};

// The changes from the version at `before` to the one at `after` of the game file `name`.
// A path where no file is holds no lines.
VersionChanges changesBetween(const std::string& name, const QString& before, const QString& after);

// The other file of the monster pair, which the game reads by position with this one, so a
// restore puts both back; nothing for any other file.
std::optional<QString> pairedWith(const QString& file);

// Where the kept file's game file is now: the spelling the folder has, or the kept name.
QString pathNowOf(const KeptFile& kept, const DataFolder& folder);

// The changes from the kept version to the file the game folder holds now.
VersionChanges changesSinceKept(const KeptFile& kept, const DataFolder& folder);

// The backups a restore of the kept file puts back: it and, for the monster pair, the other
// file's backup of the same run and number. Without that backup the restore is refused
// (NotFound), unless the run never replaced the other file and nothing changed it since the
// run began: then the kept file goes back alone.
FileStatus restoreSetOf(const KeptFile& kept, const DataFolder& folder, const Backups& backups,
                        std::vector<KeptFile>& set);

// Puts the kept version back in its file's place through the safe save, which first keeps
// the file it replaces as a backup of this run (in `backups`). The file keeps the spelling
// the folder has; an absent one takes the kept name. A backup whose bytes are not the ones
// its run recorded is refused (Damaged). The monster pair's backups (restoreSetOf) replace
// their files as one, with the journal, as a save of the pair does.
FileStatus restoreKept(const KeptFile& kept, const DataFolder& folder, Backups& backups);
