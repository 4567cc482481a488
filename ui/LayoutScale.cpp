/*
 * Turns the size of the window's text into one factor and multiplies design pixels by it. measure
 * takes the largest width and height over the parameter labels and hands them to forText, which
 * picks the factor; length, point and rect then apply it.
 */
#include "ui/LayoutScale.h"

#include "engine/ParameterTable.h"
#include "ui/WindowLayout.h"

#include <wx/string.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>

LayoutScale LayoutScale::forText(int widestLabel, int lineHeight) {
    const double wider = static_cast<double>(widestLabel) / layout::designWidestLabel;
    const double taller = static_cast<double>(lineHeight) / layout::designLineHeight;
    // Smaller text keeps the design: the layout never shrinks below what it was made for.
    return LayoutScale(std::max({1.0, wider, taller}));
}

LayoutScale LayoutScale::measure(const wxWindow& window) {
    int widest = 0;
    int lineHeight = 0;
    for (const ParameterInfo& info : parameterTable) {
        int width = 0;
        int height = 0;
        window.GetTextExtent(wxString::FromUTF8(info.label.data(), info.label.size()), &width,
                             &height);
        widest = std::max(widest, width);
        lineHeight = std::max(lineHeight, height);
    }
    return forText(widest, lineHeight);
}

int LayoutScale::length(int designPixels) const {
    return static_cast<int>(std::lround(designPixels * scale));
}

wxPoint LayoutScale::point(int x, int y) const {
    return wxPoint(length(x), length(y));
}

wxRect LayoutScale::rect(int x, int y, int width, int height) const {
    // At factor 1.5, x 1 and width 1 give edges 2 and 3, so a width of 1; scaling the width alone
    // would give 2 and reach over a neighbour that starts at design x 2.
    const int left = length(x);
    const int top = length(y);
    return wxRect(left, top, length(x + width) - left, length(y + height) - top);
}
