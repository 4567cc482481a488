#include "ui/StatusLine.h"

StatusLine::StatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name) {}

void StatusLine::DoUpdateStatusText(int field) {
    wxRect area;
    // The bar is drawn whole, with the text kept, when it gets its size.
    if (GetFieldRect(field, area) && (area.width <= 0 || area.height <= 0)) return;
    wxStatusBar::DoUpdateStatusText(field);
}
