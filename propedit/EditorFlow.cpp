/*
 * Carries out one window's load and save around its EditedDocument. load remembers the files in
 * the ChangeGuard, reads them, lets the window show the values and reports every read problem in
 * one message. save stores typing, lets the guard compare the files and ask, acts on the answer,
 * writes and then updates the unsaved mark.
 */
#include "EditorFlow.h"

#include "Messages.h"
#include "TextBox.h"
#include "UnsavedMark.h"

#include <QStringList>

EditorFlow::EditorFlow(QWidget* window, EditedDocument& document, WindowSteps steps)
    : m_window(window), m_document(document), m_steps(std::move(steps)),
      m_mark(new UnsavedMark(window, [this] { return hasUnsavedEdits(); })) {}

// The boxes outlive the document while the window is torn down; a change then must not
// reach it.
EditorFlow::~EditorFlow() {
    for (TextBox* box : m_watched)
        QObject::disconnect(box, nullptr, m_mark, nullptr);
}

void EditorFlow::watch(const QList<TextBox*>& boxes) {
    m_watched << boxes;
    m_mark->watch(boxes);
}

bool EditorFlow::hasUnsavedEdits() const {
    return m_document.edits().hasChanges() || (m_steps.typedDiffers && m_steps.typedDiffers());
}

void EditorFlow::load() {
    // Remembered before the read, so that a change made while the files are read counts.
    const QStringList paths = m_document.paths();
    if (!m_document.printsWhileReading())
        m_guard.remember(paths);
    const EditedDocument::Read read = m_document.read();
    // A document that takes prints while reading is remembered afterwards, with those prints.
    if (m_document.printsWhileReading())
        m_guard.remember(paths, read.prints);
    m_steps.show();
    m_mark->update();
    if (read.problems.empty())
        return;
    QStringList problems;
    for (const FileError& problem : read.problems)
        problems << (m_steps.describe ? m_steps.describe(problem) : describe(problem));
    tellOperator(m_window, problems.join(QLatin1Char('\n')));
}

bool EditorFlow::save() {
    if (m_steps.store)
        m_steps.store();
    const ChangeGuard::Decision decision =
        m_guard.askBeforeWrite(m_window, [this] { return m_document.compareWithFiles(); });
    switch (decision.answer) {
    case ChangeAnswer::Cancel:
        // Every way out forgets the compared files, so the next save compares them afresh.
        m_document.forgetComparedFiles();
        return false;
    case ChangeAnswer::Reload:
        m_document.forgetComparedFiles();
        load();
        return false;
    case ChangeAnswer::KeepBoth:
        // The merge is put into the document and shown before writing, so the boxes match what is
        // written.
        m_document.keepBoth(*decision.merge);
        m_steps.show();
        break;
    case ChangeAnswer::Overwrite:
        break;
    }
    m_document.forgetComparedFiles();
    // A FileStatus that tests true is a failure; the guard and mark are left as they were, so the
    // edits still count as unsaved.
    if (const FileStatus failed = m_document.write()) {
        tellSaveFailed(m_window, *failed);
        return false;
    }
    m_guard.saved();
    if (m_steps.saved)
        m_steps.saved();
    m_mark->update();
    return true;
}
