#pragma once

#include <QString>
#include <optional>

class QSettings;

// Where a program works when its command line names no folder.
enum class DefaultFolder {
    ProgramFolder, // the folder of its own program file (the properties editor)
    CurrentFolder, // the current folder (the dungeon editor)
};

// What a program's command line offers: `program [--choose-folder] [FOLDER]`.
struct ProgramStart final {
    QString description;  // the first line of --help
    QString folderSyntax; // "GAME-FOLDER"
    QString folderHelp;   // what the folder is for
    DefaultFolder byDefault;
};

// The folder a program works in, or, when there is none, the exit status to end with.
struct StartFolder final {
    QString folder;
    int exitStatus = 0;

    bool found() const { return !folder.isEmpty(); }
};

// The exit status of a command line or folder that cannot be used.
inline constexpr int badStartStatus = 2;

// Reads the command line (--help and --version print and end the program) and finds the
// folder: the one named, the one chosen with the folder chooser (--choose-folder, or an
// installed properties editor started without a folder), else the program's default. A
// folder that cannot be used is reported on standard error and in a message box; Cancel in
// the chooser ends the program with status 0. Nothing is written unless a folder is chosen,
// and then only the remembered choice.
// The arguments are those the toolkit leaves after taking its own (-platform, ...).
StartFolder findStartFolder(const ProgramStart& program, int argc, char* argv[]);

// Answers before any application object, so without a display: --help and --version print
// and give status 0; and when no display is named, a command line or folder that cannot be
// used, or one that would need the folder chooser, is told on standard error and gives the
// bad start status. Nothing when the program goes on to its window.
std::optional<int> answerBeforeDisplay(const ProgramStart& program, int argc, char* argv[]);

// Asks for the game folder with the desktop's folder chooser, starting in the folder chosen
// last time, and remembers the new choice in `remembered`. Cancel gives no folder and
// status 0; a chosen folder that cannot be used is reported and gives the bad start status.
StartFolder chooseFolder(QSettings& remembered);

// Where the last chosen folder is remembered: kelvarn/folders.conf in the user's
// configuration folder ($XDG_CONFIG_HOME, by default ~/.config).
QString rememberedFoldersFile();

// True when the folder is one that this build installs its programs into: that copy serves
// every game and must never take its own folder for a game folder.
bool isInstallFolder(const QString& folder);
