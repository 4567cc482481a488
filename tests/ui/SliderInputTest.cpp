#include "tests/ui/ExpectedSliders.h"
#include "tests/ui/FrameTest.h"
#include "tests/ui/UiWait.h"

#include <wx/uiaction.h>
#include <wx/utils.h>

#include <array>
#include <chrono>
#include <functional>
#include <string_view>
#include <vector>

namespace {

// The nine scroll event types a slider sends.
const std::array<wxEventTypeTag<wxScrollEvent>, 9> scrollTypes = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED,
};

// Real keyboard and mouse input, sent through the X server as a user's would be, moving a
// slider of a shown frame: each family of scroll events must reach the slider's handler, which
// stores the new position times the scale. These tests own the display's focus and pointer, so
// CTest runs them while no other test runs.
class SliderInput : public FrameTest {
  protected:
    // One scroll event as the slider sent it, with the field as the previous event left it.
    struct Scroll {
        wxEventType type;
        int position;
        float fieldBefore;
    };

    // Shows and raises the frame and gives the keyboard focus to the slider of `row`, whose
    // scroll events are recorded from then on.
    wxSlider* focusSlider(std::size_t row) {
        makeFrame();
        frame->Show();
        frame->Raise();
        EXPECT_TRUE(waitFor([&] { return frame->IsShownOnScreen(); })) << "frame never shown";
        wxSlider* slider = frame->sliderAt(row);
        for (const wxEventTypeTag<wxScrollEvent>& type : scrollTypes) {
            // Runs before the event travels on to the frame's table.
            slider->Bind(type, [this, row](wxScrollEvent& event) {
                scrolls.push_back({event.GetEventType(), event.GetPosition(), field(row)});
                // The mark shows whether the frame's handler then ran: it must overwrite it,
                // also when the event repeats the position (thumb release, end of scroll).
                parameterField(const_cast<SynthParams&>(frame->parameters()), row).store(mark);
                event.Skip();
            });
        }
        slider->SetFocus();
        EXPECT_TRUE(waitFor([&] { return wxWindow::FindFocus() == slider; }))
            << "the slider never got the keyboard focus";
        return slider;
    }

    // Types one key and waits for the end-of-scroll event that closes the movement it causes.
    void type(int key) {
        scrolls.clear();
        ASSERT_TRUE(input.Char(key));
        ASSERT_TRUE(waitFor([&] { return endedScroll(); })) << "no scroll event for key " << key;
    }

    // The recorded events are exactly `types`, all at `position`, where the slider now stands;
    // the handler ran for each of them and the field holds position times the row's scale.
    void expectMovedTo(std::size_t row, int position, const std::vector<wxEventType>& types) {
        std::vector<wxEventType> seen;
        for (const Scroll& scroll : scrolls) {
            seen.push_back(scroll.type);
            EXPECT_EQ(scroll.position, position);
        }
        EXPECT_EQ(seen, types);
        EXPECT_EQ(frame->sliderAt(row)->GetValue(), position);
        expectEachHandled(row);
    }

    // Every recorded event found the field as the previous one left it, so the handler ran for
    // each, and the field holds the last position times the scale.
    void expectEachHandled(std::size_t row) {
        ASSERT_FALSE(scrolls.empty());
        const float scale = expectedSliders[row].scale;
        for (std::size_t i = 1; i < scrolls.size(); ++i) {
            EXPECT_EQ(scrolls[i].fieldBefore, static_cast<float>(scrolls[i - 1].position) * scale)
                << "event " << i;
        }
        EXPECT_EQ(field(row), static_cast<float>(scrolls.back().position) * scale);
    }

    float field(std::size_t row) const { return parameterField(frame->parameters(), row).load(); }

    bool endedScroll() const {
        return !scrolls.empty() && scrolls.back().type == wxEVT_SCROLL_CHANGED;
    }

    static bool waitFor(const std::function<bool()>& condition) { return waitUntil(condition); }

    static std::size_t rowNamed(std::string_view label) {
        for (std::size_t row = 0; row < expectedSliders.size(); ++row) {
            if (label == expectedSliders[row].label) return row;
        }
        ADD_FAILURE() << "no slider " << label;
        return 0;
    }

    // No position times any scale gives it.
    static constexpr float mark = -1.0f;

    std::vector<Scroll> scrolls;
    wxUIActionSimulator input;
};

