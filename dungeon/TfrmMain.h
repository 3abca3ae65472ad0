#pragma once

#include <QWidget>

// Not built yet: the dungeon editor's window.
class TfrmMain final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);
};
