#include "frmDrinks.h"

frmDrinks::frmDrinks(const DataFolder& folder, QWidget* parent) : QWidget(parent), m_folder(folder) {}

void frmDrinks::formLoad() {}
