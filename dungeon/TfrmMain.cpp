#include "TfrmMain.h"

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {}
