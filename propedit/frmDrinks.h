#pragma once

#include "store/DataFolder.h"

#include <QWidget>

// Not built yet: an empty window with the load step of an editor.
class frmDrinks final : public QWidget {
    Q_OBJECT
public:
    explicit frmDrinks(const DataFolder& folder, QWidget* parent = nullptr);

    void formLoad();

private:
    DataFolder m_folder;
};
