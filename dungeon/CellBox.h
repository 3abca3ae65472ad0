#pragma once

#include <QLineEdit>

// A cell of the dungeon grid: a box that shows what the file holds and takes no typing. No
// cursor shows where the focus is, so the focused cell draws a frame of black and white inside
// its edge, seen on every cell colour. A marked cell (one whose monster has no name) draws a
// dashed black and white frame on its edge, told apart without its colour. Screen readers hear
// it as read-only text, named by what it shows, not as a box to type into.
class CellBox final : public QLineEdit {
    Q_OBJECT
public:
    explicit CellBox(QWidget* parent = nullptr);

    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }
    // A selected cell is part of the rectangle that copy, cut, paste and Delete act on; it is
    // shaded with the selection colour.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_marked = false;
    bool m_selected = false;
};
