#pragma once

class DataFolder;
class QWidget;

// The small box of "&About": the program and its version, the game folder in use, where its
// backups are and the licence, so the operator knows where things are.
void showAbout(QWidget* parent, const DataFolder& folder);
