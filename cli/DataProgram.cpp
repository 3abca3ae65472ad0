/*
 * Parses the program's command line, picks a command by name from a fixed table, and hands it a
 * CommandCall holding the rest of the arguments, the chosen game folder and the run's backups.
 * runCommandLine decodes the byte arguments to text. It answers --help, --version and a missing or
 * unknown command itself, and takes the folder from --game, then $KELVARN_GAME, then the current
 * folder. A command parses its own options through CommandCall::parse and only then asks
 * gameFolder. That call checks the folder, refuses one holding none of the game's files unless
 * --new-game was given, and resolves cut-off saves once before any file is read.
 */
#include "DataProgram.h"

#include "Commands.h"
#include "Console.h"
#include "game/GameFiles.h"
#include "store/DataFolder.h"
#include "store/SaveRecovery.h"

#include <QCoreApplication>
#include <QFile>
#include <span>

namespace {

// One command of the program: its name, what --help lists for it, and how it runs.
struct Command final {
    const char* name;
    const char* summary;
    // Gives the exit status the program ends with; every entry of the table below points at one of
    // the run functions.
    int (*run)(const CommandCall& call);
};

// The commands in the order --help lists them.
const Command commands[] = {
    {"status", "shows the options and the status of the game", runStatus},
    {"set", "switches an option: auto-high-score, no-boink, minimum-age", runSet},
    {"export", "writes a table as CSV or JSON", runExport},
    {"import", "writes a table from CSV or JSON, after checking all of it", runImport},
    {"edit", "opens a table or a record in your editor and writes what you saved", runEdit},
    {"check", "tells every problem of the game's files, for cron", runCheck},
    {"history", "lists the backups of the game folder, newest first", runHistory},
    {"diff", "tells how a file differs from its backup", runDiff},
    {"restore", "puts a backup back, keeping the current file as a backup", runRestore},
    {"dungeon", "shows a dungeon's grid as text, with its monsters' names, or sets a cell",
     runDungeon},
};

// A span over the table, so callers walk the commands in the order --help lists them.
std::span<const Command> knownCommands() {
    return commands;
}

// A linear search with an exact, case-sensitive match; nullptr for an unknown name, which
// runCommandLine tells as wrong use.
const Command* commandNamed(const QString& name) {
    for (const Command& command : knownCommands())
        if (name == QLatin1String(command.name))
            return &command;
    return nullptr;
}

QString commandList() {
    QString list = QStringLiteral("\nCommands:\n");
    // A negative width pads on the right, so each name is left-aligned in 10 characters: "status"
    // becomes "  status      shows the options…". A longer name pushes its summary along.
    for (const Command& command : knownCommands())
        list += QStringLiteral("  %1  %2\n")
                    .arg(QLatin1String(command.name), -10)
                    .arg(QLatin1String(command.summary));
    list += QStringLiteral("\n'%1 COMMAND --help' tells more of a command.\n"
                           "Exit status: 0 done, 1 problems or differences found, 2 wrong "
                           "use or a bad game folder,\n3 a file could not be read or written.\n")
                .arg(QCoreApplication::applicationName());
    return list;
}

QString tryHelp() {
    return QStringLiteral("Try '%1 --help'.").arg(QCoreApplication::applicationName());
}

// The bytes of the argument that decodes to the text: a folder is used by the name the
// system gave, since not every name decodes to text and back unchanged.
QByteArray bytesOf(const QString& text, const QByteArrayList& arguments) {
    // Gives the first raw argument whose decoding equals the text. If none matches, the text is
    // encoded back. This happens with "--game=/x", whose argument decodes to "--game=/x" and not
    // to "/x".
    for (const QByteArray& argument : arguments)
        if (QFile::decodeName(argument) == text)
            return argument;
    return QFile::encodeName(text);
}

} // namespace

CommandCall::CommandCall(QString name, QStringList arguments, FolderCheck folder, Backups& backups,
                         bool newGame)
    : m_name(std::move(name)), m_arguments(std::move(arguments)), m_folder(std::move(folder)),
      m_backups(backups), m_newGame(newGame) {}

std::optional<int> CommandCall::parse(QCommandLineParser& parser, const QString& syntax,
                                      const QString& description) const {
    parser.setApplicationDescription(description);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Tells how to use this command."));
    parser.addOption(help);
    // Qt's parser takes the first entry of m_arguments as the program's name, which is why
    // runCommandLine puts "program command" there.
    if (!parser.parse(m_arguments))
        return wrongUse(parser.errorText());
    if (parser.isSet(help)) {
        // Qt's own help names the program alone; a command's usage line names the command.
        QString text = parser.helpText();
        const qsizetype firstLineEnd = text.indexOf(QLatin1Char('\n'));
        // The first line of Qt's help text is its usage line. trimmed() drops the trailing blank
        // the usage line would end with when syntax is empty.
        text.replace(0, firstLineEnd,
                     QStringLiteral("Usage: %1 [--game FOLDER] %2 %3")
                         .arg(QCoreApplication::applicationName(), m_name, syntax)
                         .trimmed());
        Console::out(text);
        return Done;
    }
    return std::nullopt;
}

