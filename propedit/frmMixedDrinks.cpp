#include "frmMixedDrinks.h"

frmMixedDrinks::frmMixedDrinks(const DataFolder& folder, QWidget* parent) : QWidget(parent), m_folder(folder) {}

void frmMixedDrinks::formLoad() {}
