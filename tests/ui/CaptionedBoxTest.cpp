#include "audio/AudioStreamControl.h"
#include "tests/ui/WxTestEnvironment.h"
#include "ui/CaptionedBox.h"
#include "ui/DialogMessageSink.h"

#include <wx/frame.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct BoxLook {
    int shown = 0;
    int width = 0;
    int widthNeeded = 0;
    wxString text;
    wxString caption;
};

// Measures the modal box that shows once the toolkit is idle again, and closes it.
void lookAtTheBoxThatShows(BoxLook& look) {
    wxTheApp->CallAfter([&look] {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* box = dynamic_cast<CaptionedBox*>(window);
            if (box == nullptr || !box->IsModal()) continue;
            ++look.shown;
            look.width = box->GetSize().GetWidth();
            look.widthNeeded = CaptionedBox::widthFor(*box, box->GetTitle());
            look.text = box->GetMessage();
            look.caption = box->GetTitle();
            box->EndModal(wxID_OK);
        }
    });
}

// The library's shortest refusal under its caption: the box was as narrow as "Invalid device",
// and the window manager cut the caption to "Por… ror". The box keeps its texts and grows.
TEST(CaptionedBox, AShortTextsBoxIsWideEnoughForItsCaption) {
    SKIP_WITHOUT_DISPLAY();
    auto* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    parent->Show();
    {
        DialogMessageSink sink(parent);
        BoxLook look;
        lookAtTheBoxThatShows(look);
        sink.showMessage("Invalid device", AudioStreamControl::errorCaption);
        ASSERT_EQ(look.shown, 1);
        EXPECT_EQ(look.text, "Invalid device");
        EXPECT_EQ(look.caption, AudioStreamControl::errorCaption);
        EXPECT_GE(look.width, look.widthNeeded);
        // The measure itself: more than the caption at the window's own text size.
        EXPECT_GT(look.widthNeeded, parent->GetTextExtent(AudioStreamControl::errorCaption).x);
    }
    parent->Destroy();
}

} // namespace
