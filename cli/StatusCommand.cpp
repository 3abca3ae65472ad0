/*
 * Implements the status command. read gathers the two option flags, the minimum age and the game
 * status from the folder into one Shown. It collects every file problem met on the way instead of
 * stopping at the first. runStatus prints Shown either as text in the window's wording or as one
 * JSON object. The problems are told only after that output, so whatever could be read is still
 * shown, and any problem makes the exit FileFault.
 */
#include "Commands.h"
#include "Console.h"
#include "DataProgram.h"
#include "game/AgeFile.h"
#include "game/GameStatus.h"
#include "game/OptionFlags.h"
#include "store/CodePage.h"
#include "store/DataFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// What the main window shows: the options and the game's status, and what could not be read.
struct Shown final {
    bool autoHighScore = false;
    bool noBoink = false;
    // Empty when the age file is absent; the text then shows off and the JSON shows null.
    std::optional<std::string> minimumAge;
    GameStatus status;
    std::vector<FileError> problems;
};

Shown read(const DataFolder& folder) {
    const DataFolder::Step step(folder);
    Shown shown;
    const OptionFlags flags(folder);
    shown.autoHighScore = flags.isOn(OptionFlag::AutoHighScore);
    shown.noBoink = flags.isOn(OptionFlag::NoBoink);
    const AgeFile::Read age = AgeFile(folder).read();
    // The age and its problem are taken separately, so either, both or neither may be set.
    if (age.present)
        shown.minimumAge = age.age;
    if (age.problem)
        shown.problems.push_back(*age.problem);
    shown.status = GameStatus::read(folder);
    // Problems of the status read follow the age file's own, in that order.
    shown.problems.insert(shown.problems.end(), shown.status.problems.begin(),
                          shown.status.problems.end());
    return shown;
}

QJsonValue textOrNull(const std::optional<std::string>& text) {
    return text ? QJsonValue(toDisplay(*text)) : QJsonValue(QJsonValue::Null);
}

// Works for any container with size() and indexing whose elements build a std::string, so the
// lottery and the gangs share it.
template <typename Lines> QJsonValue linesOrNull(const std::optional<Lines>& lines) {
    if (!lines)
        return QJsonValue(QJsonValue::Null);
    QJsonArray array;
    for (std::size_t k = 0; k < lines->size(); ++k)
        array.append(toDisplay(std::string((*lines)[k])));
    return array;
}

// Gives the words the text output uses for a flag, and also for an absent minimum age.
QString onOff(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

// The status as the main window shows it, with the window's words for absent files.
QString asText(const Shown& shown) {
    // The text holds every gang anyway, so a copy of them costs little more.
    const StatusWording status = GameStatus(shown.status).wording();
    QString text;
    text += QStringLiteral("Auto High Score: %1\n").arg(onOff(shown.autoHighScore));
    text += QStringLiteral("No Boink Option: %1\n").arg(onOff(shown.noBoink));
    text += QStringLiteral("Age Minimum: %1\n")
                .arg(shown.minimumAge ? toDisplay(*shown.minimumAge) : onOff(false));
    text += QStringLiteral("Maintenance: %1\n").arg(toDisplay(status.maintenance));
    text += QStringLiteral("Version: %1\n").arg(toDisplay(status.version));
    // The window's numbers each come after a space; its word for no file gets one here.
    const QString lotterySpace = shown.status.lottery ? QString() : QStringLiteral(" ");
    text += QStringLiteral("Lottery Numbers:") + lotterySpace + toDisplay(status.lottery) +
            QLatin1Char('\n');
    text += QStringLiteral("Gangs:\n");
    for (std::size_t k = 0; k < status.gangs.size(); ++k)
        text += QStringLiteral("  ") + toDisplay(std::string(status.gangs[k])) + QLatin1Char('\n');
    return text;
}

// When written, QJsonObject orders its keys by name, so the output's keys come alphabetically
// rather than in the order listed here.
QJsonObject asJson(const Shown& shown) {
    return {
        {QStringLiteral("autoHighScore"), shown.autoHighScore},
        {QStringLiteral("noBoink"), shown.noBoink},
        {QStringLiteral("minimumAge"), textOrNull(shown.minimumAge)},
        {QStringLiteral("maintenance"), textOrNull(shown.status.maintenance)},
        {QStringLiteral("version"), textOrNull(shown.status.version)},
        {QStringLiteral("lottery"), linesOrNull(shown.status.lottery)},
        {QStringLiteral("gangs"), linesOrNull(shown.status.gangs)},
    };
}

} // namespace

int runStatus(const CommandCall& call) {
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON object; an absent file is null."));
    parser.addOption(json);
    if (const auto ended = call.parse(
            parser, QStringLiteral("[--json]"),
            QStringLiteral("Shows the game's options and status as the main window does.")))
        return *ended;
    if (!parser.positionalArguments().isEmpty())
        return call.wrongUse(QStringLiteral("takes no arguments"));
    const auto folder = call.gameFolder(CommandCall::Needs::GameFiles);
    if (!folder)
        return WrongUse;

    const Shown shown = read(*folder);
    // The JSON is indented and written as raw bytes; the text form goes through Console::out.
    if (parser.isSet(json))
        Console::outBytes(
            QJsonDocument(asJson(shown)).toJson(QJsonDocument::Indented).toStdString());
    else
        Console::out(asText(shown));
    // Problems are told after the status, each through describe, whichever format was chosen.
    for (const FileError& error : shown.problems)
        Console::problem(describe(error));
    return shown.problems.empty() ? Done : FileFault;
}
