#pragma once

#include <functional>

class QWidget;

// Runs the work once the window has been painted for the first time, from the event loop
// after that paint: for what the window does not need to be seen (an icon looked up in the
// desktop's theme, a picture decoded), so that the window shows without waiting for it.
// Nothing runs when the window goes before it is painted.
void afterFirstPaint(QWidget* window, std::function<void()> work);
