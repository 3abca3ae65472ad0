#pragma once

#include "FileError.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

class Backups;

// One version of a game file that a run of a program kept before changing it. A run keeps a
// file once under its own name and, when it finds the file changed again by someone else,
// again as "Armor.dat.2", "Armor.dat.3", ...: those are versions 2, 3, ... of "Armor.dat".
struct KeptFile final {
    QString run;  // the run's folder name, its start time: "2026-12-14T02-30-35.040Z"
    QString file; // the file's name as the game folder spelled it: "Armor.dat"
    int version = 1;
    QString path;
    qint64 size = 0;
    // Its bytes are not the ones its run recorded in B2SUMS when it was made.
    bool damaged = false;

    bool operator==(const KeptFile&) const = default;
};

// Every file the backups of the game folder hold, newest first: the runs by their start time,
// within a run the files by name and a file's versions from the last one kept to the first.
// A link among the runs or in a run is no backup and is not listed.
std::vector<KeptFile> keptFilesOf(const Backups& backups, const QString& gameFolder);

// The newest version of the file (its name under any case of its letters) that the run kept,
// or that any run kept when run is empty; nothing when there is none. A version above 0
// asks for that one.
std::optional<KeptFile> newestKept(const std::vector<KeptFile>& kept, const QString& file,
                                   const QString& run = QString(), int version = 0);

// The kept file's bytes, read without following a link to the run or to the file, and checked
// against the hash its run recorded: a backup that no longer matches it fails as Damaged and
// names the backup. One without a recorded hash (kept before there were any) is read as it is.
FileStatus readKept(const KeptFile& kept, std::string& bytes);
