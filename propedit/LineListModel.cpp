/*
 * Serves packed byte lines as list rows, turning a row into display text only when the view asks
 * for it. setLines swaps the whole list inside a model reset; isCut needs the view given to
 * shownIn to measure a row.
 */
#include "LineListModel.h"

#include "store/CodePage.h"

#include <QListView>
#include <QStyle>
#include <climits>

void LineListModel::setLines(PackedLines lines) {
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void LineListModel::setRowSize(QSize size) {
    m_rowSize = size;
    // Only the size hint changes, so one dataChanged over all rows relays the view without a
    // reset; an empty list has no range to report.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::SizeHintRole});
}

int LineListModel::rowCount(const QModelIndex& parent) const {
    // A view counts its rows in an int; lines past that many are not shown.
    return parent.isValid() ? 0 : static_cast<int>(std::min<std::size_t>(m_lines.size(), INT_MAX));
}

QVariant LineListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return toDisplay(std::string(m_lines[static_cast<std::size_t>(index.row())]));
    case Qt::AccessibleDescriptionRole: {
        const QString text = toDisplay(std::string(m_lines[static_cast<std::size_t>(index.row())]));
        // Set only for rows wider than the view, so a screen reader gets the whole text just where
        // the row is cut.
        return isCut(text) ? QVariant(text) : QVariant();
    }
    case Qt::SizeHintRole:
        return m_rowSize.isValid() ? QVariant(m_rowSize) : QVariant();
    default:
        return {};
    }
}

bool LineListModel::isCut(const QString& text) const {
    if (!m_view)
        return false;
    // The item's text keeps the focus frame's margin and a pixel on either side.
    const int margin =
        m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1;
    // Example: a 200-pixel viewport with a focus margin of 2 (margin 3) cuts any text wider than
    // 194 pixels.
    return m_view->fontMetrics().horizontalAdvance(text) > m_view->viewport()->width() - 2 * margin;
}
