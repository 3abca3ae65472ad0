#pragma once

#include <QByteArray>
#include <QString>
#include <string>

// A folder the tools may work in, found from the bytes the system names it by, or why it
// cannot be used. The tools never fall back on another folder: a folder that cannot be
// used ends the program before anything is written.
struct FolderCheck final {
    QString folder;  // the canonical path, when usable
    QString problem; // what the operator reads when it is not: "/x/y: is not a folder"

    bool usable() const { return problem.isEmpty(); }
};

// The canonical path of the folder that the bytes name. It must exist, be a folder that can
// be listed, and have a name that a path text holds unchanged: the toolkit reads file names
// as UTF-8 and would turn other bytes into a different name, so such a folder is refused.
FolderCheck checkFolder(const QByteArray& nativePath);

// The folder of the running program file, as the system records it (on Linux the link
// /proc/self/exe), never the current folder.
FolderCheck programFolder();

// The current folder of the process.
FolderCheck currentFolder();

// A name given as bytes, for messages: UTF-8 where it is, any other byte as \xNN.
QString printablePath(const QByteArray& nativePath);

// The two parts of a path as the system names it: its folder ("/srv/game" of
// "/srv/game/Armor.dat", "/" of "/Armor.dat", "." of a bare name, which the current folder
// holds) and the name within it.
std::string folderOfPath(const std::string& path);
std::string nameOfPath(const std::string& path);
