#include "ui/DialogMessageSink.h"

#include "ui/BoxText.h"

#include <wx/msgdlg.h>

void DialogMessageSink::showMessage(const std::string& text, const std::string& caption) {
    wxMessageDialog dialog(parent, BoxText::of(text), BoxText::of(caption), wxOK | wxCENTRE);
    dialog.ShowModal();
}
