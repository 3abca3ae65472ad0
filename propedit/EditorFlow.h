#pragma once

#include "ChangeGuard.h"

#include "game/EditedDocument.h"
#include "store/FileError.h"

#include <QList>
#include <QString>
#include <functional>

class QWidget;
class TextBox;
class UnsavedMark;

// How every editor window reads its files and writes them back; the window supplies its
// document and what it does with its boxes. A load remembers what the files were, reads
// them, shows the values and tells once what of the files the game cannot use. A save
// stores what was typed, asks the operator first when another program changed the files
// since (keeping both changes shows the merged values), writes them and tells a failure.
// The title's mark says whether the document's log holds a change, or the boxes hold typing
// not yet stored in it.
class EditorFlow final {
public:
    struct WindowSteps final {
        // Shows the document's values in the boxes: after a load, a reload and a merge.
        std::function<void()> show;
        // Stores what was typed into the document before a save; none where every change
        // of a box reaches the document at once.
        std::function<void()> store = {};
        // The boxes hold typing not yet stored in the document.
        std::function<bool()> typedDiffers = {};
        // A problem of a read as the operator reads it; describe() when none is given.
        std::function<QString(const FileError&)> describe = {};
        // After a write: the boxes show what was written.
        std::function<void()> saved = {};
    };

    EditorFlow(QWidget* window, EditedDocument& document, WindowSteps steps);
    ~EditorFlow();
    EditorFlow(const EditorFlow&) = delete;
    EditorFlow& operator=(const EditorFlow&) = delete;

    // Each change of a box's text checks the mark again.
    void watch(const QList<TextBox*>& boxes);

    void load();
    // True when the files now hold the document: the window may hide.
    bool save();

    bool hasUnsavedEdits() const;

private:
    QWidget* m_window;
    EditedDocument& m_document;
    WindowSteps m_steps;
    ChangeGuard m_guard;
    QList<TextBox*> m_watched;
    UnsavedMark* m_mark;
};
