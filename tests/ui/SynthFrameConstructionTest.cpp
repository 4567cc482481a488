/*
 * Checks the synth's main window as it stands right after construction, before any click or slider
 * move. Most tests set up the fake backend if they need to, call makeFrame, and compare the
 * finished widgets, parameter block and recorded library calls with fixed expectations. The
 * backend has to be prepared first, because building the frame already initialises the library and
 * reads the device list. Slider expectations come from the expectedSliders table, whose row number
 * also picks the slider, its label and its parameter field. The overlap test opens the window
 * through openMainWindow instead, since it needs the status bar.
 */
#include "tests/ui/ExpectedSliders.h"
#include "tests/ui/FrameTest.h"
#include "ui/startup/MainWindow.h"

#include <wx/statusbr.h>

#include <string>
#include <vector>

namespace {

using Messages = std::vector<std::pair<std::string, std::string>>;

TEST_F(FrameTest, SlidersHaveTheirIdentifiersRangesPlacesSizesAndLabels) {
    makeFrame();

    for (std::size_t row = 0; row < expectedSliders.size(); ++row) {
        SCOPED_TRACE(expectedSliders[row].label);
        const ExpectedSlider& expected = expectedSliders[row];
        wxSlider* slider = frame->sliderAt(row);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetParent(), frame);
        EXPECT_EQ(slider->GetId(), expected.id);
        EXPECT_EQ(slider->GetMin(), 0);
        EXPECT_EQ(slider->GetMax(), 100);
        EXPECT_EQ(slider->GetValue(), expected.initial);
        EXPECT_EQ(slider->GetPosition(), wxPoint(expected.x, expected.y));
        EXPECT_EQ(slider->GetSize(), wxSize(100, 26));
        const long sliderStyles = wxSL_HORIZONTAL | wxSL_VERTICAL | wxSL_LABELS | wxSL_AUTOTICKS |
                                  wxSL_MIN_MAX_LABELS | wxSL_VALUE_LABEL | wxSL_INVERSE;
        // Masking with the whole style set and comparing with one flag proves both that the slider
        // is horizontal and that no ticks, value labels or inversion are switched on.
        EXPECT_EQ(slider->GetWindowStyleFlag() & sliderStyles, wxSL_HORIZONTAL);

        wxStaticText* label = frame->labelAt(row);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->GetParent(), frame);
        EXPECT_EQ(label->GetLabel(), expected.label);
        // The label starts where the 26 pixel high slider ends: a slider at y 100 covers 100 to
        // 125 and its label begins at 126.
        EXPECT_EQ(label->GetPosition(), wxPoint(expected.x + 4, expected.y + 26));
        // The library's own size: the whole text, never cut.
        EXPECT_EQ(label->GetSize(), label->GetBestSize());
        EXPECT_LT(label->GetId(), 0); // an automatic identifier, clear of 23 to 58
    }
}

TEST_F(FrameTest, ControlsAreCreatedInOrderAsDirectChildren) {
    makeFrame();

    // Sliders and then labels in this order of identifiers, then logo, buttons, list.
    const std::vector<int> createdIds = {23, 25, 27, 29, 24, 26, 28, 30, 31, 32, 33, 34,
                                         35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
                                         49, 50, 51, 52, 53, 54, 55, 56, 57, 58};
    std::vector<wxWindow*> expected;
    // Identifiers 47 and 48 are absent here because they belong to the buttons. A slider that is
    // missing gives a null entry, which makes the final comparison fail.
    for (int id : createdIds)
        expected.push_back(frame->FindWindow(id));
    for (int id : createdIds) {
        // Labels have automatic identifiers, so FindWindow cannot be given a known number for
        // them. The slider's identifier is matched to its table row, and the row gives the label.
        for (std::size_t row = 0; row < expectedSliders.size(); ++row) {
            if (expectedSliders[row].id == id) expected.push_back(frame->labelAt(row));
        }
    }
    expected.push_back(frame->logoPicture());
    expected.push_back(frame->startAudioButton());
    expected.push_back(frame->stopAudioButton());
    expected.push_back(frame->outputDeviceList());

    // wxWidgets appends children as they are created, so comparing pointers in sequence checks the
    // creation order. Equality of the whole vectors also fails on an extra child: exactly 34
    // sliders, 34 labels and 4 other controls are expected.
    const wxWindowList& children = frame->GetChildren();
    const std::vector<wxWindow*> actual(children.begin(), children.end());
    EXPECT_EQ(actual, expected);
}

