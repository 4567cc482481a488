#include "DialogMessageSink.h"

#include <wx/msgdlg.h>

void DialogMessageSink::showMessage(const std::string& text, const std::string& caption) {
    wxMessageDialog dialog(parent, wxString::FromUTF8(text), wxString::FromUTF8(caption),
                           wxOK | wxCENTRE);
    dialog.ShowModal();
}
