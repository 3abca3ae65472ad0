#pragma once

#include "game/PackedLines.h"

#include <QAbstractListModel>
#include <QSize>

class QListView;

// The lines of a file as the rows of a list view. The lines stay as the file's bytes and
// become display text only for the rows the view draws, so a list of a million lines fills
// in one step and costs little more than its bytes. A row's tooltip is its whole text, for
// rows too long for their list; such a row also gives its whole text as its accessible
// description, once the model knows the view that shows it.
class LineListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setLines(PackedLines lines);
    // Every row takes this size; an invalid size leaves it to the view.
    void setRowSize(QSize size);
    // The view whose width decides which rows are cut.
    void shownIn(const QListView* view) { m_view = view; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    bool isCut(const QString& text) const;

    PackedLines m_lines;
    QSize m_rowSize;
    const QListView* m_view = nullptr;
};
