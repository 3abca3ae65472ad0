/*
 * Turns keys and pairs of corner cells of the grid into cell numbers and words: every function
 * splits cell k into column (k - 1) / gridSide and row (k - 1) % gridSide and builds a number back
 * as 1 + gridSide * column + row.
 */
#include "GridKeys.h"

#include "game/DungeonCell.h"

#include <QtCore/qnamespace.h>
#include <algorithm>
#include <iterator>

int cellAfterKey(int cell, int key) {
    const int column = (cell - 1) / gridSide;
    const int row = (cell - 1) % gridSide;
    const int last = gridSide - 1;
    // Clamping keeps a move past an edge on the edge cell: from cell 1, Up asks for row -1, gets
    // row 0 and returns cell 1.
    const auto at = [](int toColumn, int toRow) {
        return 1 + gridSide * std::clamp(toColumn, 0, gridSide - 1) +
               std::clamp(toRow, 0, gridSide - 1);
    };
    switch (key) {
    case Qt::Key_Up:
        return at(column, row - 1);
    case Qt::Key_Down:
        return at(column, row + 1);
    case Qt::Key_Left:
        return at(column - 1, row);
    case Qt::Key_Right:
        return at(column + 1, row);
    case Qt::Key_Home:
        return at(0, row);
    case Qt::Key_End:
        return at(last, row);
    case Qt::Key_PageUp:
        return at(column, 0);
    case Qt::Key_PageDown:
        return at(column, last);
    default:
        // 0 is no cell number, so the window can test the result as a yes or no.
        return 0;
    }
}

std::vector<int> cellsBetween(int corner, int otherCorner) {
    // std::minmax of two temporaries would give references to them, gone by the next line.
    const int columns[] = {(corner - 1) / gridSide, (otherCorner - 1) / gridSide};
    const int rows[] = {(corner - 1) % gridSide, (otherCorner - 1) % gridSide};
    // Either corner may be the top left one: corners 23 and 5 give columns 0 to 2 and rows 2 to 4,
    // nine cells.
    const auto [left, right] = std::minmax_element(std::begin(columns), std::end(columns));
    const auto [top, bottom] = std::minmax_element(std::begin(rows), std::end(rows));
    std::vector<int> cells;
    for (int column = *left; column <= *right; ++column)
        for (int row = *top; row <= *bottom; ++row)
            cells.push_back(1 + gridSide * column + row);
    return cells;
}

int cellOffset(int cell, int columns, int rows) {
    const int column = (cell - 1) / gridSide + columns;
    const int row = (cell - 1) % gridSide + rows;
    // Unlike cellAfterKey this does not clamp, so a paste drops what falls off the grid.
    if (column < 0 || column >= gridSide || row < 0 || row >= gridSide)
        return 0;
    return 1 + gridSide * column + row;
}

std::string selectionWords(int corner, int otherCorner) {
    const auto span = [](const char* one, const char* many, int a, int b) {
        // Indices count from 0, words from 1: cells 12 and 34 give "9 cells selected, rows 2 to 4,
        // columns 2 to 4".
        const int from = std::min(a, b) + 1;
        const int to = std::max(a, b) + 1;
        return from == to
                   ? std::string(one) + " " + std::to_string(from)
                   : std::string(many) + " " + std::to_string(from) + " to " + std::to_string(to);
    };
    const std::size_t count = cellsBetween(corner, otherCorner).size();
    return std::to_string(count) + (count == 1 ? " cell" : " cells") + " selected, " +
           span("row", "rows", (corner - 1) % gridSide, (otherCorner - 1) % gridSide) + ", " +
           span("column", "columns", (corner - 1) / gridSide, (otherCorner - 1) / gridSide);
}
