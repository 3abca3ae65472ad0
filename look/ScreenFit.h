#pragma once

class QSize;
class QWidget;

// The size the window may take on its screen: the screen's free area less the window frame
// (before the window is shown, a frame of the usual size).
QSize roomForClient(const QWidget* window);

// A window larger than the screen's free area (less the window frame) shows its controls in a
// scroll area, in their places, and takes the size of that area; the control that takes the
// focus scrolls into sight. Each time the window is shown, its frame is moved into the free
// area. Call once its controls are made and it has its size.
void keepOnScreen(QWidget* window);
