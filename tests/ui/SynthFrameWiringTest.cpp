#include "ExpectedSliders.h"
#include "FrameTest.h"

#include <array>
#include <string>
#include <vector>

namespace {

// The handler of each row, in row order, as the event table holds it.
const std::array<wxObjectEventFunction, 34> handlers = {
    wxScrollEventHandler(SynthFrame::OnOsc1Amp),    wxScrollEventHandler(SynthFrame::OnOsc2Amp),
    wxScrollEventHandler(SynthFrame::OnOsc3Amp),    wxScrollEventHandler(SynthFrame::OnOsc4Amp),
    wxScrollEventHandler(SynthFrame::OnOsc1Freq),   wxScrollEventHandler(SynthFrame::OnOsc2Freq),
    wxScrollEventHandler(SynthFrame::OnOsc3Freq),   wxScrollEventHandler(SynthFrame::OnOsc4Freq),
    wxScrollEventHandler(SynthFrame::OnOsc1Am),     wxScrollEventHandler(SynthFrame::OnOsc2Am),
    wxScrollEventHandler(SynthFrame::OnOsc3Am),     wxScrollEventHandler(SynthFrame::OnOsc4Am),
    wxScrollEventHandler(SynthFrame::OnOsc1Fm),     wxScrollEventHandler(SynthFrame::OnOsc2Fm),
    wxScrollEventHandler(SynthFrame::OnOsc3Fm),     wxScrollEventHandler(SynthFrame::OnOsc4Fm),
    wxScrollEventHandler(SynthFrame::OnOsc1Env),    wxScrollEventHandler(SynthFrame::OnOsc2Env),
    wxScrollEventHandler(SynthFrame::OnOsc3Env),    wxScrollEventHandler(SynthFrame::OnOsc4Env),
    wxScrollEventHandler(SynthFrame::OnAmOsc1Amp),  wxScrollEventHandler(SynthFrame::OnAmOsc2Amp),
    wxScrollEventHandler(SynthFrame::OnAmOsc1Freq), wxScrollEventHandler(SynthFrame::OnAmOsc2Freq),
    wxScrollEventHandler(SynthFrame::OnFmOsc1Amp),  wxScrollEventHandler(SynthFrame::OnFmOsc2Amp),
    wxScrollEventHandler(SynthFrame::OnFmOsc1Freq), wxScrollEventHandler(SynthFrame::OnFmOsc2Freq),
    wxScrollEventHandler(SynthFrame::OnEnvTime1),   wxScrollEventHandler(SynthFrame::OnEnvTime2),
    wxScrollEventHandler(SynthFrame::OnEnvTime34),  wxScrollEventHandler(SynthFrame::OnEnvTime5),
    wxScrollEventHandler(SynthFrame::OnEnvTime6),   wxScrollEventHandler(SynthFrame::OnEnvMidLevel),
};

// The nine scroll event types a slider sends, in the order the table binds them.
const std::array<wxEventType, 9> scrollTypes = {
    wxEVT_SCROLL_TOP,        wxEVT_SCROLL_BOTTOM,       wxEVT_SCROLL_LINEUP,
    wxEVT_SCROLL_LINEDOWN,   wxEVT_SCROLL_PAGEUP,       wxEVT_SCROLL_PAGEDOWN,
    wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED,
};

// Opens the frame's static event table to the test.
class EventTableView : public SynthFrame {
  public:
    static const wxEventTable& table() { return sm_eventTable; }
    static const wxEventTable& frameTable() { return wxFrame::sm_eventTable; }
};

std::size_t rowOf(int id) {
    for (std::size_t row = 0; row < expectedSliders.size(); ++row) {
        if (expectedSliders[row].id == id) return row;
    }
    return expectedSliders.size();
}

std::array<float, 34> fieldValues(const SynthFrame& frame) {
    std::array<float, 34> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = parameterField(frame.parameters(), i).load();
    }
    return values;
}

TEST(SynthFrameEventTable, HoldsTheButtonsThenNineScrollEntriesPerSliderInIdentifierOrder) {
    const wxEventTable& table = EventTableView::table();
    EXPECT_EQ(table.baseTable, &EventTableView::frameTable());

    std::vector<int> sliderOrder = {23, 25, 27, 29, 24, 26, 28, 30};
    for (int id = 31; id <= 46; ++id)
        sliderOrder.push_back(id);
    for (int id = 49; id <= 58; ++id)
        sliderOrder.push_back(id);

    std::size_t count = 0;
    while (table.entries[count].m_eventType != wxEVT_NULL)
        ++count;
    ASSERT_EQ(count, 308u);

    for (std::size_t i = 0; i < count; ++i) {
        const wxEventTableEntry& entry = table.entries[i];
        SCOPED_TRACE("entry " + std::to_string(i));
        EXPECT_EQ(entry.m_lastId, wxID_ANY);
        EXPECT_EQ(entry.m_callbackUserData, nullptr);
        ASSERT_NE(entry.m_fn, nullptr);
        EXPECT_EQ(entry.m_fn->GetEvtHandler(), nullptr);
        if (i < 2) {
            EXPECT_EQ(entry.m_eventType, wxEVT_BUTTON);
            EXPECT_EQ(entry.m_id, i == 0 ? 47 : 48);
            EXPECT_EQ(entry.m_fn->GetEvtMethod(),
                      i == 0 ? wxCommandEventHandler(SynthFrame::OnStartAudio)
                             : wxCommandEventHandler(SynthFrame::OnStopAudio));
            continue;
        }
        const int id = sliderOrder[(i - 2) / 9];
        EXPECT_EQ(entry.m_id, id);
        EXPECT_EQ(entry.m_eventType, scrollTypes[(i - 2) % 9]);
        EXPECT_EQ(entry.m_fn->GetEvtMethod(), handlers[rowOf(id)]);
    }
}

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

TEST_F(FrameTest, SliderValuesLandExactly) {
    makeFrame();
    struct Case {
        std::size_t row;
        int position;
        float value;
    };
    const Case cases[] = {
        {4, 44, 440.0f}, {4, 100, 1000.0f}, {4, 0, 0.0f},     {0, 100, 1.0f},
        {0, 50, 0.5f},   {22, 37, 3.7f},    {26, 100, 10.0f}, {33, 1, 0.01f},
    };
    for (const Case& c : cases) {
        wxScrollEvent event(wxEVT_SCROLL_THUMBTRACK, expectedSliders[c.row].id, c.position);
        event.SetEventObject(frame->sliderAt(c.row));
        frame->sliderAt(c.row)->GetEventHandler()->ProcessEvent(event);
        EXPECT_EQ(parameterField(frame->parameters(), c.row).load(), c.value)
            << expectedSliders[c.row].label << " at " << c.position;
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
