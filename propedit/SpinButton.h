#pragma once

#include <QWidget>

class QToolButton;

// A spin control: an up arrow and a down arrow side by side, each click one step. It holds
// no value of its own; the window decides what a step does to the box beside it. The arrows
// take no focus, so a click leaves the focus in the box being edited; Up and Down in that
// box step it as the arrows do.
class SpinButton final : public QWidget {
    Q_OBJECT
public:
    explicit SpinButton(QWidget* parent = nullptr);

    QToolButton* upArrow() const { return m_up; }
    QToolButton* downArrow() const { return m_down; }

    // Names the arrows for a screen reader after what they step: "Increase Max Charm", and the
    // pair "Max Charm arrows".
    void setSteppedName(const QString& name);
    // Up and Down pressed in the box are this control's arrows.
    void stepFromKeysOf(QWidget* box);

signals:
    void up();
    void down();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
    QWidget* m_box = nullptr;
};
