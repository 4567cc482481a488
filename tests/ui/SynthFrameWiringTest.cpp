#include "tests/ui/ExpectedSliders.h"
#include "tests/ui/FrameTest.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The nine scroll event types a slider sends; the table binds each of them for every slider.
const std::array<wxEventType, 9> scrollTypes = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED,
};

// No public call tells how many entries a static event table holds, so this view reads the
// table for its length and base only; where each entry leads is checked by sending events.
class EventTableView : public SynthFrame {
  public:
    static const wxEventTable& table() { return sm_eventTable; }
    static const wxEventTable& frameTable() { return wxFrame::sm_eventTable; }
};

std::size_t rowNamed(const char* label) {
    for (std::size_t row = 0; row < expectedSliders.size(); ++row) {
        if (std::string_view(expectedSliders[row].label) == label) return row;
    }
    ADD_FAILURE() << "no slider " << label;
    return 0;
}

std::array<float, 34> fieldValues(const SynthFrame& frame) {
    std::array<float, 34> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = parameterField(frame.parameters(), i).load();
    }
    return values;
}

// Two button entries and nine scroll entries for each of the 34 sliders, and nothing else: no
// close, menu or slider-updated entry. The events below show that each entry reaches its handler.
TEST(SynthFrameEventTable, Holds308EntriesOverTheFramesTable) {
    const wxEventTable& table = EventTableView::table();
    EXPECT_EQ(table.baseTable, &EventTableView::frameTable());
    std::size_t count = 0;
    while (table.entries[count].m_eventType != wxEVT_NULL)
        ++count;
    EXPECT_EQ(count, 2u + 34u * 9u);
}

// Each of the nine scroll types from each slider reaches that slider's handler and no other.
TEST_F(FrameTest, EveryScrollEventStoresPositionTimesScaleIntoItsOwnFieldOnly) {
    makeFrame();
    const std::size_t callsBefore = backend.calls.size();

    for (std::size_t row = 0; row < expectedSliders.size(); ++row) {
        wxSlider* slider = frame->sliderAt(row);
        for (std::size_t t = 0; t < scrollTypes.size(); ++t) {
            // Positions 74 to 100, none of them the slider's own: the handler must read the event.
            const int position = 100 - 3 * static_cast<int>(t) - static_cast<int>(row % 3);
            const float expected = static_cast<float>(position) * expectedSliders[row].scale;
            std::array<float, 34> values = fieldValues(*frame);
            ASSERT_NE(values[row], expected);

            wxScrollEvent event(scrollTypes[t], slider->GetId(), position, wxHORIZONTAL);
            event.SetEventObject(slider);
            slider->GetEventHandler()->ProcessEvent(event);

            values[row] = expected;
            EXPECT_EQ(fieldValues(*frame), values)
                << expectedSliders[row].label << ", event type " << t << ", position " << position;
        }
    }
    EXPECT_EQ(backend.calls.size(), callsBefore) << "no audio call from a slider";
}

// The exact values that position times scale must give, as the nearest float: through the real
// handler, and through the parameter table's slider scale, with which the render stress test
// plays slider moves, so that both agree with the window.
TEST_F(FrameTest, SliderPositionsLandOnTheirExactValues) {
    makeFrame();
    struct Case {
        const char* slider;
        int position;
        float value;
    };
    const Case cases[] = {
        {"Osc1 Freq", 44, 440.0f},    {"Osc1 Freq", 100, 1000.0f}, {"Osc1 Freq", 0, 0.0f},
        {"Osc4 Freq", 100, 1000.0f},  {"Osc1 Amp", 100, 1.0f},     {"Osc1 Amp", 50, 0.5f},
        {"Osc2 Amp", 100, 1.0f},      {"AM Osc1 Freq", 37, 3.7f},  {"FM Osc1 Freq", 100, 10.0f},
        {"FM Osc2 Freq", 100, 10.0f}, {"Env Mid Level", 50, 0.5f}, {"Env Mid Level", 1, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slider << " at " << c.position);
        const std::size_t row = rowNamed(c.slider);
        ASSERT_NE(parameterField(frame->parameters(), row).load(), c.value) << "already there";
        wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, expectedSliders[row].id, c.position);
        event.SetEventObject(frame->sliderAt(row));
        frame->sliderAt(row)->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(parameterField(frame->parameters(), row).load(), c.value);
        EXPECT_EQ(scaledPosition(c.position, parameterTable[row].sliderScale), c.value);
    }
}

TEST_F(FrameTest, ClicksReachOnlyTheAudioHandlersAndSliderUpdatesAreNotBound) {
    makeFrame();
    const std::array<float, 34> before = fieldValues(*frame);
    backend.calls.clear();

    // A click or a slider-updated event carrying a slider's identifier changes nothing.
    for (std::size_t row = 0; row < expectedSliders.size(); ++row) {
        wxCommandEvent click(wxEVT_BUTTON, expectedSliders[row].id);
        frame->GetEventHandler()->ProcessEvent(click);
        wxCommandEvent updated(wxEVT_SLIDER, expectedSliders[row].id);
        updated.SetInt(77);
        updated.SetEventObject(frame->sliderAt(row));
        frame->sliderAt(row)->GetEventHandler()->ProcessEvent(updated);
    }
    EXPECT_EQ(fieldValues(*frame), before);
    EXPECT_TRUE(backend.calls.empty());
    EXPECT_TRUE(sink.messages.empty());

    frame->outputDeviceList()->SetSelection(1);
    for (wxButton* button : {frame->startAudioButton(), frame->stopAudioButton()}) {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"deviceInfo 3", "open", "start #1",
                                                       "abort #1", "close #1"}));
    EXPECT_EQ(fieldValues(*frame), before);
    EXPECT_TRUE(sink.messages.empty());
}

} // namespace
