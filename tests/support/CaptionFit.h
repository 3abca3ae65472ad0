#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <ostream>
#include <vector>

class QWidget;

// A caption that does not fit the place its control gives it: the room the control's style
// leaves for the text, and the size the text needs in the control's font.
struct ClippedCaption {
    QString control; // the control's object name
    QString text;
    QSize needed;
    QSize room;
};

// Every caption of the window's shown labels, buttons, check boxes and frame titles whose
// text, drawn in the control's own font, would not fit its place. An empty list means no
// caption of the window is cut.
std::vector<ClippedCaption> clippedCaptions(const QWidget* window);

void PrintTo(const ClippedCaption& clipped, std::ostream* out);

// The one family this run's fonts are cut down to by a fontconfig file made from
// tests/support/fonts-alone.conf.in (named by FONTCONFIG_FILE), or nothing when the run has
// the installed fonts.
QString onlyFontFamily();
