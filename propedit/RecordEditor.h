#pragma once

#include "EditorFlow.h"
#include "RecordCursor.h"

#include "game/WindowDocuments.h"
#include "store/DataFolder.h"

#include <QList>

class QLabel;
class QWidget;
class TextBox;

// What the armor, weapon and mixed drink editors share: one record file kept whole in a
// table, a cursor over its records, and an array of boxes that shows the current record
// from field 1. Moving and saving store the boxes first: an access key presses a button
// without taking the focus from the box that was typed into.
class RecordEditor final {
public:
    // The cursor runs over the records the shape shows.
    RecordEditor(QWidget* window, const DataFolder& folder, const RecordShape& shape);
    ~RecordEditor();
    RecordEditor(const RecordEditor&) = delete;
    RecordEditor& operator=(const RecordEditor&) = delete;

    void setBoxes(QList<TextBox*> boxes);

    // Where the window shows which record of how many it shows ("3 of 13"), and the word that
    // names a record when a move is told to screen readers; without a word, the first box's
    // text names it ("Chain Mail, 2 of 13").
    void showPositionIn(QLabel* label, QString recordWord = {});

    // Reads the file and shows record 1. A missing or short file leaves the missing cells
    // empty and is told; the window opens all the same, and nothing is written before a save.
    void load();

    void show();
    void store();
    void next();
    void previous();
    void moveTo(int record);

    // Writes the whole range; a failure is told, and the table keeps every edit. When another
    // program changed the file since the load, the operator is shown what differs and
    // chooses: both changes kept (the window then shows the merged values), the file
    // overwritten, the file read again (load) or nothing written. True when written.
    bool save();

    int current() const { return m_cursor.current(); }
    const RecordTable& table() const { return m_document.table(); }
    QString position() const;

private:
    void moved();
    // The boxes hold typing not yet stored into the record they show.
    bool typedDiffers() const;

    QWidget* m_window;
    RecordsDocument m_document;
    RecordCursor m_cursor;
    QList<TextBox*> m_boxes;
    QLabel* m_position = nullptr;
    QString m_recordWord;
    EditorFlow m_flow;
};
