/*
 * Shows each message in a box on the stack, blocking until the user closes it.
 */
#include "ui/DialogMessageSink.h"

#include "ui/BoxText.h"
#include "ui/CaptionedBox.h"

void DialogMessageSink::showMessage(const std::string& text, const std::string& caption) {
    CaptionedBox dialog(parent, BoxText::of(text), BoxText::of(caption));
    dialog.ShowModal();
}
