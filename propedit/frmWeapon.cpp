#include "frmWeapon.h"

frmWeapon::frmWeapon(const DataFolder& folder, QWidget* parent) : QWidget(parent), m_folder(folder) {}

void frmWeapon::formLoad() {}
