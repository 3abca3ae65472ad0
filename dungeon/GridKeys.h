#pragma once

// The keyboard in the 10 by 10 grid of cells, whose numbers run down each column: cell k stands
// in column (k - 1) / 10 and row (k - 1) % 10. Up and Down move within the column, Left and
// Right to the neighbouring column, Home and End to the ends of the row, Page Up and Page Down
// to the ends of the column. At an edge the focus stays on the cell.

// The cell a key moves to from the cell; 0 for a key that does not move in the grid.
int cellAfterKey(int cell, int key);
