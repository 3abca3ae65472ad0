#pragma once

#include "ChangeGuard.h"

#include <QList>
#include <string>
#include <vector>

class DataFolder;
class LineList;
class QWidget;
class TextBox;

// The level and drink editors keep their file as a list of lines, one a box in file order.
// A missing or short file leaves the missing boxes empty and is told once; the window opens
// all the same. The guard remembers the file as it was read.
void loadLineBoxes(QWidget* window, const DataFolder& folder, const LineList& list,
                   const QList<TextBox*>& boxes, ChangeGuard& guard);

// What became of a save.
enum class LineBoxesSaved {
    Saved,
    NotSaved, // failed (and told) or cancelled: the boxes keep every edit
    Reload,   // the operator chose to drop the edits: the window reads the file again
};

// Writes the boxes as the whole file. When another program changed the file since the load
// (`asRead` holds the lines then), the operator is shown what differs and chooses; keeping
// both changes puts the merged lines into the boxes before they are written.
LineBoxesSaved saveLineBoxes(QWidget* window, const DataFolder& folder, const LineList& list,
                             const QList<TextBox*>& boxes, ChangeGuard& guard,
                             const std::vector<std::string>& asRead);
