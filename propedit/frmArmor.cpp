#include "frmArmor.h"

frmArmor::frmArmor(const DataFolder& folder, QWidget* parent) : QWidget(parent), m_folder(folder) {}

void frmArmor::formLoad() {}