TEST_F(FrameTest, ButtonsListLogoAndColours) {
    makeFrame();

    EXPECT_EQ(frame->GetBackgroundColour(), wxColour(224, 224, 224));
    EXPECT_EQ(frame->GetForegroundColour(), wxColour(0, 0, 0));

    // The mask gathers the alignment flags and wxBU_EXACTFIT; a result of 0 below means that none
    // of them is set.
    const long buttonStyles = wxBU_LEFT | wxBU_RIGHT | wxBU_TOP | wxBU_BOTTOM | wxBU_EXACTFIT;
    struct ExpectedButton {
        wxButton* button;
        int id;
        const char* label;
        wxPoint position;
    };
    for (const ExpectedButton& expected :
         {ExpectedButton{frame->startAudioButton(), 47, "Start Audio", wxPoint(180, 338)},
          ExpectedButton{frame->stopAudioButton(), 48, "Stop Audio", wxPoint(180, 367)}}) {
        SCOPED_TRACE(expected.label);
        ASSERT_NE(expected.button, nullptr);
        EXPECT_EQ(expected.button->GetId(), expected.id);
        EXPECT_EQ(expected.button->GetLabel(), expected.label);
        EXPECT_EQ(expected.button->GetPosition(), expected.position);
        EXPECT_EQ(expected.button->GetSize(), wxSize(90, 27));
        EXPECT_EQ(expected.button->GetWindowStyleFlag() & buttonStyles, 0);
    }

    wxListBox* list = frame->outputDeviceList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetPosition(), wxPoint(275, 300));
    EXPECT_EQ(list->GetSize(), wxSize(170, 90));
    const long style = list->GetWindowStyleFlag();
    EXPECT_EQ(style & (wxLB_SINGLE | wxLB_MULTIPLE | wxLB_EXTENDED), wxLB_SINGLE);
    EXPECT_EQ(style & (wxLB_ALWAYS_SB | wxLB_NO_SB | wxLB_SORT), 0);
    EXPECT_EQ(style & wxBORDER_MASK, wxSIMPLE_BORDER);

    wxStaticBitmap* logo = frame->logoPicture();
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->GetPosition(), wxPoint(450, 250));
    EXPECT_TRUE(logo->GetBitmap().IsOk());
    EXPECT_EQ(logo->GetSize(), wxSize(130, 110));
}

TEST_F(FrameTest, DeviceListShowsEveryOutputDeviceByNameWithNothingSelected) {
    makeFrame();

    wxListBox* list = frame->outputDeviceList();
    // Four devices are queried but only two get a row, so a row number is not a device number.
    // Code that starts a stream has to translate the selection.
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(0), "pulse");
    EXPECT_EQ(list->GetString(1), "Speakers");
    EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
    // The exact list shows that each device is asked for once, in index order, and that
    // construction opens no stream.
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"initialise", "deviceCount", "deviceInfo 0", "deviceInfo 1",
                                        "deviceInfo 2", "deviceInfo 3"}));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(FrameTest, WithNoOutputDeviceTheListIsEmpty) {
    // The devices are replaced before makeFrame because the list box is filled while the frame is
    // built; a later change would not be seen by this test.
    backend.devices = {AudioDeviceInfo{"Line In", 2, 0, 0.2}};
    makeFrame();

    EXPECT_EQ(frame->outputDeviceList()->GetCount(), 0u);
    EXPECT_EQ(frame->outputDeviceList()->GetSelection(), wxNOT_FOUND);
}

TEST_F(FrameTest, ParameterBlockStartsFromTheSlidersAndPointsAtTheSignalObjects) {
    makeFrame();
    const SynthParams& params = frame->parameters();
    const SignalObjects& objects = frame->signalObjects();

    for (std::size_t row = 0; row < expectedSliders.size(); ++row) {
        EXPECT_EQ(parameterField(params, row).load(), expectedSliders[row].startValue)
            << expectedSliders[row].label;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // The null check matters: if construction had left both pointers null, the equality below
        // would still pass.
        ASSERT_NE(objects.osc(i), nullptr);
        EXPECT_EQ(params.osc[i], objects.osc(i));
    }
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_NE(objects.amOsc(i), nullptr);
        EXPECT_EQ(params.amOsc[i], objects.amOsc(i));
        ASSERT_NE(objects.fmOsc(i), nullptr);
        EXPECT_EQ(params.fmOsc[i], objects.fmOsc(i));
    }
    ASSERT_NE(objects.envelope(), nullptr);
    EXPECT_EQ(params.envelope, objects.envelope());
    EXPECT_FALSE(frame->audioControl().audioError());
    EXPECT_FALSE(frame->audioControl().audioRunning());
}

