#include "LineListModel.h"

#include "store/CodePage.h"

#include <climits>

void LineListModel::setLines(PackedLines lines) {
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void LineListModel::setRowSize(QSize size) {
    m_rowSize = size;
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
    case Qt::SizeHintRole:
        return m_rowSize.isValid() ? QVariant(m_rowSize) : QVariant();
    default:
        return {};
    }
}
