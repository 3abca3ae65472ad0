#pragma once

class QIcon;

// The properties editor's icon, for its windows and its messages. It is drawn from the
// picture compiled into the program, so no image reader, and none of the image format
// plugins that one looks through, is loaded before the first window shows.
QIcon programIcon();
