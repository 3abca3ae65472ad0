#pragma once

#include "store/FolderPath.h"

#include <QByteArrayList>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class Backups;
class DataFolder;

// What a command is handed: its own arguments and the game folder the command line chose.
class CommandCall final {
public:
    // The game folder's files are backed up to `backups` before a command changes them.
    CommandCall(QString name, QStringList arguments, FolderCheck folder, Backups& backups,
                bool newGame = false);

    // What a command asks of the folder: the game's files (a folder holding none of them is
    // refused without --new-game, as the windows ask before opening it), or only that it is
    // a folder (the backups of a game whose files are all gone are still listed and put back).
    enum class Needs { GameFiles, AnyFolder };

    const QString& name() const { return m_name; }

    // Parses the command's arguments with its options and their help. Nothing when the
    // command goes on; otherwise the status to end with (--help printed, or wrong use told).
    std::optional<int> parse(QCommandLineParser& parser, const QString& syntax,
                             const QString& description) const;

    // The game folder, or nothing after telling why it cannot be used (exit WrongUse). Asked
    // only once the command's arguments are known good, so --help works anywhere.
    // A file named `alsoTheGames` counts as one of the game's files.
    std::optional<DataFolder> gameFolder(Needs needs = Needs::AnyFolder,
                                         const std::string& alsoTheGames = {}) const;

    // Tells a wrong use of the command on standard error; gives WrongUse.
    int wrongUse(const QString& problem) const;

private:
    QString m_name;
    QStringList m_arguments;
    FolderCheck m_folder;
    Backups& m_backups;
    bool m_newGame = false;
    mutable bool m_recovered = false;
};

// Runs `kelvarn-data [--game FOLDER] COMMAND [ARGUMENTS]` and gives the exit status. The
// arguments are the program's own as bytes (argument 0 is the program), since a folder's name
// need not be UTF-8. The files it changes are backed up to the backups of the program's run.
int runDataProgram(const QByteArrayList& arguments, Backups& backups);
