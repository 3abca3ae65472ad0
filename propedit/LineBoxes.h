#pragma once

#include "ChangeGuard.h"

#include <QList>

class DataFolder;
class LineList;
class QWidget;
class TextBox;

// The level and drink editors keep their file as a list of lines, one a box in file order.
// A missing or short file leaves the missing boxes empty and is told once; the window opens
// all the same. The guard remembers the file as it was read.
void loadLineBoxes(QWidget* window, const DataFolder& folder, const LineList& list,
                   const QList<TextBox*>& boxes, ChangeGuard& guard);

// Writes the boxes as the whole file. A failure is told, and the boxes keep every edit; a
// file another program changed since the load is overwritten only when the operator says so.
bool saveLineBoxes(QWidget* window, const DataFolder& folder, const LineList& list,
                   const QList<TextBox*>& boxes, ChangeGuard& guard);
