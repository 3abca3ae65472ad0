#include "frmDefaults.h"

frmDefaults::frmDefaults(const DataFolder& folder, QWidget* parent) : QWidget(parent), m_folder(folder) {}

void frmDefaults::formLoad() {}
