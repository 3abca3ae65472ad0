#include "RecordEditor.h"

#include "Messages.h"
#include "TextBox.h"
#include "game/DataCheck.h"
#include "game/WindowTables.h"
#include "look/Accessibility.h"

#include <QLabel>

RecordEditor::RecordEditor(QWidget* window, const DataFolder& folder, const RecordShape& shape)
    : m_window(window), m_folder(folder), m_records(shape), m_cursor(shape.lastShown),
      m_mark(new UnsavedMark(window, [this] { return hasUnsavedEdits(); })) {}

// The boxes outlive the table while the window is torn down; a focus change then must not
// store into it.
RecordEditor::~RecordEditor() {
    for (TextBox* box : m_boxes) {
        QObject::disconnect(box, nullptr, m_window, nullptr);
        QObject::disconnect(box, nullptr, m_mark, nullptr);
    }
}

void RecordEditor::setBoxes(QList<TextBox*> boxes) {
    m_boxes = std::move(boxes);
    m_mark->watch(m_boxes);
}

void RecordEditor::load() {
    m_guard.remember({m_records.path(m_folder)});
    const FileStatus failed = m_records.read(m_folder);
    m_cursor.reset();
    m_saved.remember(m_records.table());
    show();
    m_mark->update();
    std::vector<FileError> problems = linesNeverRead(
        m_folder, m_records.shape().fileName, static_cast<std::size_t>(m_records.linesInFile()));
    if (failed)
        problems.insert(problems.begin(), *failed);
    tellOperator(m_window, problems);
}

void RecordEditor::showPositionIn(QLabel* label, QString recordWord) {
    m_position = label;
    m_recordWord = std::move(recordWord);
    if (m_position)
        m_position->setText(position());
}

QString RecordEditor::position() const {
    return QStringLiteral("%1 of %2").arg(m_cursor.current()).arg(m_cursor.top());
}

void RecordEditor::show() {
    TextBoxList boxes(m_boxes);
    showRecord(m_records.table(), m_cursor.current(), 1, boxes);
    if (m_position)
        m_position->setText(position());
}

void RecordEditor::moved() {
    QString name = m_recordWord;
    if (name.isEmpty() && !m_boxes.isEmpty() && !m_boxes.front()->text().isEmpty())
        name = m_boxes.front()->text() + QLatin1Char(',');
    announce(m_window, name.isEmpty() ? position() : name + QLatin1Char(' ') + position());
}

void RecordEditor::store() {
    storeRecord(m_records.table(), m_cursor.current(), 1, TextBoxList(m_boxes));
    m_saved.noteStored(m_records.table(), m_cursor.current());
}

bool RecordEditor::hasUnsavedEdits() const {
    return m_saved.differ(m_cursor.current(), 1, m_boxes);
}

void RecordEditor::next() {
    store();
    m_cursor.next();
    show();
    moved();
}

void RecordEditor::previous() {
    store();
    m_cursor.previous();
    show();
    moved();
}

void RecordEditor::moveTo(int record) {
    store();
    m_cursor.moveTo(record);
    show();
    moved();
}

bool RecordEditor::save() {
    store();
    GameRecords theirs(m_records.shape());
    const ChangeGuard::Decision decision = m_guard.askBeforeWrite(m_window, [&] {
        // A file that has become short or unreadable compares as what could be read.
        theirs.read(m_folder);
        return compareRecords(m_records.shape(), m_saved.table(), theirs.table(),
                              m_records.table());
    });
    switch (decision.answer) {
    case ChangeAnswer::Cancel:
        return false;
    case ChangeAnswer::Reload: {
        const int shown = m_cursor.current();
        load();
        m_cursor.moveTo(shown);
        show();
        return false;
    }
    case ChangeAnswer::KeepBoth:
        keepBoth(*decision.merge, m_records.shape(), theirs.table());
        m_records.table() = theirs.table();
        show();
        break;
    case ChangeAnswer::Overwrite:
        break;
    }
    const FileStatus failed = m_records.write(m_folder);
    if (failed) {
        tellSaveFailed(m_window, *failed);
        return false;
    }
    m_guard.saved();
    m_saved.remember(m_records.table());
    m_mark->update();
    return true;
}
