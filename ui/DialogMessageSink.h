#pragma once

#include "audio/MessageSink.h"

#include <wx/window.h>

// Shows each message in a modal box with one OK button, centred on its parent and wide enough
// for its caption.
class DialogMessageSink final : public MessageSink {
  public:
    // parent owns the boxes and must outlive this sink.
    explicit DialogMessageSink(wxWindow* parent) : parent(parent) {}

    // A CaptionedBox (one OK button, centred), shown modally; its result is ignored. The text
    // and the caption show as BoxText::of makes them.
    void showMessage(const std::string& text, const std::string& caption) override;

  private:
    wxWindow* parent;
};
