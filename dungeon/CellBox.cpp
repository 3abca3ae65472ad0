/*
 * Gives dungeon grid cells a read-only line edit that screen readers hear as static text, and
 * paints selection shade, mark frame and focus frame over the line edit's own drawing. The
 * accessibility factory is installed once, by the first cell built, and answers only for CellBox
 * objects.
 */
#include "CellBox.h"

#include <QAccessibleWidget>
#include <QPainter>

namespace {

class CellAccessible final : public QAccessibleWidget {
public:
    explicit CellAccessible(QWidget* cell) : QAccessibleWidget(cell, QAccessible::StaticText) {}

    // Read-only is set and editable cleared, so a reader offers no typing even though the widget
    // is a QLineEdit.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        return state;
    }
};

// Qt asks each installed factory about every object; null for any other class leaves that object
// to the other factories.
QAccessibleInterface* cellAccessible(const QString& className, QObject* object) {
    if (className != QLatin1String(CellBox::staticMetaObject.className()))
        return nullptr;
    return new CellAccessible(static_cast<QWidget*>(object));
}

} // namespace

CellBox::CellBox(QWidget* parent) : QLineEdit(parent) {
    // The static local runs its lambda only on the first cell built, so the factory is installed
    // once however many cells there are.
    static const bool installed = [] {
        QAccessible::installFactory(cellAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setReadOnly(true);
}

void CellBox::setMarked(bool marked) {
    if (marked == m_marked)
        return;
    m_marked = marked;
    update();
}

void CellBox::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void CellBox::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    if (m_selected) {
        QColor shade = palette().color(QPalette::Highlight);
        // An alpha of 110 out of 255 lets the cell's own colour and text show through.
        shade.setAlpha(110);
        painter.fillRect(rect(), shade);
    }
    if (m_marked) {
        const QRect edge = rect().adjusted(0, 0, -1, -1);
        // A solid white frame under a black dashed one on the same edge puts white in the dash
        // gaps, so the mark is seen on any cell colour.
        painter.setPen(Qt::white);
        painter.drawRect(edge);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(edge);
    }
    if (!hasFocus())
        return;
    // One and two pixels in from the edge, so the focus frame never covers the mark frame.
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
    painter.setPen(Qt::white);
    painter.drawRect(rect().adjusted(2, 2, -3, -3));
}
