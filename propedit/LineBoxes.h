#pragma once

#include "ChangeGuard.h"
#include "UnsavedMark.h"

#include "game/LineList.h"
#include "store/DataFolder.h"

#include <QList>

class QWidget;
class TextBox;

// The level and drink editors keep their file as a list of lines, one a box in file order;
// this is what both do with it. The window's title marks when the boxes differ from what
// was last read or written.
class LineBoxes final {
public:
    LineBoxes(QWidget* window, const DataFolder& folder, LineList list);
    ~LineBoxes();
    LineBoxes(const LineBoxes&) = delete;
    LineBoxes& operator=(const LineBoxes&) = delete;

    void setBoxes(QList<TextBox*> boxes);

    // A missing or short file leaves the missing boxes empty, and what the game cannot use
    // is told once; the window opens all the same. The guard remembers the file as read.
    void load();

    // Writes the boxes as the whole file. When another program changed the file since the
    // load, the operator is shown what differs and chooses; keeping both changes puts the
    // merged lines into the boxes before they are written, Reload reads the file again.
    // True when the file now holds the boxes: the window may hide.
    bool save();

private:
    QWidget* m_window;
    DataFolder m_folder;
    LineList m_list;
    QList<TextBox*> m_boxes;
    ChangeGuard m_guard;
    SavedTexts m_saved;
    UnsavedMark* m_mark = nullptr;
};