TEST_F(FrameTest, WithoutTheAudioLibraryTheWindowIsEmptyAndDestructionCallsNothing) {
    // The failure must be armed before the frame exists, since initialise is the first library
    // call its construction makes.
    backend.fail("initialise", paInternalError);
    makeFrame();

    EXPECT_EQ(frame->GetChildren().GetCount(), 0u);
    for (std::size_t row = 0; row < 34; ++row) {
        EXPECT_EQ(frame->sliderAt(row), nullptr);
        EXPECT_EQ(frame->labelAt(row), nullptr);
    }
    EXPECT_EQ(frame->logoPicture(), nullptr);
    EXPECT_EQ(frame->startAudioButton(), nullptr);
    EXPECT_EQ(frame->stopAudioButton(), nullptr);
    EXPECT_EQ(frame->outputDeviceList(), nullptr);
    const SynthParams& params = frame->parameters();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(params.osc[i], nullptr);
    EXPECT_EQ(params.envelope, nullptr);
    EXPECT_EQ(frame->signalObjects().osc(0), nullptr);
    EXPECT_EQ(frame->signalObjects().envelope(), nullptr);
    EXPECT_TRUE(frame->audioControl().audioError());
    EXPECT_EQ(sink.messages,
              (Messages{{FakeAudioBackend::textFor(paInternalError), "PortAudio Error"}}));

    destroyFrame();
    // A library that failed to initialise must not be terminated, so the call list still holds
    // only the first attempt. After a failed open or start, by contrast, terminate is still due.
    EXPECT_EQ(backend.calls, std::vector<std::string>{"initialise"});
    EXPECT_EQ(sink.messages.size(), 1u);
}

// Each label's line is 17 pixels high on GTK, but rows are 40 apart and sliders 26 high: only
// the 14 pixels down to the next row must be clear; the rest is room for descenders, which the
// next row's slider or the logo may share.
wxRect labelBand(const wxRect& label) {
    // For a label at y 126 and 17 high, the band covers 126 to 139, and the next row's slider at
    // 140 is clear of it. A label shorter than 14 pixels keeps its own height.
    return wxRect(label.x, label.y, label.width, std::min(label.height, 40 - 26));
}

TEST_F(FrameTest, EveryControlIsClearOfTheOthersAndAboveTheStatusBar) {
    frame = openMainWindow("Four sines and a dream", &backend, &sink);
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    // openbox here takes 2 by 25 pixels of the 600 by 450 frame for its decorations.
    const wxRect usable(0, 0, 598, 425 - frame->GetStatusBar()->GetSize().y);

    // A label, or a control whose top edge may share a label's descender room.
    enum class Kind { label, belowLabel, other };
    struct Control {
        wxString name;
        wxRect rect;
        Kind kind;
    };
    std::vector<Control> controls;
    for (std::size_t row = 0; row < 34; ++row) {
        const wxString label = frame->labelAt(row)->GetLabel();
        controls.push_back({label + " slider", frame->sliderAt(row)->GetRect(), Kind::belowLabel});
        controls.push_back({label, frame->labelAt(row)->GetRect(), Kind::label});
    }
    controls.push_back({"logo", frame->logoPicture()->GetRect(), Kind::belowLabel});
    controls.push_back({"Start Audio", frame->startAudioButton()->GetRect(), Kind::other});
    controls.push_back({"Stop Audio", frame->stopAudioButton()->GetRect(), Kind::other});
    controls.push_back({"device list", frame->outputDeviceList()->GetRect(), Kind::other});

    // Starting j after i compares each pair once and never a control with itself.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_TRUE(usable.Contains(controls[i].rect)) << controls[i].name;
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            wxRect a = controls[i].rect;
            wxRect b = controls[j].rect;
            // The label may come first or second in a pair, so both orders are handled, and at
            // most one branch applies. Against another label, a button or the device list the full
            // label rectangle counts, because there no descender room may be shared.
            if (controls[i].kind == Kind::label && controls[j].kind == Kind::belowLabel) {
                a = labelBand(a);
            }
            if (controls[j].kind == Kind::label && controls[i].kind == Kind::belowLabel) {
                b = labelBand(b);
            }
            // Rectangles that merely touch do not intersect, so a label directly under its slider
            // passes.
            EXPECT_FALSE(a.Intersects(b)) << controls[i].name << " overlaps " << controls[j].name;
        }
    }

    // The buttons' text fits with room for the frame GTK draws around it.
    for (wxButton* button : {frame->startAudioButton(), frame->stopAudioButton()}) {
        const wxSize text = button->GetTextExtent(button->GetLabel());
        // With a button of 90 by 27, the text may be at most 82 wide and 23 high.
        EXPECT_LE(text.x + 8, button->GetSize().x) << button->GetLabel();
        EXPECT_LE(text.y + 4, button->GetSize().y) << button->GetLabel();
    }
}

} // namespace
