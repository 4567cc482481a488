#pragma once

#include <wx/statusbr.h>

// The window's status bar. A text set while the bar has no room for its field (between the
// window's showing and its first real size the window manager may leave it a few pixels wide)
// is kept and drawn once the bar has its size: asking GTK to redraw a field of negative size
// makes pixman print "*** BUG ***" on standard error.
class StatusLine final : public wxStatusBar {
  public:
    StatusLine(wxWindow* parent, wxWindowID id, long style, const wxString& name);

  protected:
    void DoUpdateStatusText(int field) override;
};
