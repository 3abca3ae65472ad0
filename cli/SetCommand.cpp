/*
 * Implements the set command, which switches one game option in the data folder. runSet reads
 * OPTION and VALUE and checks the value for that option. Only then does it look up the game
 * folder, so a wrong use is told before the folder is touched. The two flag options go through
 * setFlag and OptionFlags, and minimum-age goes through setAge and AgeFile. Either helper returns
 * a FileStatus that, when set, is described and ends the run with FileFault.
 */
#include "Commands.h"
#include "Console.h"
#include "DataProgram.h"
#include "game/AgeFile.h"
#include "game/OptionFlags.h"
#include "store/CodePage.h"
#include "store/DataFolder.h"

#include <QFileInfo>

namespace {

// Flag values are exactly these lowercase words; anything else is a wrong use.
const QString on = QStringLiteral("on");
const QString off = QStringLiteral("off");

// A flag file created empty, or deleted; one already as asked is not touched, so a run
// that changes nothing keeps no backup.
FileStatus setFlag(const DataFolder& folder, OptionFlag flag, bool wanted) {
    const DataFolder::Step step(folder);
    const OptionFlags flags(folder);
    const QString path = folder.pathOf(OptionFlags::fileOf(flag));
    // Nothing is done when the flag already matches, except that a flag meant to be on must also
    // have an empty file: a non-empty one is set again.
    if (flags.isOn(flag) == wanted && (!wanted || QFileInfo(path).size() == 0))
        return {};
    return flags.set(flag, wanted);
}

// The age as the main window's prompt sets it, under the name the folder already spells it
// with; "0" or "off" deletes the file.
FileStatus setAge(const DataFolder& folder, const std::string& age) {
    const DataFolder::Step step(folder);
    return AgeFile(folder).setMinimum(age);
}

} // namespace

int runSet(const CommandCall& call) {
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("OPTION"),
                                 QStringLiteral("auto-high-score, no-boink or minimum-age."));
    parser.addPositionalArgument(QStringLiteral("VALUE"),
                                 QStringLiteral("on or off; for minimum-age the age as the game "
                                                "reads it, or 0 or off for none."));
    if (const auto ended = call.parse(
            parser, QStringLiteral("OPTION VALUE"),
            QStringLiteral("Switches an option of the game as the main window's controls do:\n"
                           "a flag file created empty or deleted, the age file written or "
                           "deleted.")))
        return *ended;
    const QStringList words = parser.positionalArguments();
    if (words.size() != 2)
        return call.wrongUse(QStringLiteral("needs an option and its value"));
    const QString& option = words[0];
    const QString& value = words[1];

    FileStatus failed;
    if (option == QLatin1String("auto-high-score") || option == QLatin1String("no-boink")) {
        if (value != on && value != off)
            return call.wrongUse(QStringLiteral("%1 is on or off, not '%2'").arg(option, value));
        const auto folder = call.gameFolder(CommandCall::Needs::GameFiles);
        if (!folder)
            return WrongUse;
        failed = setFlag(*folder,
                         option == QLatin1String("no-boink") ? OptionFlag::NoBoink
                                                             : OptionFlag::AutoHighScore,
                         value == on);
    } else if (option == QLatin1String("minimum-age")) {
        // off stands for no age and becomes an empty string; other text must convert into the
        // game's code page, and fromDisplay gives nothing when a character has no place there.
        std::optional<std::string> age = value == off ? std::string() : fromDisplay(value);
        if (!age)
            return call.wrongUse(
                QStringLiteral("the age holds a character the game's code page has not"));
        // Line breaks are refused because the age is kept as a single line.
        if (age->find_first_of("\r\n") != std::string::npos)
            return call.wrongUse(QStringLiteral("the age is one line"));
        const auto folder = call.gameFolder(CommandCall::Needs::GameFiles);
        if (!folder)
            return WrongUse;
        failed = setAge(*folder, *age);
    } else {
        return call.wrongUse(QStringLiteral("'%1' is no option").arg(option));
    }
    if (failed) {
        Console::problem(describe(*failed));
        return FileFault;
    }
    return Done;
}
