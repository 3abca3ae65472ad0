#pragma once

class QString;
class QWidget;

// Tells a screen reader of a change the operator made without moving the focus: another record
// shown, a value stepped, a dungeon loaded. The text becomes the accessible description of the
// control that has the focus in the window (or of the window), and screen readers read out a
// changed description of the focused control. (The toolkit has no announcement of its own.)
void announce(QWidget* window, const QString& text);

// Screen readers hear each of the programs' own windows as a frame, as they hear a main window
// or a dialog, rather than as a filler. Call once, before the first window opens.
void exposeWindowsAsFrames();
