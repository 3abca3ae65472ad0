/*
 * Makes a pair of arrow buttons that emit up and down, and turns the Up and Down keys of one
 * chosen box into the same signals through an event filter. The arrows are laid out as halves of
 * the control on every resize.
 */
#include "SpinButton.h"

#include <QKeyEvent>
#include <QToolButton>

namespace {

QToolButton* makeArrow(QWidget* parent, Qt::ArrowType arrow, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

SpinButton::SpinButton(QWidget* parent)
    : QWidget(parent), m_up(makeArrow(this, Qt::UpArrow, "up")),
      m_down(makeArrow(this, Qt::DownArrow, "down")) {
    connect(m_up, &QToolButton::clicked, this, &SpinButton::up);
    connect(m_down, &QToolButton::clicked, this, &SpinButton::down);
}

void SpinButton::setSteppedName(const QString& name) {
    setAccessibleName(name + QStringLiteral(" arrows"));
    m_up->setAccessibleName(QStringLiteral("Increase ") + name);
    m_down->setAccessibleName(QStringLiteral("Decrease ") + name);
}

void SpinButton::stepFromKeysOf(QWidget* box) {
    // One box is watched at a time; the previous one loses the filter, so its keys no longer step.
    if (m_box)
        m_box->removeEventFilter(this);
    m_box = box;
    box->installEventFilter(this);
}

bool SpinButton::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad modifier is masked off, so keypad arrows step too; an arrow with Shift, Ctrl
        // or Alt passes on to the box.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Up) {
            emit up();
            return true;
        }
        if (modifiers == Qt::NoModifier && key->key() == Qt::Key_Down) {
            emit down();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpinButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = width() / 2;
    m_up->setGeometry(0, 0, half, height());
    // The down arrow takes the remainder: a width of 31 gives 15 and 16 pixels, with no gap.
    m_down->setGeometry(half, 0, width() - half, height());
}
