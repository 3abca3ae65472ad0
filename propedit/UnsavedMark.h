#pragma once

#include "store/RecordTable.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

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

// The texts of boxes as a window last read or wrote them.
class SavedTexts final {
public:
    void remember(const QList<TextBox*>& boxes);
    bool differ(const QList<TextBox*>& boxes) const;
    const std::vector<std::string>& texts() const { return m_texts; }

private:
    std::vector<std::string> m_texts;
};

// A record table as a window last read or wrote it, and which records the window has stored
// differently since. The boxes show one record; the others differ only through a store.
class SavedRecords final {
public:
    void remember(const RecordTable& table);
    // Record `record` was stored from the boxes into `table`.
    void noteStored(const RecordTable& table, int record);
    // True when a stored record differs, or the boxes (field firstField on) differ from
    // record `shown` as remembered; a shown record of 0 is none.
    bool differ(int shown, int firstField, const QList<TextBox*>& boxes) const;
    // The table as last read or written.
    const RecordTable& table() const { return m_saved; }

private:
    bool recordDiffers(const RecordTable& table, int record) const;

    RecordTable m_saved{0, 0};
    std::unordered_set<int> m_changed;
};
