#include "ui/CaptionedBox.h"

#include <wx/font.h>

CaptionedBox::CaptionedBox(wxWindow* parent, const wxString& text, const wxString& caption)
    : wxGenericMessageDialog(parent, text, caption, wxOK | wxCENTRE) {}

int CaptionedBox::widthFor(const wxWindow& window, const wxString& caption) {
    // Title bars draw their text bold and often larger than a window's own.
    wxFont titleFont = window.GetFont();
    titleFont.MakeBold();
    titleFont.SetFractionalPointSize(titleFont.GetFractionalPointSize() * 1.25);
    int width = 0;
    int height = 0;
    window.GetTextExtent(caption, &width, &height, nullptr, nullptr, &titleFont);
    // An icon and three buttons, each about a line high, and the margins around them.
    return width + 6 * height;
}

void CaptionedBox::AddMessageDialogDetails(wxSizer* sizer) {
    sizer->Add(widthFor(*this, GetTitle()), 0);
}
