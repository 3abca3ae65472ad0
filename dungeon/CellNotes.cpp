/*
 * Turns a decoded cell and the monster names into the words shown and heard for it. cellName is
 * the start of what loadedCellName and cellTooltip give, and both add missingMonster's message
 * when a monster number lies beyond the names file. visibleLine spells out control characters, so
 * a stored line or a monster's name can be shown as read.
 */
#include "CellNotes.h"

#include "store/CodePage.h"

#include <QStringList>

namespace {

// Empty when neither mark is set, so cellTooltip then adds no stretch line.
QString stretch(const DungeonCell& cell) {
    const bool wide = cell.isWide();
    const bool tall = cell.isTall();
    if (wide && tall)
        return QStringLiteral("Wide and tall");
    if (wide)
        return QStringLiteral("Wide");
    if (tall)
        return QStringLiteral("Tall");
    return {};
}

} // namespace

QString cellName(int cellNumber, const DungeonCell& cell) {
    QString name = QStringLiteral("Cell %1: %2").arg(cellNumber).arg(toDisplay(cell.contents()));
    if (const std::string also = cell.alsoHolds(); !also.empty())
        name += QStringLiteral(", ") + QString::fromStdString(also);
    return name;
}

QString cellHeard(int cellNumber, const DungeonCell& cell, const MonsterNames& names) {
    // The row comes from the remainder and the column from the quotient, so cells run down a
    // column first; with a side of 10, cell 37 gives 36 % 10 + 1 = 7 and 36 / 10 + 1 = 4.
    QString heard = QStringLiteral("row %1, column %2: %3")
                        .arg((cellNumber - 1) % gridSide + 1)
                        .arg((cellNumber - 1) / gridSide + 1)
                        .arg(toDisplay(cell.contents()));
    if (const std::string also = cell.alsoHolds(); !also.empty())
        heard += QStringLiteral(", ") + QString::fromStdString(also);
    if (cell.kind == CellKind::Monster)
        if (const std::string* name = names.nameOf(cell.number); name && !name->empty())
            heard += QStringLiteral(", ") + visibleLine(*name);
    return heard;
}

QString missingMonster(const DungeonCell& cell, const MonsterNames& names) {
    // A monster whose name line is there but empty still counts as named, since only a null from
    // nameOf makes it missing.
    if (cell.kind != CellKind::Monster || !names.isRead() || names.nameOf(cell.number))
        return {};
    return QStringLiteral("no monster %1: Monster Names.dat holds %2 %3")
        .arg(cell.number)
        .arg(names.count())
        .arg(names.count() == 1 ? QStringLiteral("name") : QStringLiteral("names"));
}

QString loadedCellName(int cellNumber, const DungeonCell& cell, const MonsterNames& names) {
    const QString missing = missingMonster(cell, names);
    return missing.isEmpty() ? cellName(cellNumber, cell)
                             : cellName(cellNumber, cell) + QStringLiteral(", ") + missing;
}

QString cellTooltip(int cellNumber, const DungeonCell& cell, std::string_view line,
                    const MonsterNames& names) {
    QStringList lines{cellName(cellNumber, cell)};
    if (const QString missing = missingMonster(cell, names); !missing.isEmpty())
        lines.append(missing);
    if (cell.kind == CellKind::Monster) {
        if (const std::string* name = names.nameOf(cell.number); name && !name->empty())
            lines.append(QStringLiteral("Name: ") + visibleLine(*name));
    }
    if (const QString stretched = stretch(cell); !stretched.isEmpty())
        lines.append(stretched);
    // The stored line always comes last, after every line that depends on the cell's kind.
    lines.append(QStringLiteral("Line as stored: ") + visibleLine(line));
    return lines.join(QLatin1Char('\n'));
}

QString visibleLine(std::string_view line) {
    const QString text = toDisplay(std::string(line));
    QString shown;
    // The reserve is only a start; each control character grows the text by one more.
    shown.reserve(text.size());
    for (const QChar c : text) {
        // A code below 0x20 becomes a caret and the character 0x40 above it: 1 gives ^A, 27 gives
        // ^[, 0 gives ^@; 127 has no such letter, so it is shown as ^?.
        if (c.unicode() < 0x20)
            shown.append(QLatin1Char('^')).append(QChar(0x40 + c.unicode()));
        else if (c.unicode() == 0x7F)
            shown.append(QLatin1String("^?"));
        else
            shown.append(c);
    }
    return shown;
}
