#pragma once

#include "store/DataFolder.h"

#include <QPointer>
#include <QWidget>
#include <functional>

// An editor window that is loaded or not. Showing an unloaded window creates it and runs its
// load step; a loaded but hidden one is shown as it was left; a shown one comes to the front.
// The frame's close box unloads the window (it is deleted on close), so the next showing
// reads its files again. Editor windows are never modal.
//
// W needs a constructor W(const DataFolder&) and a load step formLoad(). setUp, when given,
// runs on each new window before its load step.
template <class W> class WindowSlot final {
public:
    explicit WindowSlot(DataFolder folder, std::function<void(W&)> setUp = {})
        : m_folder(std::move(folder)), m_setUp(std::move(setUp)) {}
    ~WindowSlot() { delete m_window.data(); }
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    W* show() {
        // A closed window is only deleted when the event loop next runs; Qt clears its
        // delete-on-close mark when it schedules that. Such a window is already unloaded: a
        // showing in between must load a new one, not bring back the one on its way out.
        if (m_window && !m_window->testAttribute(Qt::WA_DeleteOnClose))
            m_window.clear();
        if (!m_window) {
            m_window = new W(m_folder);
            m_window->setAttribute(Qt::WA_DeleteOnClose);
            if (m_setUp)
                m_setUp(*m_window);
            m_window->formLoad();
        }
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return m_window.data();
    }

    // The loaded window, or null when it is not loaded.
    W* window() const {
        return m_window && m_window->testAttribute(Qt::WA_DeleteOnClose) ? m_window.data()
                                                                         : nullptr;
    }

private:
    DataFolder m_folder;
    std::function<void(W&)> m_setUp;
    QPointer<W> m_window;
};
