#pragma once

#include "audio/MessageSink.h"

#include <wx/window.h>

// Shows each message in a modal box with one OK button, centred on its parent.
class DialogMessageSink final : public MessageSink {
  public:
    // parent owns the boxes and must outlive this sink.
    explicit DialogMessageSink(wxWindow* parent) : parent(parent) {}

    // A wxMessageDialog with style wxOK | wxCENTRE, shown modally; its result is ignored. The
    // text shows as BoxText::of makes it.
    void showMessage(const std::string& text, const std::string& caption) override;

  private:
    wxWindow* parent;
};
