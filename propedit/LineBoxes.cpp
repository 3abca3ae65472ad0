#include "LineBoxes.h"

#include "Messages.h"
#include "TextBox.h"

#include "game/DataCheck.h"
#include "game/WindowTables.h"

LineBoxes::LineBoxes(QWidget* window, const DataFolder& folder, LineList list)
    : m_window(window), m_folder(folder), m_list(std::move(list)),
      m_mark(new UnsavedMark(window, [this] { return m_saved.differ(m_boxes); })) {}

// The boxes outlive this while the window is torn down; a change then must not reach it.
LineBoxes::~LineBoxes() {
    for (TextBox* box : m_boxes)
        QObject::disconnect(box, nullptr, m_mark, nullptr);
}

void LineBoxes::setBoxes(QList<TextBox*> boxes) {
    m_boxes = std::move(boxes);
    m_mark->watch(m_boxes);
}

void LineBoxes::load() {
    m_guard.remember({m_folder.pathOf(m_list.fileName())});
    const LineList::Read read = m_list.read(m_folder);
    for (qsizetype k = 0; k < m_boxes.size(); ++k)
        m_boxes[k]->setBytes(read.lines[static_cast<std::size_t>(k)]);
    m_saved.remember(m_boxes);
    m_mark->update();
    std::vector<FileError> problems =
        linesNeverRead(m_folder, m_list.fileName(), static_cast<std::size_t>(read.linesInFile));
    if (read.problem)
        problems.insert(problems.begin(), *read.problem);
    tellOperator(m_window, problems);
}

bool LineBoxes::save() {
    std::vector<std::string> lines;
    for (const TextBox* box : m_boxes)
        lines.push_back(box->bytes());
    std::vector<std::string> theirs;
    const ChangeGuard::Decision decision = m_guard.askBeforeWrite(m_window, [&] {
        theirs = m_list.read(m_folder).lines;
        return compareLines(m_list, m_saved.texts(), theirs, lines);
    });
    switch (decision.answer) {
    case ChangeAnswer::Cancel:
        return false;
    case ChangeAnswer::Reload:
        load();
        return false;
    case ChangeAnswer::KeepBoth:
        keepBoth(*decision.merge, theirs);
        lines = theirs;
        for (qsizetype k = 0; k < m_boxes.size(); ++k)
            m_boxes[k]->setBytes(lines[static_cast<std::size_t>(k)]);
        break;
    case ChangeAnswer::Overwrite:
        break;
    }
    const FileStatus failed = m_list.write(m_folder, lines);
    if (failed) {
        tellSaveFailed(m_window, *failed);
        return false;
    }
    m_guard.saved();
    m_saved.remember(m_boxes);
    m_mark->update();
    return true;
}
