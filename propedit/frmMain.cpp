#include "frmMain.h"

frmMain::frmMain(const DataFolder& folder, QWidget* parent) : QWidget(parent), m_folder(folder) {}

void frmMain::formLoad() {}
