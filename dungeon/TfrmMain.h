#pragma once

#include "game/DungeonDocument.h"
#include "game/MonsterFiles.h"

#include <QPalette>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class Backups;
class QLabel;
class CellBox;
class QLineEdit;
class QPushButton;
class NumberBox;
class QAction;
class QKeyEvent;
class QPoint;

// The caption the window shows before any load.
inline const std::string startCaption = "Dungeon Editor";

// The dungeon editor's only window: a number box, Load and Close, a legend of the four cell
// colours and the 10 by 10 grid of cells that a load fills from a dungeon file. The keys on a
// focused cell edit the dungeon's document, and Ctrl+S saves it.
class TfrmMain final : public QWidget {
    Q_OBJECT
public:
    // The window loads dungeon files from the folder, or from the current folder; a save
    // keeps the old file in the backups given.
    TfrmMain(QString folder, Backups& backups, QWidget* parent = nullptr);
    explicit TfrmMain(Backups& backups, QWidget* parent = nullptr);

    // The name the program shows to the system and the title of its error boxes.
    static QString applicationTitle();

    std::int32_t dungeonNumber() const;

    // The lines of the dungeon shown, with the edits made since.
    LineTable lineTable() const { return m_document ? m_document->lines() : LineTable{}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void FormCreate();
    void Button1Click();
    void BitBtn1Click();
    void actSave_triggered();
    void actUndo_triggered();
    void actRedo_triggered();

private:
    CellBox* cell(int k) const { return Edit[static_cast<std::size_t>(k - 1)]; }
    QColor colorOf(ColorValue value) const;
    void showPictures();
    void showError(const QString& description, const QString& path);
    void showCell(int k);
    void showCells(const std::vector<int>& cells);
    void showCaption();
    // Applies the edits as one step and tells screen readers `told` (when not empty); false when
    // nothing could change.
    bool edit(const std::vector<DungeonDocument::Edit>& edits, const QString& told);
    void editCellInDialog(int k);
    // The editing keys of a focused cell; false for a key that edits nothing.
    bool cellKey(int k, const QKeyEvent& key);
    // The cells an action on cell k acts on: the selection when k is in it, else k alone.
    std::vector<int> targetsOf(int k) const;
    void select(const std::vector<int>& cells);
    void emptyCells(int k);
    void makeCell(int k, CellKind kind);
    void copyCells(int k);
    void pasteCells(int k);
    void gotoNextProblem(int k);
    void showCellMenu(int k, const QPoint& at);
    // Asks before unsaved edits are dropped; true when they may be.
    bool mayDropEdits();
    // Asks when another program changed the file since it was read; true to write over it.
    bool mayOverwrite();

    QLabel* Label1 = nullptr;
    NumberBox* SpinEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
    std::array<CellBox*, cellCount> Edit{}; // Edit[k - 1] is the control Edit<k>
    QPushButton* BitBtn1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;

    QAction* actSave = nullptr;
    QAction* actUndo = nullptr;
    QAction* actRedo = nullptr;

    std::array<ColorValue, cellCount> m_colours{}; // as the last load set them
    QPalette m_cellColours; // an empty cell's colours, the start of every cell's palette
    QString m_folder;
    Backups& m_backups;
    QString m_caption; // without the unsaved mark
    std::optional<DungeonDocument> m_document;
    MonsterNames m_names;
    int m_anchor = 0; // where the selection started, 0 for none
    std::vector<int> m_selected;
    // What copy took: the codes of a rectangle, column after column.
    struct Copied final {
        int columns = 0;
        int rows = 0;
        std::vector<CellCodes> codes;
    };
    std::optional<Copied> m_copied;
};
