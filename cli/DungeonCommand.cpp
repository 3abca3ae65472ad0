/*
 * Runs the dungeon command: reads one dungeon file into a DungeonDocument, then either shows it or
 * changes one cell. As text, the cells are laid out in a grid of gridSide columns, numbered down
 * each column. The grid is followed by the monsters the cells name, with their names from the
 * monster names file. --json gives the same data as one object that also carries each cell's
 * position and raw line. With set, setCell merges the given value and stretch marks into the
 * cell's current codes, checks them, applies them and saves with a backup. A short file is shown
 * with its rest empty and ends with Found, but apply refuses to edit it.
 */
#include "Commands.h"
#include "Console.h"
#include "DataProgram.h"
#include "game/DungeonDocument.h"
#include "game/MonsterFiles.h"
#include "store/Backups.h"
#include "store/CodePage.h"
#include "store/DataFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A cell as the grid text shows it: its caption, ">" when it stretches to the right, "v" when
// it stretches downwards.
QString cellText(const DungeonCell& cell) {
    // A wide and tall cell captioned "M84" shows as "M84>v".
    QString text = QString::fromStdString(cell.caption);
    if (cell.isWide())
        text += QLatin1Char('>');
    if (cell.isTall())
        text += QLatin1Char('v');
    return text;
}

// A line of the grid without the blanks that pad its last column.
QString withoutTrailingBlanks(QString line) {
    // Every line, even an empty one, comes back ending in a newline.
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line + QLatin1Char('\n');
}

// The 10 by 10 grid, a line a row, the columns headed by their numbers.
QString gridText(const std::vector<DungeonCell>& cells) {
    constexpr int columnWidth = 7;
    // Four blanks match the row label below: a number right-aligned in 2 characters, then 2
    // blanks.
    QString header = QStringLiteral("    ");
    for (int column = 1; column <= gridSide; ++column)
        header += QStringLiteral("%1").arg(column, -columnWidth);
    QString text = withoutTrailingBlanks(header);
    for (int row = 1; row <= gridSide; ++row) {
        QString line = QStringLiteral("%1  ").arg(row, 2);
        // Cells are stored column after column. With the 10 by 10 grid the help text describes,
        // row 2 of column 3 is index 21, which is cell 22. arg pads a caption to the column width
        // but never shortens it.
        for (int column = 1; column <= gridSide; ++column)
            line += QStringLiteral("%1").arg(
                cellText(cells[static_cast<std::size_t>((column - 1) * gridSide + row - 1)]),
                -columnWidth);
        text += withoutTrailingBlanks(line);
    }
    return text;
}

// Sets one cell from the words after "set" and saves the file through the safe save.
int setCell(const CommandCall& call, const DataFolder& folder, DungeonDocument& document,
            const QStringList& words, const QString& tall, const QString& wide) {
    bool isNumber = false;
    // toInt fails on anything but a whole number, so "x" and "" both end here as wrong use.
    const int k = words.value(0).toInt(&isNumber);
    if (!isNumber || k < 1 || k > cellCount)
        return call.wrongUse(QStringLiteral("a cell is a number from 1 to %1").arg(cellCount));
    // Starting from the cell's current codes keeps whatever the options and value leave unsaid.
    CellCodes codes = document.codes(k);
    for (const auto& [option, mark] : {std::pair{&tall, &codes.tall}, {&wide, &codes.wide}}) {
        // An option not given reads as empty, so only the marks given are changed.
        if (option->isEmpty())
            continue;
        if (*option != QLatin1String("on") && *option != QLatin1String("off"))
            return call.wrongUse(QStringLiteral("--tall and --wide are on or off"));
        *mark = *option == QLatin1String("on");
    }
    // words holds at least the cell here, since runDungeon demands three words for set. With no
    // value and no mark there is nothing to set.
    if (words.size() > 1) {
        const std::optional<CellCodes> set = codesShowing(words[1], codes);
        if (!set)
            return call.wrongUse(QStringLiteral("'%1' is no cell value: M84, I3, Exit, Drop or "
                                                "empty")
                                     .arg(words[1]));
        codes = *set;
    } else if (tall.isEmpty() && wide.isEmpty()) {
        return call.wrongUse(QStringLiteral("set needs a cell and a value, --tall or --wide"));
    }
    // Names the item's code when the monster's code fits, otherwise the monster's.
    if (!canHoldCode(codes.monster) || !canHoldCode(codes.item))
        return call.wrongUse(QStringLiteral("a cell line cannot hold %1: the numbers are 1 to "
                                            "256 but 13, 26 and 120")
                                 .arg(canHoldCode(codes.monster) ? codes.item : codes.monster));
    // The old codes are kept before apply so the message can tell what changed.
    const CellCodes was = document.codes(k);
    try {
        // A short file makes apply throw rather than edit past its end.
        document.apply({{k, codes}});
    } catch (const DungeonError& failed) {
        Console::problem(failed.path() + QStringLiteral(": ") + QString::fromUtf8(failed.what()) +
                         QStringLiteral("; a short file cannot be edited"));
        return FileFault;
    }
    // An edit that leaves the codes as they were writes nothing and makes no backup.
    if (!document.isModified()) {
        Console::out(cellPlaceName(k) + QStringLiteral(": unchanged\n"));
        return Done;
    }
    // A set FileStatus means the save failed; describe turns it into the message.
    if (const FileStatus failed = document.save(folder.backups())) {
        Console::problem(describe(*failed));
        return FileFault;
    }
    Console::out(cellChangeText(k, was, codes) + QLatin1Char('\n'));
    return Done;
}

} // namespace

