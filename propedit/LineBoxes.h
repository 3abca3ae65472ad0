#pragma once

#include "EditorFlow.h"

#include "game/LineList.h"
#include "game/WindowDocuments.h"
#include "store/DataFolder.h"

#include <QList>

class QWidget;
class TextBox;

// The level and drink editors keep their file as a list of lines, one a box in file order;
// this is what both do with it. Each change of a box is an edit of its line.
class LineBoxes final {
public:
    LineBoxes(QWidget* window, const DataFolder& folder, LineList list);
    ~LineBoxes();
    LineBoxes(const LineBoxes&) = delete;
    LineBoxes& operator=(const LineBoxes&) = delete;

    void setBoxes(QList<TextBox*> boxes);

    // A missing or short file leaves the missing boxes empty, and what the game cannot use
    // is told once; the window opens all the same.
    void load();

    // Writes the boxes as the whole file. When another program changed the file since the
    // load, the operator is shown what differs and chooses; keeping both changes puts the
    // merged lines into the boxes before they are written, Reload reads the file again.
    // True when the file now holds the boxes: the window may hide.
    bool save();

private:
    void show();

    QWidget* m_window;
    LinesDocument m_document;
    QList<TextBox*> m_boxes;
    EditorFlow m_flow;
};
