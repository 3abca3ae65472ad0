#pragma once

#include <string>
#include <vector>

// The keyboard in the 10 by 10 grid of cells, whose numbers run down each column: cell k stands
// in column (k - 1) / 10 and row (k - 1) % 10. Up and Down move within the column, Left and
// Right to the neighbouring column, Home and End to the ends of the row, Page Up and Page Down
// to the ends of the column. At an edge the focus stays on the cell.

// The cell a key moves to from the cell; 0 for a key that does not move in the grid.
int cellAfterKey(int cell, int key);

// The cells of the rectangle whose opposite corners are the two cells, column after column.
std::vector<int> cellsBetween(int corner, int otherCorner);

// The cell `columns` to the right of and `rows` below the cell; 0 when that is off the grid.
int cellOffset(int cell, int columns, int rows);

// The rectangle of cells in words, as a screen reader tells a selection: "6 cells selected,
// rows 2 to 4, columns 1 to 2"; a row or column alone is named once.
std::string selectionWords(int corner, int otherCorner);
