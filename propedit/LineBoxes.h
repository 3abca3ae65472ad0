#pragma once

#include <QList>
#include <QString>

class QWidget;
class TextBox;

// The level and drink editors keep their file as a list of lines, one a box in file order.
// A missing or short file leaves the missing boxes empty and is told once; the window opens
// all the same.
void loadLineBoxes(QWidget* window, const QString& path, const QList<TextBox*>& boxes);

// Writes the boxes as the whole file. A failure is told, and the boxes keep every edit.
bool saveLineBoxes(QWidget* window, const QString& path, const QList<TextBox*>& boxes);
