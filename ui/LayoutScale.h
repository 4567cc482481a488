#pragma once

#include <wx/gdicmn.h>

class wxWindow;

// How much larger than designed the window is drawn. The layout's pixel numbers were made for
// the toolkit's default text size; with larger text (a higher Xft.dpi, a larger system font)
// the labels and button texts grow, so every place and size grows by one factor: the larger of
// the text's width and height against the design's, never below 1. At the design size the
// factor is exactly 1 and every number stays as written.
class LayoutScale {
  public:
    // The design size itself.
    LayoutScale() = default;

    // The scale for text whose widest label measures widestLabel pixels and whose line is
    // lineHeight pixels high.
    static LayoutScale forText(int widestLabel, int lineHeight);
    // The scale for the font `window` draws its text in, measured on the window's labels.
    static LayoutScale measure(const wxWindow& window);

    double factor() const { return scale; }

    // A design length (a window size, a distance) at this scale, rounded to whole pixels.
    int length(int designPixels) const;
    // A design point at this scale.
    wxPoint point(int x, int y) const;
    // A design rectangle at this scale. Its edges are scaled, not its corner and size, so
    // rectangles that touch or stand apart in the design still do so: no new overlap appears.
    wxRect rect(int x, int y, int width, int height) const;

  private:
    explicit LayoutScale(double factor) : scale(factor) {}

    double scale = 1.0;
};
