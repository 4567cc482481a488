#include "DialogMessageSink.h"

#include "BoxText.h"
#include "CaptionedBox.h"

void DialogMessageSink::showMessage(const std::string& text, const std::string& caption) {
    CaptionedBox dialog(parent, BoxText::of(text), BoxText::of(caption));
    dialog.ShowModal();
}
