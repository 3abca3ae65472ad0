#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QWidget;
class TextBox;

// Shows in an editor window's title whether it holds edits its files do not: the title ends
// in Qt's "[*]", which the window system draws as a mark while the window is modified. The
// window tells what differs; the mark asks it again whenever a watched box's text changes
// and when the window says it read or wrote its files.
class UnsavedMark final : public QObject {
    Q_OBJECT
public:
    UnsavedMark(QWidget* window, std::function<bool()> differs);

    void watch(const QList<TextBox*>& boxes);
    void update();

private:
    QWidget* m_window;
    std::function<bool()> m_differs;
};

// The window's title as the operator reads it, without the place of the mark.
QString plainTitle(const QWidget* window);
