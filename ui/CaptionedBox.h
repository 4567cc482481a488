#pragma once

#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/window.h>

// After the above, on which it builds without including them.
#include <wx/generic/msgdlgg.h>

// A message box with one OK button, centred on its parent, at least as wide as its caption needs
// in a window manager's title bar beside the title bar's buttons. The toolkit's own box is only
// as wide as its text: a short text ("Invalid device") had its caption cut to "Por… ror".
class CaptionedBox : public wxGenericMessageDialog {
  public:
    CaptionedBox(wxWindow* parent, const wxString& text, const wxString& caption);

    // The outer width a box captioned caption needs: the caption at a title bar's larger, bold
    // text, and room for an icon and three buttons, measured in window's text.
    static int widthFor(const wxWindow& window, const wxString& caption);

  protected:
    // Called while the box is laid out: a strut as wide as the caption needs.
    void AddMessageDialogDetails(wxSizer* sizer) override;
};
