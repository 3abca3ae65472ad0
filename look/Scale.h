#pragma once

class QFont;

// The windows were laid out for an 8.25 point font at 96 dots per inch, 11 pixels. Where the
// desktop's general font is larger they grow as a whole, places, fonts and pictures alike, by
// the ratio of its pixel size to those 11 pixels taken to the nearest quarter, so a desktop
// font of 16 points shows them twice as large; they never shrink below their laid-out size.
// Pixel sizes count in the screen's logical dots per inch (QT_FONT_DPI where it is set);
// when the toolkit itself scales the screen, the desktop font is measured in its pixels and
// the two scales do not add up.
double lookScale();

// The scale for a desktop font of that many pixels.
double scaleForFontPixels(double pixels);

// The windows made from now on follow this font as the desktop's, rather than the desktop's
// own general font. The windows made before keep their size.
void followDesktopFont(const QFont& font);

// A length of the classic layout, in pixels at 96 dots per inch, at the look's scale.
int scaledPixels(double pixels);

// A font size of the classic layout, in points at 96 dots per inch, at the look's scale in
// points of this screen. Grown windows draw their text a twentieth smaller than their layout
// (16 points for a 16 point desktop font, the layout twice as large): the stand-in fonts are
// a little wider than the classic one, and the captions then show at their full size.
double scaledPoints(double points);
