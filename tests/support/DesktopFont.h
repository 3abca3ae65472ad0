#pragma once

#include "look/Look.h"
#include "look/Scale.h"

#include <QFont>
#include <QFontDatabase>

// The windows made while this lives follow a desktop font of that many points (0: the
// desktop's own), as they do at a larger text size; the desktop's own font after.
class DesktopFont final {
public:
    explicit DesktopFont(double points) {
        QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        if (points > 0)
            font.setPointSizeF(points);
        followDesktopFont(font);
        useClassicLook();
    }
    ~DesktopFont() {
        followDesktopFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        useClassicLook();
    }
    DesktopFont(const DesktopFont&) = delete;
    DesktopFont& operator=(const DesktopFont&) = delete;
};
