#include "frmLevel.h"

frmLevel::frmLevel(const DataFolder& folder, QWidget* parent) : QWidget(parent), m_folder(folder) {}

void frmLevel::formLoad() {}
