#include "RecordEditor.h"

#include "Messages.h"
#include "TextBox.h"

RecordEditor::RecordEditor(QWidget* window, const DataFolder& folder, std::string fileName,
                           RecordTable table, const RecordRange& range)
    : m_window(window), m_folder(folder), m_fileName(std::move(fileName)),
      m_table(std::move(table)), m_range(range), m_cursor(range.lastRecord) {}

RecordEditor::RecordEditor(QWidget* window, const DataFolder& folder, std::string fileName,
                           const RecordRange& range)
    : RecordEditor(window, folder, std::move(fileName),
                   RecordTable(range.lastRecord, range.lastField), range) {}

// The boxes outlive the table while the window is torn down; a focus change then must not
// store into it.
RecordEditor::~RecordEditor() {
    for (TextBox* box : m_boxes)
        QObject::disconnect(box, nullptr, m_window, nullptr);
}

void RecordEditor::setBoxes(QList<TextBox*> boxes) {
    m_boxes = std::move(boxes);
}

void RecordEditor::load() {
    m_guard.remember({m_folder.pathOf(m_fileName)});
    const FileStatus failed = loadRecordFile(m_table, m_folder.pathOf(m_fileName), m_range);
    m_cursor.reset();
    show();
    if (failed)
        tellOperator(m_window, {*failed});
}

void RecordEditor::show() {
    TextBoxList boxes(m_boxes);
    m_table.showRecord(m_cursor.current(), 1, boxes);
}

void RecordEditor::store() {
    m_table.storeRecord(m_cursor.current(), 1, TextBoxList(m_boxes));
}

void RecordEditor::next() {
    store();
    m_cursor.next();
    show();
}

void RecordEditor::previous() {
    store();
    m_cursor.previous();
    show();
}

void RecordEditor::moveTo(int record) {
    store();
    m_cursor.moveTo(record);
    show();
}

bool RecordEditor::save() {
    store();
    if (!m_guard.mayOverwrite(m_window))
        return false;
    const FileStatus failed = saveRecordFile(m_table, m_folder.pathOf(m_fileName), m_range);
    if (failed)
        tellSaveFailed(m_window, *failed);
    else
        m_guard.saved();
    return !failed;
}
