#pragma once

#include "DungeonView.h"

#include <QPalette>
#include <QString>
#include <QWidget>
#include <array>

class QLabel;
class CellBox;
class QLineEdit;
class QPushButton;
class NumberBox;

// The dungeon editor's only window: a number box, Load and Close, a legend of the four cell
// colours and the 10 by 10 grid of cells that a load fills from a dungeon file.
class TfrmMain final : public QWidget, public DungeonView {
    Q_OBJECT
public:
    // The window loads dungeon files from the folder, or from the current folder.
    explicit TfrmMain(QString folder, QWidget* parent = nullptr);
    explicit TfrmMain(QWidget* parent = nullptr);

    // The name the program shows to the system and the title of its error boxes.
    static QString applicationTitle();

    std::int32_t dungeonNumber() const override;
    void setCaption(const std::string& caption) override;
    void setCellText(int cell, const std::string& text) override;
    void setCellColor(int cell, ColorValue colour) override;
    void setCellWidth(int cell, int pixels) override;
    void setCellHeight(int cell, int pixels) override;
    void setCellNotes(int cell, const QString& name, const QString& tooltip,
                      bool unnamedMonster) override;
    void setLineTable(const LineTable& lines) override;

    // The lines of the last dungeon loaded; nothing in the program uses them.
    const LineTable& lineTable() const { return m_lines; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void FormCreate();
    void Button1Click();
    void BitBtn1Click();

private:
    CellBox* cell(int k) const { return Edit[static_cast<std::size_t>(k - 1)]; }
    QColor colorOf(ColorValue value) const;
    void showError(const QString& description, const QString& path);

    QLabel* Label1 = nullptr;
    NumberBox* SpinEdit1 = nullptr;
    QPushButton* Button1 = nullptr;
    std::array<CellBox*, cellCount> Edit{}; // Edit[k - 1] is the control Edit<k>
    QPushButton* BitBtn1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;

    std::array<ColorValue, cellCount> m_colours{}; // as the last load set them
    QPalette m_cellColours; // an empty cell's colours, the start of every cell's palette
    LineTable m_lines;
    QString m_folder;
    int m_cellsLoaded = 0; // the cells the running load has reached
};
