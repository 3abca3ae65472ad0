#pragma once

#include <QString>
#include <ostream>
#include <vector>

class QWidget;

// What a screen reader hears of one control of a window: its role, its name and the object
// name of the control behind it.
struct AccessibleControl {
    QString control;
    QString role;
    QString name;
    bool focusable = false;
};

// The window's controls as the accessibility interface presents them, walked from the
// window down. Items of lists and tables are not controls of their own and are left out.
std::vector<AccessibleControl> accessibleControls(QWidget* window);

// The controls a screen reader must name: everything that takes the focus, every list, and
// every arrow button.
bool needsName(const AccessibleControl& control);

void PrintTo(const AccessibleControl& control, std::ostream* out);
