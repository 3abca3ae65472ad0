#pragma once

class DataFolder;
class QWidget;

// The small box of "&About": the program and its version, the game folder in use, where its
// backups are and the licence, so the operator knows where things are. Its "&History..."
// button closes it and asks for the history window: then the answer is true.
bool showAbout(QWidget* parent, const DataFolder& folder);
