#pragma once

#include "game/PackedLines.h"

#include <QAbstractListModel>
#include <QSize>

// The lines of a file as the rows of a list view. The lines stay as the file's bytes and
// become display text only for the rows the view draws, so a list of a million lines fills
// in one step and costs little more than its bytes. A row's tooltip is its whole text, for
// rows too long for their list.
class LineListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setLines(PackedLines lines);
    // Every row takes this size; an invalid size leaves it to the view.
    void setRowSize(QSize size);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    PackedLines m_lines;
    QSize m_rowSize;
};
