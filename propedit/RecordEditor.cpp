#include "RecordEditor.h"

#include "TextBox.h"
#include "look/Accessibility.h"

#include <QLabel>

RecordEditor::RecordEditor(QWidget* window, const DataFolder& folder, const RecordShape& shape)
    : m_window(window), m_document(folder, shape), m_cursor(shape.lastShown),
      m_flow(window, m_document,
             {.show = [this] { show(); },
              .store = [this] { store(); },
              .typedDiffers = [this] { return typedDiffers(); }}) {}

// The boxes outlive the document while the window is torn down; a focus change then must not
// store into it.
RecordEditor::~RecordEditor() {
    for (TextBox* box : m_boxes)
        QObject::disconnect(box, nullptr, m_window, nullptr);
}

void RecordEditor::setBoxes(QList<TextBox*> boxes) {
    m_boxes = std::move(boxes);
    m_flow.watch(m_boxes);
}

// A missing or short file leaves the missing cells empty and is told; the window opens all
// the same, and nothing is written before a save.
void RecordEditor::load() {
    m_cursor.reset();
    m_flow.load();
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
    showRecord(m_document.table(), m_cursor.current(), 1, boxes);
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
    for (qsizetype k = 0; k < m_boxes.size(); ++k)
        m_document.edit(m_cursor.current(), 1 + static_cast<int>(k), m_boxes[k]->bytes());
}

bool RecordEditor::typedDiffers() const {
    for (qsizetype k = 0; k < m_boxes.size(); ++k)
        if (m_boxes[k]->bytes() != m_document.value(m_cursor.current(), 1 + static_cast<int>(k)))
            return true;
    return false;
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

// The cursor stays where it is when the operator chooses to read the file again.
bool RecordEditor::save() {
    return m_flow.save();
}
