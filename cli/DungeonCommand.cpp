#include "Commands.h"
#include "Console.h"
#include "DataProgram.h"
#include "game/DungeonFile.h"
#include "game/MonsterFiles.h"
#include "store/CodePage.h"
#include "store/DataFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <map>
#include <vector>

namespace {

constexpr int normalWidth = 56;
constexpr int normalHeight = 21;

// A cell as the grid text shows it: its caption, ">" when it stretches to the right, "v" when
// it stretches downwards.
QString cellText(const DungeonCell& cell) {
    QString text = QString::fromStdString(cell.caption);
    if (cell.width > normalWidth)
        text += QLatin1Char('>');
    if (cell.height > normalHeight)
        text += QLatin1Char('v');
    return text;
}

QString kindName(CellKind kind) {
    switch (kind) {
    case CellKind::Empty:
        return QStringLiteral("empty");
    case CellKind::Monster:
        return QStringLiteral("monster");
    case CellKind::Item:
        return QStringLiteral("item");
    case CellKind::Exit:
        return QStringLiteral("exit");
    case CellKind::Drop:
        return QStringLiteral("drop");
    }
    return {};
}

// A line of the grid without the blanks that pad its last column.
QString withoutTrailingBlanks(QString line) {
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line + QLatin1Char('\n');
}

// The 10 by 10 grid, a line a row, the columns headed by their numbers.
QString gridText(const std::vector<DungeonCell>& cells) {
    constexpr int columnWidth = 7;
    QString header = QStringLiteral("    ");
    for (int column = 1; column <= gridSide; ++column)
        header += QStringLiteral("%1").arg(column, -columnWidth);
    QString text = withoutTrailingBlanks(header);
    for (int row = 1; row <= gridSide; ++row) {
        QString line = QStringLiteral("%1  ").arg(row, 2);
        for (int column = 1; column <= gridSide; ++column)
            line += QStringLiteral("%1").arg(
                cellText(cells[static_cast<std::size_t>((column - 1) * gridSide + row - 1)]),
                -columnWidth);
        text += withoutTrailingBlanks(line);
    }
    return text;
}

} // namespace

int runDungeon(const CommandCall& call) {
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON object: every cell and the "
                                                 "monsters the dungeon holds."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("The dungeon's number."));
    if (const auto ended = call.parse(
            parser, QStringLiteral("N [--json]"),
            QStringLiteral("Shows Dungeon_N.dat as the dungeon editor does: a 10 by 10 grid "
                           "of the cells'\ncaptions (M84 a monster, I3 an item, Exit, Drop; "
                           "> a wide cell, v a tall one),\nthen the names of the monsters it "
                           "holds. Writes nothing.")))
        return *ended;
    if (parser.positionalArguments().size() != 1)
        return call.wrongUse(QStringLiteral("names one dungeon number"));
    bool isNumber = false;
    const std::int32_t number = parser.positionalArguments().first().toInt(&isNumber);
    if (!isNumber)
        return call.wrongUse(QStringLiteral("a dungeon number is a whole number"));
    const auto folder = call.gameFolder(CommandCall::Needs::GameFiles);
    if (!folder)
        return WrongUse;

    std::vector<DungeonCell> cells;
    std::vector<std::string> lines;
    DungeonFile file;
    int linesFound = 0;
    try {
        file.open(folder->folder(), number);
        for (int cell = 1; cell <= cellCount; ++cell) {
            lines.push_back(file.readCellLine());
            cells.push_back(decodeCellLine(lines.back(), cell));
        }
        linesFound = file.linesFound();
        file.close();
    } catch (const DungeonError& failed) {
        Console::problem(failed.path() + QStringLiteral(": ") + QString::fromUtf8(failed.what()));
        return FileFault;
    }

    const MonsterNames names = MonsterNames::readFrom(folder->folder());
    std::map<int, const std::string*> monsters;
    for (const DungeonCell& cell : cells)
        if (cell.kind == CellKind::Monster)
            monsters.emplace(cell.number, names.nameOf(cell.number));

    if (parser.isSet(json)) {
        QJsonArray cellArray;
        for (int k = 1; k <= cellCount; ++k) {
            const DungeonCell& cell = cells[static_cast<std::size_t>(k - 1)];
            cellArray.append(QJsonObject{
                {QStringLiteral("cell"), k},
                {QStringLiteral("column"), (k - 1) / gridSide + 1},
                {QStringLiteral("row"), (k - 1) % gridSide + 1},
                {QStringLiteral("caption"), QString::fromStdString(cell.caption)},
                {QStringLiteral("kind"), kindName(cell.kind)},
                {QStringLiteral("number"), cell.number},
                {QStringLiteral("wide"), cell.width > normalWidth},
                {QStringLiteral("tall"), cell.height > normalHeight},
                {QStringLiteral("line"), toDisplay(lines[static_cast<std::size_t>(k - 1)])},
            });
        }
        QJsonArray monsterArray;
        for (const auto& [monster, name] : monsters)
            monsterArray.append(QJsonObject{
                {QStringLiteral("number"), monster},
                {QStringLiteral("name"), name ? QJsonValue(toDisplay(*name)) : QJsonValue()},
            });
        const QJsonObject object{
            {QStringLiteral("dungeon"), static_cast<qint64>(number)},
            {QStringLiteral("file"), file.path()},
            {QStringLiteral("linesFound"), linesFound},
            {QStringLiteral("cells"), cellArray},
            {QStringLiteral("monsters"), monsterArray},
        };
        Console::outBytes(QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString());
    } else {
        QString text = gridText(cells);
        if (!monsters.empty())
            text += QStringLiteral("\nMonsters:\n");
        for (const auto& [monster, name] : monsters)
            text += QStringLiteral("  M%1  %2\n")
                        .arg(monster, -3)
                        .arg(name ? toDisplay(*name)
                                  : QStringLiteral("(no name: \"Monster Names.dat\" has no "
                                                   "line %1)")
                                        .arg(monster));
        Console::out(text);
    }
    if (linesFound < cellCount) {
        Console::problem(QStringLiteral("%1: the file ends after %2 of %3 lines; the rest is "
                                        "shown empty")
                             .arg(file.path())
                             .arg(linesFound)
                             .arg(cellCount));
        return Found;
    }
    return Done;
}
