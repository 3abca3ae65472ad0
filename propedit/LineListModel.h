#pragma once

#include <QAbstractListModel>
#include <QSize>
#include <string>
#include <string_view>
#include <vector>

// Lines kept end to end in one buffer: a million short lines cost their bytes and one
// offset each, not a string object each.
class PackedLines final {
public:
    // Room for this many bytes of lines, so that a big file's lines are copied once.
    void reserve(std::size_t bytes) { m_bytes.reserve(bytes); }
    void append(std::string_view line);
    std::size_t size() const { return m_ends.size(); }
    std::string_view operator[](std::size_t index) const;

private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends;
};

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
