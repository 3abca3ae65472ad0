#include "ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

namespace {

// What the window manager's frame adds around the client area. Before the window is shown the
// frame is not known: a title bar of the style's height and thin edges stand in for it.
QMargins frameOf(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    if (window->testAttribute(Qt::WA_WState_Created) && frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(),
                frame.right() - client.right(), frame.bottom() - client.bottom()};
    const int edge = 4;
    return {edge, window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + edge, edge, edge};
}

QRect freeArea(const QWidget* window) {
    const QScreen* screen = window->screen();
    return screen ? screen->availableGeometry() : QRect(window->pos(), window->size());
}

// The place of the frame's top left corner (what move() sets) that puts the whole frame
// inside the free area, as near the given place as may be.
QPoint insideFreeArea(QPoint place, QSize client, QMargins frame, QRect room) {
    const QSize outer = client.grownBy(frame);
    return {std::max(std::min(place.x(), room.right() + 1 - outer.width()), room.left()),
            std::max(std::min(place.y(), room.bottom() + 1 - outer.height()), room.top())};
}

// Moves the window's controls into a scroll area that fills the window. The controls keep
// their places (now in the area's content), their tab order and their visibility.
void scrollContents(QWidget* window, QSize room) {
    const QSize content = window->size();
    // Made inside the window first, so that moving the controls keeps the window's tab order.
    auto* inner = new QWidget(window);
    inner->setObjectName(QStringLiteral("scrolledContents"));
    const QObjectList children = window->children(); // a copy: the moves change the list
    for (QObject* child : children) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control == inner || control->isWindow())
            continue;
        const QRect place = control->geometry();
        control->setParent(inner);
        control->setGeometry(place);
    }
    inner->setFixedSize(content);

    auto* area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("screenFit"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // Tab goes from control to control, as before
    area->setWidget(inner);
    // The control that takes the focus, by Tab, an access key or a click, is scrolled into sight.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        if (now && area->widget()->isAncestorOf(now))
            area->ensureWidgetVisible(now);
    });
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);

    // A bar along one side takes room from the other direction.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QSize size = content.boundedTo(room);
    if (content.width() > size.width())
        size.rheight() = std::min(content.height() + bar, room.height());
    if (content.height() > size.height())
        size.rwidth() = std::min(content.width() + bar, room.width());
    const bool fixed = window->minimumSize() == window->maximumSize();
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (fixed)
        window->setFixedSize(size);
    else
        window->setMaximumSize(content + QSize(bar, bar));
    window->resize(size);
}

// Once the window is shown and the window manager has framed it, the window is moved (and a
// scrolled one shrunk) until the frame lies inside the free area. The frame is known only
// some time after the window shows: until then each move, resize or paint looks again.
class ScreenKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show)
            m_waitingForFrame = true;
        if (m_waitingForFrame && (type == QEvent::Show || type == QEvent::Move ||
                                  type == QEvent::Resize || type == QEvent::Paint)) {
            auto* window = static_cast<QWidget*>(watched);
            QMetaObject::invokeMethod(
                this,
                [this, window] {
                    if (!m_waitingForFrame)
                        return;
                    moveInside(window);
                    if (window->frameGeometry() != window->geometry())
                        m_waitingForFrame = false;
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    static void moveInside(QWidget* window) {
        if (!window->isVisible())
            return;
        auto* area = window->findChild<QScrollArea*>(QStringLiteral("screenFit"));
        const QRect room = freeArea(window);
        if (!window->isMaximized() && !window->isFullScreen() &&
            !room.contains(window->frameGeometry())) {
            const QMargins frame = frameOf(window);
            if (area) {
                const QSize size = window->size().boundedTo(room.size().shrunkBy(frame));
                if (window->minimumSize() == window->maximumSize())
                    window->setFixedSize(size);
                window->resize(size);
            }
            window->move(insideFreeArea(window->pos(), window->size(), frame, room));
        }
        // The control that has the focus as the window opens is in sight.
        if (QWidget* focus = window->focusWidget(); area && focus)
            area->ensureWidgetVisible(focus);
    }

    bool m_waitingForFrame = false;
};

} // namespace

QSize roomForClient(const QWidget* window) {
    return freeArea(window).size().shrunkBy(frameOf(window));
}

void keepOnScreen(QWidget* window) {
    if (!window->isWindow())
        return;
    const QSize room = roomForClient(window);
    if (window->width() > room.width() || window->height() > room.height())
        scrollContents(window, room);
    window->move(insideFreeArea(window->pos(), window->size(), frameOf(window), freeArea(window)));
    window->installEventFilter(new ScreenKeeper(window));
}
