/*
 * Carries out the check command: checkGameFolder gathers the DataProblems of the folder, and
 * runCheck prints them either as FILE:LINE: message lines or as a JSON array whose kind comes from
 * kindName. It exits Found when there is any problem and Done when there is none, so a script can
 * test the status alone.
 */
#include "Commands.h"
#include "Console.h"
#include "DataProgram.h"
#include "game/DataCheck.h"
#include "store/CodePage.h"
#include "store/DataFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString kindName(DataProblem::Kind kind) {
    using Kind = DataProblem::Kind;
    // Each Kind has a fixed hyphenated name for the JSON output; the empty return after the switch
    // only covers a value outside the enum.
    switch (kind) {
    case Kind::Unreadable:
        return QStringLiteral("unreadable");
    case Kind::LineCount:
        return QStringLiteral("line-count");
    case Kind::NotANumber:
        return QStringLiteral("not-a-number");
    case Kind::MonsterPair:
        return QStringLiteral("monster-pair");
    case Kind::DungeonShort:
        return QStringLiteral("dungeon-short");
    case Kind::CellShort:
        return QStringLiteral("cell-short");
    case Kind::MonsterMissing:
        return QStringLiteral("monster-missing");
    }
    return {};
}

} // namespace

int runCheck(const CommandCall& call) {
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON array of the problems (file, line, "
                                                 "kind, message)."));
    parser.addOption(json);
    if (const auto ended = call.parse(
            parser, QStringLiteral("[--json]"),
            QStringLiteral("Reads the whole game folder and tells each problem as FILE:LINE: "
                           "message:\ntable files of the wrong length, defaults that are no "
                           "numbers, monster files\nthat do not pair, short dungeon files and "
                           "cells, and dungeon cells that name\na monster beyond the names. "
                           "Exit status 1 when there is any. Writes nothing.")))
        return *ended;
    if (!parser.positionalArguments().isEmpty())
        return call.wrongUse(QStringLiteral("takes no arguments"));
    // Unlike the backup commands, check asks gameFolder for Needs::GameFiles; a folder it cannot
    // use ends as WrongUse.
    const auto folder = call.gameFolder(CommandCall::Needs::GameFiles);
    if (!folder)
        return WrongUse;

    const std::vector<DataProblem> problems = checkGameFolder(*folder);
    if (parser.isSet(json)) {
        QJsonArray array;
        for (const DataProblem& problem : problems)
            array.append(QJsonObject{
                {QStringLiteral("file"), QString::fromStdString(problem.file)},
                {QStringLiteral("line"), problem.line},
                {QStringLiteral("kind"), kindName(problem.kind)},
                {QStringLiteral("message"), toDisplay(problem.message)},
            });
        Console::outBytes(QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString());
    } else {
        QString text;
        for (const DataProblem& problem : problems) {
            text += QString::fromStdString(problem.file) + QLatin1Char(':');
            // A line of 0 or less is left out, giving "FILE: message".
            if (problem.line > 0)
                text += QString::number(problem.line) + QLatin1Char(':');
            text += QLatin1Char(' ') + toDisplay(problem.message) + QLatin1Char('\n');
        }
        Console::out(text);
    }
    // Both output forms share this status; the JSON form is printed even when the array is empty.
    return problems.empty() ? Done : Found;
}