TEST_F(SliderInput, ArrowKeysStepTheFocusedSliderByALine) {
    const std::size_t row = rowNamed("Osc1 Freq");
    wxSlider* slider = focusSlider(row);
    ASSERT_FALSE(HasFailure());
    const int line = slider->GetLineSize();
    ASSERT_EQ(slider->GetValue(), 50);

    type(WXK_RIGHT);
    expectMovedTo(row, 50 + line, {wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_CHANGED});
    type(WXK_RIGHT);
    expectMovedTo(row, 50 + 2 * line, {wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_CHANGED});
    type(WXK_LEFT);
    expectMovedTo(row, 50 + line, {wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_CHANGED});
}

TEST_F(SliderInput, PageKeysStepTheFocusedSliderByAPage) {
    const std::size_t row = rowNamed("AM Osc1 Freq");
    wxSlider* slider = focusSlider(row);
    ASSERT_FALSE(HasFailure());
    const int page = slider->GetPageSize();
    ASSERT_EQ(slider->GetValue(), 50);
    ASSERT_LE(50 + 2 * page, 100);

    type(WXK_PAGEDOWN);
    expectMovedTo(row, 50 + page, {wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_CHANGED});
    type(WXK_PAGEDOWN);
    expectMovedTo(row, 50 + 2 * page, {wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_CHANGED});
    type(WXK_PAGEUP);
    expectMovedTo(row, 50 + page, {wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_CHANGED});
}

TEST_F(SliderInput, HomeAndEndSendTheFocusedSliderToItsEnds) {
    const std::size_t row = rowNamed("Env Mid Level");
    focusSlider(row);
    ASSERT_FALSE(HasFailure());

    type(WXK_END);
    expectMovedTo(row, 100, {wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_CHANGED});
    EXPECT_EQ(field(row), 1.0f);
    type(WXK_HOME);
    expectMovedTo(row, 0, {wxEVT_SCROLL_TOP, wxEVT_SCROLL_CHANGED});
    EXPECT_EQ(field(row), 0.0f);
}

// The thumb, put in the middle of the track, is pressed, dragged right in small steps and let
// go: a thumb-track event for every move, then thumb release and end of scroll at the final
// position, and the handler stores each of them.
TEST_F(SliderInput, DraggingTheThumbTracksItAndTheReleaseStoresTheFinalPosition) {
    const std::size_t row = rowNamed("Osc1 Amp");
    wxSlider* slider = focusSlider(row);
    ASSERT_FALSE(HasFailure());
    slider->SetValue(50); // moves the thumb without an event
    wxYield();
    const wxPoint thumb = slider->ClientToScreen(
        wxPoint(slider->GetClientSize().x / 2, slider->GetClientSize().y / 2));
    scrolls.clear();

    ASSERT_TRUE(input.MouseMove(thumb));
    ASSERT_TRUE(input.MouseDown());
    // Steps of 3 pixels: small moves, well inside the track, none of them a whole page.
    for (int step = 1; step <= 4; ++step) {
        const int before = slider->GetValue();
        ASSERT_TRUE(input.MouseMove(thumb + wxPoint(3 * step, 0)));
        ASSERT_TRUE(waitFor([&] { return slider->GetValue() != before; }))
            << "the thumb did not follow move " << step;
    }
    ASSERT_TRUE(input.MouseUp());
    ASSERT_TRUE(waitFor([&] { return endedScroll(); })) << "no end of scroll after the release";

    const int released = slider->GetValue();
    EXPECT_GT(released, 50);
    EXPECT_LT(released, 100);
    ASSERT_GE(scrolls.size(), 3u);
    for (std::size_t i = 0; i + 2 < scrolls.size(); ++i) {
        EXPECT_EQ(scrolls[i].type, wxEVT_SCROLL_THUMBTRACK) << "event " << i;
    }
    EXPECT_GE(scrolls.size() - 2, 4u) << "a thumb-track event for each move";
    EXPECT_EQ(scrolls[scrolls.size() - 2].type, wxEVT_SCROLL_THUMBRELEASE);
    EXPECT_EQ(scrolls.back().type, wxEVT_SCROLL_CHANGED);
    for (std::size_t i = scrolls.size() - 3; i < scrolls.size(); ++i) {
        EXPECT_EQ(scrolls[i].position, released) << "event " << i;
    }
    expectEachHandled(row);
}

} // namespace
