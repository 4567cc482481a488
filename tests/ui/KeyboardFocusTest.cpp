#include "tests/ui/FrameTest.h"
#include "tests/ui/UiWait.h"

#include <wx/uiaction.h>

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

// Tab and Shift+Tab typed through the X server, as a keyboard user types them. These tests own
// the display's keyboard focus, so CTest runs them while no other test runs.
class KeyboardFocus : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        makeFrame();
        frame->Show();
        frame->Raise();
        ASSERT_TRUE(waitUntil([&] { return frame->IsShownOnScreen(); })) << "frame never shown";
    }

    // The control named `name`: a slider by its label, a button by its text, or "device list".
    wxWindow* control(const std::string& name) const {
        if (name == "device list") return frame->outputDeviceList();
        if (name == "Start Audio") return frame->startAudioButton();
        if (name == "Stop Audio") return frame->stopAudioButton();
        for (std::size_t row = 0; row < 34; ++row) {
            if (frame->labelAt(row)->GetLabel() == name) return frame->sliderAt(row);
        }
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }

    // Types Tab (or Shift+Tab) and waits for the focus to leave `from`.
    wxWindow* tab(wxWindow* from, bool backwards = false) {
        EXPECT_TRUE(input.Char(WXK_TAB, backwards ? wxMOD_SHIFT : wxMOD_NONE));
        waitUntil([&] { return wxWindow::FindFocus() != from; });
        return wxWindow::FindFocus();
    }

    wxUIActionSimulator input;
};

// Row by row, left to right; the device list's top edge is above the buttons'.
const std::vector<std::string> readingOrder = {
    "Osc1 Amp",    "Osc1 Freq",    "Osc1 AM",       "Osc1 FM",       "Osc1 Env",
    "Osc2 Amp",    "Osc2 Freq",    "Osc2 AM",       "Osc2 FM",       "Osc2 Env",
    "Osc3 Amp",    "Osc3 Freq",    "Osc3 AM",       "Osc3 FM",       "Osc3 Env",
    "Osc4 Amp",    "Osc4 Freq",    "Osc4 AM",       "Osc4 FM",       "Osc4 Env",
    "AM Osc1 Amp", "AM Osc1 Freq", "Env Time1 (A)", "Env Time2 (H)", "Env Time3,4 (D,A)",
    "AM Osc2 Amp", "AM Osc2 Freq", "Env Time5 (H)", "Env Time6 (R)", "Env Mid Level",
    "FM Osc1 Amp", "FM Osc1 Freq", "FM Osc2 Amp",   "FM Osc2 Freq",  "device list",
    "Start Audio", "Stop Audio",
};

std::string nameOf(const SynthFrame* frame, const wxWindow* window) {
    if (window == nullptr) return "nothing";
    if (window == frame->outputDeviceList()) return "device list";
    for (std::size_t row = 0; row < 34; ++row) {
        if (window == frame->sliderAt(row)) return std::string(frame->labelAt(row)->GetLabel());
    }
    return std::string(window->GetLabel().utf8_str());
}

TEST_F(KeyboardFocus, TabReachesEveryControlInReadingOrderAndShowsTheFocus) {
    wxWindow* first = control(readingOrder.front());
    first->SetFocus();
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == first; }));

    wxWindow* focus = first;
    for (std::size_t i = 1; i <= readingOrder.size(); ++i) {
        // After the last control, Tab starts over at the first.
        const std::string& expected = readingOrder[i % readingOrder.size()];
        focus = tab(focus);
        ASSERT_EQ(nameOf(frame, focus), expected) << "Tab number " << i;
        // The toolkit draws its focus ring on the control that has it.
        auto* widget = static_cast<GtkWidget*>(focus->GetHandle());
        GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(gtk_widget_get_toplevel(widget)));
        ASSERT_NE(focused, nullptr) << expected;
        EXPECT_TRUE(focused == widget || gtk_widget_is_ancestor(focused, widget)) << expected;
        EXPECT_TRUE(gtk_widget_has_visible_focus(focused)) << expected;
    }
}

TEST_F(KeyboardFocus, ShiftTabWalksBackAndWrapsAtTheTop) {
    wxWindow* first = control(readingOrder.front());
    first->SetFocus();
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == first; }));

    wxWindow* focus = tab(first, true);
    EXPECT_EQ(nameOf(frame, focus), readingOrder.back());
    focus = tab(focus, true);
    EXPECT_EQ(nameOf(frame, focus), readingOrder[readingOrder.size() - 2]);
    focus = tab(focus);
    EXPECT_EQ(nameOf(frame, focus), readingOrder.back());
}

// Tab must only move the focus: the focus goes on to the next control, and the slider it leaves
// keeps its position and no handler runs.
TEST_F(KeyboardFocus, TabLeavesTheSliderAsItWas) {
    wxSlider* slider = frame->sliderAt(4); // Osc1 Freq, at 50
    ASSERT_EQ(nameOf(frame, slider), "Osc1 Freq");
    slider->SetFocus();
    ASSERT_TRUE(waitUntil([&] { return wxWindow::FindFocus() == slider; }));
    const float before = parameterField(frame->parameters(), 4).load();

    EXPECT_EQ(nameOf(frame, tab(slider)), "Osc1 AM");
    EXPECT_EQ(slider->GetValue(), 50);
    EXPECT_EQ(parameterField(frame->parameters(), 4).load(), before);
}

} // namespace
