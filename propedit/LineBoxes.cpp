#include "LineBoxes.h"

#include "TextBox.h"

LineBoxes::LineBoxes(QWidget* window, const DataFolder& folder, LineList list)
    : m_window(window), m_document(folder, std::move(list)),
      m_flow(window, m_document, {.show = [this] { show(); }}) {}

// The boxes outlive the document while the window is torn down; a change then must not
// reach it.
LineBoxes::~LineBoxes() {
    for (TextBox* box : m_boxes)
        QObject::disconnect(box, nullptr, m_window, nullptr);
}

void LineBoxes::setBoxes(QList<TextBox*> boxes) {
    m_boxes = std::move(boxes);
    // The line takes the text before the mark asks about it.
    for (qsizetype k = 0; k < m_boxes.size(); ++k) {
        TextBox* box = m_boxes[k];
        QObject::connect(box, &TextBox::textChanged, m_window,
                         [this, box, k] { m_document.edit(0, static_cast<int>(k), box->bytes()); });
    }
    m_flow.watch(m_boxes);
}

void LineBoxes::load() {
    m_flow.load();
}

void LineBoxes::show() {
    for (qsizetype k = 0; k < m_boxes.size(); ++k)
        m_boxes[k]->setBytes(std::string(m_document.value(0, static_cast<int>(k))));
}

bool LineBoxes::save() {
    return m_flow.save();
}
