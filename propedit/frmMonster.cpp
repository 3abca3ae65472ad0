#include "frmMonster.h"

frmMonster::frmMonster(const DataFolder& folder, QWidget* parent) : QWidget(parent), m_folder(folder) {}

void frmMonster::formLoad() {}