int runDungeon(const CommandCall& call) {
    QCommandLineParser parser;
    const QCommandLineOption json(QStringLiteral("json"),
                                  QStringLiteral("One JSON object: every cell and the "
                                                 "monsters the dungeon holds."));
    const QCommandLineOption tall(QStringLiteral("tall"),
                                  QStringLiteral("With set: the cell reaches the one below."),
                                  QStringLiteral("on|off"));
    const QCommandLineOption wide(QStringLiteral("wide"),
                                  QStringLiteral("With set: the cell reaches the next column."),
                                  QStringLiteral("on|off"));
    parser.addOptions({json, tall, wide});
    parser.addPositionalArgument(QStringLiteral("N"), QStringLiteral("The dungeon's number."));
    // Nothing comes back when the command goes on; otherwise --help was printed or wrong use told,
    // and that status ends the run.
    if (const auto ended = call.parse(
            parser,
            QStringLiteral("N [--json] | N set CELL [VALUE] [--tall on|off] [--wide on|off]"),
            QStringLiteral("Shows Dungeon_N.dat as the dungeon editor does: a 10 by 10 grid "
                           "of the cells'\ncaptions (M84 a monster, I3 an item, Exit, Drop; "
                           "> a wide cell, v a tall one),\nthen the names of the monsters it "
                           "holds. Writes nothing.\n\nWith set, CELL (1 to 100, down each "
                           "column) takes VALUE (M84, I3, Exit, Drop or\nempty) and the "
                           "stretch marks given; the file is saved with a backup, only\nthe "
                           "cell's codes changing.")))
        return *ended;
    const QStringList words = parser.positionalArguments();
    // "3" shows dungeon 3, while "3 set 22 M84" has four words: number, "set", cell and value.
    const bool setting = words.size() >= 2 && words[1] == QLatin1String("set");
    if (setting ? words.size() < 3 || words.size() > 4 : words.size() != 1)
        return call.wrongUse(setting ? QStringLiteral("set needs a cell and a value")
                                     : QStringLiteral("names one dungeon number"));
    if (!setting && (parser.isSet(tall) || parser.isSet(wide)))
        return call.wrongUse(QStringLiteral("--tall and --wide go with set"));
    if (setting && parser.isSet(json))
        return call.wrongUse(QStringLiteral("--json does not go with set"));
    bool isNumber = false;
    const std::int32_t number = words.first().toInt(&isNumber);
    if (!isNumber)
        return call.wrongUse(QStringLiteral("a dungeon number is a whole number"));
    // A folder that holds the dungeon asked for is the game's, whatever else it holds.
    const auto folder = call.gameFolder(CommandCall::Needs::GameFiles, dungeonFileName(number));
    if (!folder)
        return WrongUse;

    std::optional<DungeonDocument> document;
    // read throws only for what cannot be shown at all. A short file comes through and is told
    // after the output.
    try {
        document = DungeonDocument::read(folder->folder(), number);
    } catch (const DungeonError& failed) {
        Console::problem(failed.path() + QStringLiteral(": ") + QString::fromUtf8(failed.what()));
        return FileFault;
    }
    if (setting)
        return setCell(call, *folder, *document, words.mid(2), parser.value(tall),
                       parser.value(wide));

    const std::vector<DungeonCell> cells = document->cells();
    const int linesFound = document->linesFound();
    const QString& path = document->path();

    const MonsterNames names = MonsterNames::readFrom(folder->folder());
    // A std::map keyed by monster number lists each monster once, in ascending order, however many
    // cells hold it. nameOf can give null for a number the names file lacks.
    std::map<int, const std::string*> monsters;
    for (const DungeonCell& cell : cells)
        if (cell.kind == CellKind::Monster)
            monsters.emplace(cell.number, names.nameOf(cell.number));

    if (parser.isSet(json)) {
        QJsonArray cellArray;
        // Column and row come from the same column-major order as the grid: cell 22 with a side of
        // 10 is column 3, row 2.
        for (int k = 1; k <= cellCount; ++k) {
            const DungeonCell& cell = cells[static_cast<std::size_t>(k - 1)];
            cellArray.append(QJsonObject{
                {QStringLiteral("cell"), k},
                {QStringLiteral("column"), (k - 1) / gridSide + 1},
                {QStringLiteral("row"), (k - 1) % gridSide + 1},
                {QStringLiteral("caption"), QString::fromStdString(cell.caption)},
                {QStringLiteral("kind"), QLatin1String(cellKindName(cell.kind))},
                {QStringLiteral("number"), cell.number},
                {QStringLiteral("wide"), cell.isWide()},
                {QStringLiteral("tall"), cell.isTall()},
                {QStringLiteral("line"), toDisplay(document->line(k))},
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
            {QStringLiteral("file"), path},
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
    // Checked after the output, so a short file's cells are still shown. Found is the exit status
    // for problems found.
    if (const std::optional<DungeonError> shortFile = document->shortness()) {
        Console::problem(shortFile->path() + QStringLiteral(": ") +
                         QString::fromUtf8(shortFile->what()) +
                         QStringLiteral("; the rest is shown empty"));
        return Found;
    }
    return Done;
}