std::optional<DataFolder> CommandCall::gameFolder(Needs needs,
                                                  const std::string& alsoTheGames) const {
    if (!m_folder.usable()) {
        Console::problem(m_folder.problem);
        return std::nullopt;
    }
    // A wrong folder (the home folder, a typing error) would show a game with nothing and
    // have a set create the game's files there.
    if (needs == Needs::GameFiles && !m_newGame && !GameFiles::heldIn(m_folder.folder) &&
        (alsoTheGames.empty() || !DataFolder::isPresentIn(m_folder.folder, alsoTheGames))) {
        Console::problem(QStringLiteral("%1: holds none of the game's files; --game names the "
                                        "game's folder, --new-game works on this one anyway")
                             .arg(m_folder.folder));
        return std::nullopt;
    }
    // A save of this folder cut off by a kill or a power loss is resolved before anything
    // reads the files, as the windowed programs do at start, and told once.
    if (!m_recovered) {
        m_recovered = true;
        if (const QString recovered = recoverUnfinishedSaves(m_folder.folder, m_backups);
            !recovered.isEmpty())
            Console::problem(recovered);
    }
    return DataFolder(m_folder.folder, m_backups);
}

int CommandCall::wrongUse(const QString& problem) const {
    // The message reads "NAME: problem", followed by a hint to the command's own --help.
    Console::problem(m_name + QStringLiteral(": ") + problem);
    Console::errLine(
        QStringLiteral("Try '%1 %2 --help'.").arg(QCoreApplication::applicationName(), m_name));
    return WrongUse;
}

namespace {

// Each argument is decoded to text for Qt's parser, but the raw bytes are kept so the --game
// folder can be opened by its exact name.
int runCommandLine(const QByteArrayList& arguments, Backups& backups) {
    QStringList texts;
    for (const QByteArray& argument : arguments)
        texts << QFile::decodeName(argument);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Works with the data of a Kelvarn game from a shell, without a display."));
    // Options after the command's name are the command's own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Tells how to use the program."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Tells the program's version."));
    const QCommandLineOption game(
        {QStringLiteral("g"), QStringLiteral("game")},
        QStringLiteral("The game's folder; without it $KELVARN_GAME, else the current folder."),
        QStringLiteral("FOLDER"));
    const QCommandLineOption newGame(
        QStringLiteral("new-game"),
        QStringLiteral("Work on a folder that holds none of the game's files yet."));
    parser.addOptions({help, version, game, newGame});
    parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("What to do (below)."),
                                 QStringLiteral("COMMAND [ARGUMENTS]"));

    // Fails on an option the program does not know, given before the command's name.
    if (!parser.parse(texts)) {
        Console::problem(parser.errorText());
        Console::errLine(tryHelp());
        return WrongUse;
    }
    if (parser.isSet(help)) {
        Console::out(parser.helpText() + commandList());
        return Done;
    }
    if (parser.isSet(version)) {
        Console::out(QCoreApplication::applicationName() + QLatin1Char(' ') +
                     QCoreApplication::applicationVersion() + QLatin1Char('\n'));
        return Done;
    }
    // The first positional argument is the command's name; all after it, options included, belong
    // to the command.
    const QStringList rest = parser.positionalArguments();
    if (rest.isEmpty()) {
        Console::problem(QStringLiteral("no command was given"));
        Console::errLine(tryHelp());
        return WrongUse;
    }
    const Command* command = commandNamed(rest.first());
    if (!command) {
        Console::problem(QStringLiteral("'%1' is no command").arg(rest.first()));
        Console::errLine(tryHelp());
        return WrongUse;
    }

    FolderCheck folder;
    // The environment's bytes go to checkFolder as they are; an empty variable counts as unset.
    if (parser.isSet(game))
        folder = checkFolder(bytesOf(parser.value(game), arguments));
    else if (const QByteArray fromEnvironment = qgetenv("KELVARN_GAME"); !fromEnvironment.isEmpty())
        folder = checkFolder(fromEnvironment);
    else
        folder = currentFolder();

    // The command's parser sees its name where a program's name would stand.
    QStringList commandArguments = rest;
    // Replacing the first entry keeps the command's real arguments out of the slot Qt's parser
    // skips, and gives the help line a name like "kelvarn-data export".
    commandArguments.first() =
        QCoreApplication::applicationName() + QLatin1Char(' ') + rest.first();
    return command->run(
        CommandCall(rest.first(), commandArguments, folder, backups, parser.isSet(newGame)));
}

} // namespace

int runDataProgram(const QByteArrayList& arguments, Backups& backups) {
    return runCommandLine(arguments, backups);
}
