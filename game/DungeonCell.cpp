/*
 * Turns the bytes of one dungeon cell line into what its cell shows. The codes at fixed positions
 * are read; the larger of item and monster is shown and the other is kept as hidden, and the two
 * marks set the cell's size. The file also words cell kinds and counts, builds dungeon names, and
 * parses a dungeon number from the text of a box.
 */
#include "DungeonCell.h"

#include <charconv>
#include <optional>

namespace {

using namespace CellLine;

// The byte at a position, or nothing when the line ends before it.
std::optional<unsigned char> byteAt(std::string_view line, std::size_t position) {
    // Positions count from 1, so a position equal to the length is the last byte, and any position
    // past it gives nothing.
    if (position > line.size())
        return std::nullopt;
    return static_cast<unsigned char>(line[position - 1]);
}

// The number a code stands for: the byte itself, 256 for the byte 0; nothing for "x" or a
// missing position.
std::optional<int> codeNumber(std::string_view line, std::size_t position) {
    const std::optional<unsigned char> code = byteAt(line, position);
    if (!code || *code == static_cast<unsigned char>(noCode))
        return std::nullopt;
    // The byte 0 reads as 256, which puts it above every other code.
    return *code == 0 ? 256 : *code;
}

bool hasMark(std::string_view line, std::size_t position, char mark) {
    return byteAt(line, position) == static_cast<unsigned char>(mark);
}

CellKind itemKind(int number) {
    if (number == exitItem)
        return CellKind::Exit;
    if (number == dropItem)
        return CellKind::Drop;
    return CellKind::Item;
}

// "M84": built by appending, as GCC 12 warns wrongly (its bug 105329) about a short literal
// put in front of a string.
std::string caption(char letter, int number) {
    std::string text(1, letter);
    text += std::to_string(number);
    return text;
}

} // namespace

const char* cellKindName(CellKind kind) {
    switch (kind) {
    case CellKind::Monster:
        return "monster";
    case CellKind::Item:
        return "item";
    case CellKind::Exit:
        return "exit";
    case CellKind::Drop:
        return "drop";
    case CellKind::Empty:
        break;
    }
    return "empty";
}

std::string cellKindCount(CellKind kind, std::ptrdiff_t count) {
    std::string text = std::to_string(count) + ' ' + cellKindName(kind);
    // Any count but 1 takes the plural, zero included: "0 items".
    if (count != 1)
        text += 's';
    return text;
}

std::string DungeonCell::contents() const {
    std::string text = cellKindName(kind);
    // Exit and drop are worded without a number, as each always stands for one fixed item code.
    if (kind == CellKind::Monster || kind == CellKind::Item)
        text += ' ' + std::to_string(number);
    return text;
}

std::string DungeonCell::alsoHolds() const {
    if (hiddenKind == CellKind::Empty)
        return {};
    // A default cell with only kind and number set lets the hidden thing be worded exactly as a
    // shown one would be.
    DungeonCell hidden;
    hidden.kind = hiddenKind;
    hidden.number = hiddenNumber;
    return "also " + hidden.contents();
}

std::string dungeonName(std::int32_t number) {
    return "Dungeon_" + std::to_string(number);
}

std::string dungeonFileName(std::int32_t number) {
    return dungeonName(number) + ".dat";
}

std::int32_t dungeonNumberOf(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    // from_chars takes a minus but no plus.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Text after the number, a number beyond 32 bits such as "3000000000", or an empty text all
    // give 0. For example, " +12 " gives 12 and "12a" gives 0.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return 0;
    return number;
}

DungeonCell decodeCellLine(std::string_view line, int cellNumber) {
    DungeonCell cell;
    const std::optional<int> monster = codeNumber(line, monsterCodeAt);
    const std::optional<int> item = codeNumber(line, itemCodeAt);

    // The larger number wins; on equal numbers the item does.
    if (item && (!monster || *item >= *monster)) {
        // Item code 5 with monster code 3 shows item 5 and hides monster 3. A winning item with
        // code 1 or 2 shows as an exit or a drop.
        cell.kind = itemKind(*item);
        cell.number = *item;
        if (monster) {
            cell.hiddenKind = CellKind::Monster;
            cell.hiddenNumber = *monster;
        }
    } else if (monster) {
        cell.kind = CellKind::Monster;
        cell.number = *monster;
        if (item) {
            cell.hiddenKind = itemKind(*item);
            cell.hiddenNumber = *item;
        }
    }

    switch (cell.kind) {
    case CellKind::Empty:
        break;
    case CellKind::Monster:
        cell.caption = caption('M', cell.number);
        cell.colour = CellColor::green;
        break;
    case CellKind::Item:
        cell.caption = caption('I', cell.number);
        cell.colour = CellColor::blue;
        break;
    case CellKind::Exit:
        cell.caption = "Exit";
        cell.colour = CellColor::navy;
        break;
    case CellKind::Drop:
        cell.caption = "Drop";
        cell.colour = CellColor::purple;
        break;
    }

    // An 'E' at position 3 widens the cell from 56 to 64.
    cell.width = hasMark(line, wideMarkAt, wideMark) ? 64 : 56;
    // A cell of the bottom row has nothing below it to reach.
    const bool bottomRow = cellNumber % gridSide == 0;
    cell.height = !bottomRow && hasMark(line, tallMarkAt, tallMark) ? 34 : 21;
    return cell;
}
