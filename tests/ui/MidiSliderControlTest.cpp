// MIDI control in the window: control changes handed over from the MIDI thread move the
// sliders and store their values exactly as a hand on the slider does; learning, forgetting and
// the saved map.
#include "midi/MidiMapText.h"
#include "tests/ui/ExpectedSliders.h"
#include "tests/ui/FrameTest.h"
#include "tests/ui/UiWait.h"
#include "ui/slider/SliderValueText.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/statusbr.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>
#include <vector>
#include <sstream>

namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class MidiFrameTest : public FrameTest {
  protected:
    SynthFrame* makeMidiFrame() {
        makeFrame();
        frame->CreateStatusBar(1);
        frame->SetStatusText("title", 0);
        return frame;
    }
    MidiSliderControl& midi() { return *frame->midiControl(); }
    std::filesystem::path mapPath() const { return configHome() / "brenlow-synth" / "midi-map"; }
    // Sends a control change as the MIDI thread does and lets the window's timer do its work.
    void send(int channel, int controller, int value) {
        midi().handoff().receive({static_cast<std::uint8_t>(channel),
                                  static_cast<std::uint8_t>(controller),
                                  static_cast<std::uint8_t>(value)});
    }
    float field(std::size_t row) const { return parameterField(frame->parameters(), row).load(); }
};

} // namespace

// Every slider on its default control: the slider's position is round(v x 100 / 127) and its
// field holds position x the slider's scale, the handler's product (a voice frequency slider at
// 50 stores 500, not the 50000 of start-up). Values 0 and 127 reach the ends.
TEST_F(MidiFrameTest, DefaultControlsMoveEverySliderThroughItsHandler) {
    makeMidiFrame();
    const int values[] = {127, 0, 64, 1, 100};
    for (int value : values) {
        for (std::size_t row = 0; row < parameterCount; ++row) {
            send(static_cast<int>(row % 16), MidiControlMap::defaultBinding(row).controller, value);
        }
        midi().deliverPending();
        // Written out here rather than taken from the program's own rule and table.
        const int position = static_cast<int>(std::lround(value * 100.0 / 127.0));
        for (std::size_t row = 0; row < parameterCount; ++row) {
            EXPECT_EQ(frame->sliderAt(row)->GetValue(), position) << row << " at " << value;
            EXPECT_EQ(field(row), static_cast<float>(position) * expectedSliders[row].scale)
                << expectedSliders[row].label << " at " << value;
        }
    }
}

// A MIDI move shows in the slider's tooltip at once, also in one already showing, which the
// pointer resting on the slider keeps open. Guards against the tooltip keeping the value from
// before the move until the pointer left the slider and came back.
TEST_F(MidiFrameTest, AMidiMovePutsTheNewValueInTheTooltip) {
    makeMidiFrame();
    for (const int value : {127, 0, 64}) {
        send(0, 14, value);
        send(0, 18, value);
        midi().deliverPending();
        for (const std::size_t row : {std::size_t{0}, std::size_t{4}}) {
            EXPECT_EQ(frame->sliderAt(row)->GetToolTipText(),
                      wxString::FromUTF8(sliderValueText(row, field(row))))
                << parameterTable[row].name << " at " << value;
        }
    }
}

// The slider's tooltip is gone while its menu is open, so that it cannot cover "Learn MIDI
// control", and back with the slider's value once the menu closes.
TEST_F(MidiFrameTest, TheTooltipLeavesWhileTheSlidersMenuIsOpen) {
    makeMidiFrame();
    wxSlider* slider = frame->sliderAt(1);
    const wxString value = slider->GetToolTipText();
    ASSERT_FALSE(value.empty());
    bool menuSeen = false;
    wxString tooltipWithMenu = "(not looked at)";
    // Runs in the menu's own loop: looks, then closes the menu as Escape would.
    wxTheApp->CallAfter([&] {
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item != nullptr; item = item->next) {
            GtkWidget* child = gtk_bin_get_child(GTK_BIN(item->data));
            if (child == nullptr || !GTK_IS_MENU(child) || !gtk_widget_get_visible(child)) continue;
            menuSeen = true;
            tooltipWithMenu = slider->GetToolTipText();
            gtk_menu_shell_cancel(GTK_MENU_SHELL(child));
        }
        g_list_free(windows);
    });
    wxContextMenuEvent open(wxEVT_CONTEXT_MENU, slider->GetId());
    open.SetEventObject(slider);
    slider->HandleWindowEvent(open);
    ASSERT_TRUE(menuSeen) << "the menu did not open";
    EXPECT_EQ(tooltipWithMenu, "");
    EXPECT_EQ(slider->GetToolTipText(), value);
}

// Many messages for one slider between two visits of the timer: one move, to the last value.
TEST_F(MidiFrameTest, FloodBetweenTwoTicksEndsAtTheLastValue) {
    makeMidiFrame();
    for (int i = 0; i < 10000; ++i)
        send(i % 16, 14, i % 128);
    send(0, 14, 38);
    midi().deliverPending();
    EXPECT_EQ(frame->sliderAt(0)->GetValue(), 30);
    EXPECT_EQ(field(0), 30 * 0.01f);
}

// Learning: the next control that moves is bound to the slider on its channel, taken from the
// slider that had it, saved, and moves the slider; the status bar says what to do meanwhile.
TEST_F(MidiFrameTest, LearnBindsTheNextControlOnItsChannelAndSavesIt) {
    makeMidiFrame();
    const std::size_t freq1 = 4;
    midi().learn(freq1);
    EXPECT_EQ(midi().learning(), freq1);
    EXPECT_NE(frame->GetStatusBar()->GetStatusText(0).Find("Osc1 Freq"), wxNOT_FOUND);
    EXPECT_EQ(midi().bindingLine(freq1), "MIDI: move a control to bind it (Escape cancels)");

    send(3, 14, 127);
    // Before the window's next turn: the old owner, Osc1 Amp, must not move any more.
    send(0, 14, 90);
    midi().deliverPending();
    EXPECT_EQ(midi().learning(), std::nullopt);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "title");
    EXPECT_EQ(frame->sliderAt(freq1)->GetValue(), 100);
    EXPECT_EQ(field(freq1), 1000.0f);
    EXPECT_EQ(frame->sliderAt(0)->GetValue(), 0) << "Osc1 Amp lost CC 14 and did not move";
    EXPECT_EQ(midi().bindingLine(freq1), "MIDI: CC 14, channel 4");
    EXPECT_EQ(midi().bindingLine(0), "MIDI: no control");

    send(3, 14, 0);
    send(0, 14, 127); // another channel: nobody's now
    midi().deliverPending();
    EXPECT_EQ(frame->sliderAt(freq1)->GetValue(), 0);
    EXPECT_EQ(frame->sliderAt(0)->GetValue(), 0);
    EXPECT_EQ(field(0), 0.0f);

    EXPECT_EQ(contents(mapPath()), midiMapText(midi().map()));
    EXPECT_NE(contents(mapPath()).find("\noscFreq1 cc 14 channel 4\n"), std::string::npos);
    EXPECT_NE(contents(mapPath()).find("\noscAmp1 none\n"), std::string::npos);

    // The next window reads it back.
    destroyFrame();
    makeMidiFrame();
    EXPECT_EQ(midi().bindingLine(freq1), "MIDI: CC 14, channel 4");
    send(3, 14, 127);
    midi().deliverPending();
    EXPECT_EQ(frame->sliderAt(freq1)->GetValue(), 100);
    EXPECT_TRUE(sink.messages.empty());
}

// Choosing Learn again or pressing Escape cancels: the next control moves its own slider, and
// nothing is bound or written.
TEST_F(MidiFrameTest, LearnIsCancelledByChoosingItAgainOrByEscape) {
    makeMidiFrame();
    midi().learn(2);
    midi().learn(2);
    EXPECT_EQ(midi().learning(), std::nullopt);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "title");

    midi().learn(2);
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(frame);
    frame->ProcessWindowEvent(escape);
    EXPECT_EQ(midi().learning(), std::nullopt);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "title");

    // Other keys pass on while learning.
    midi().learn(2);
    wxKeyEvent other(wxEVT_CHAR_HOOK);
    other.m_keyCode = 'A';
    other.SetEventObject(frame);
    frame->ProcessWindowEvent(other);
    EXPECT_EQ(midi().learning(), 2u);
    midi().cancelLearn();

    send(0, 14, 127);
    midi().deliverPending();
    EXPECT_EQ(frame->sliderAt(0)->GetValue(), 100);
    EXPECT_EQ(frame->sliderAt(2)->GetValue(), 0);
    EXPECT_TRUE(midi().map() == MidiControlMap::defaults());
    EXPECT_FALSE(std::filesystem::exists(mapPath()));
}

TEST_F(MidiFrameTest, ForgetUnbindsAndSaves) {
    makeMidiFrame();
    midi().forget(0);
    send(0, 14, 127);
    midi().deliverPending();
    EXPECT_EQ(frame->sliderAt(0)->GetValue(), 0);
    EXPECT_EQ(midi().bindingLine(0), "MIDI: no control");
    EXPECT_NE(contents(mapPath()).find("\noscAmp1 none\n"), std::string::npos);
}

// A map with bad lines: the good ones apply, one box lists FILE:LINE of each bad one after the
// window is up, and the first save keeps the file aside.
TEST_F(MidiFrameTest, BadMapLinesAreToldOnceAndTheFileIsKeptAside) {
    std::filesystem::create_directories(mapPath().parent_path());
    std::ofstream(mapPath()) << "oscAmp2 cc 70\nwhat is this\noscAmp3 cc 999\n";
    makeMidiFrame();
    EXPECT_TRUE(sink.messages.empty()) << "not before the event loop runs";
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].second, "MIDI map");
    const std::string& text = sink.messages[0].first;
    EXPECT_NE(text.find(mapPath().string() + ":2: "), std::string::npos) << text;
    EXPECT_NE(text.find(mapPath().string() + ":3: "), std::string::npos) << text;
    EXPECT_EQ(text.find(":1: "), std::string::npos) << text;

    send(5, 70, 127);
    midi().deliverPending();
    EXPECT_EQ(frame->sliderAt(1)->GetValue(), 100);

    midi().forget(3);
    EXPECT_EQ(contents(mapPath().string() + ".bad"),
              "oscAmp2 cc 70\nwhat is this\noscAmp3 cc 999\n");
    EXPECT_EQ(sink.messages.size(), 1u);
}

// A map of 20000 bad lines froze the start-up in a box many screens tall: the box quotes a few
// and counts the rest.
TEST_F(MidiFrameTest, ManyBadMapLinesAreQuotedAFewAndCounted) {
    std::filesystem::create_directories(mapPath().parent_path());
    {
        std::ofstream map(mapPath());
        for (int i = 0; i < 20000; ++i)
            map << "bad line " << i << "\n";
    }
    makeMidiFrame();
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessPendingEvents();
    ASSERT_EQ(sink.messages.size(), 1u);
    const std::string& text = sink.messages[0].first;
    EXPECT_NE(text.find(mapPath().string() + ":5: "), std::string::npos) << text;
    EXPECT_EQ(text.find(mapPath().string() + ":6: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nand 19995 more\n"), std::string::npos) << text;
    EXPECT_LT(text.size(), 2000u);
}

// The fault guarded against: a map that could not be read at all was told as lines "not
// understood" with "the rest applies", and promised a ".bad" copy of a file that was not there.
// The box names the file and what failed, and promises a copy only of a regular file.
TEST_F(MidiFrameTest, UnreadableMapSaysWhatFailedAndPromisesOnlyARealCopy) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path& config)> make;
        const char* failure;
        bool kept;
    };
    std::vector<Case> cases = {
        {"a file where the folder should be",
         [](const std::filesystem::path& config) {
             std::ofstream(config / "brenlow-synth") << "not a folder\n";
         },
         "Not a directory", false},
        {"a folder where the map should be",
         [](const std::filesystem::path& config) {
             std::filesystem::create_directories(config / "brenlow-synth" / "midi-map");
         },
         "not a regular file", false},
    };
    // Permissions mean nothing to root.
    if (geteuid() != 0) {
        cases.push_back({"a map without read permission",
                         [](const std::filesystem::path& config) {
                             std::filesystem::create_directories(config / "brenlow-synth");
                             const auto map = config / "brenlow-synth" / "midi-map";
                             std::ofstream(map) << "oscAmp1 cc 20\n";
                             std::filesystem::permissions(map, std::filesystem::perms::owner_write);
                         },
                         "Permission denied", true});
    }
    for (const Case& c : cases) {
        std::filesystem::remove_all(configHome());
        std::filesystem::create_directories(configHome());
        c.make(configHome());
        sink.messages.clear();
        makeMidiFrame();
        for (int i = 0; i < 5; ++i)
            wxTheApp->ProcessPendingEvents();
        ASSERT_EQ(sink.messages.size(), 1u) << c.what;
        const std::string& text = sink.messages[0].first;
        EXPECT_NE(text.find("could not be read"), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(mapPath().string() + ": cannot read: " + c.failure), std::string::npos)
            << c.what << ": " << text;
        EXPECT_EQ(text.find("not understood"), std::string::npos) << c.what << ": " << text;
        EXPECT_EQ(text.find("the rest applies"), std::string::npos) << c.what << ": " << text;
        EXPECT_EQ(text.find(".bad") != std::string::npos, c.kept) << c.what << ": " << text;
        destroyFrame();
    }
    std::filesystem::remove_all(configHome());
}

// A map that cannot be saved: told once, and the change still holds for this run.
TEST_F(MidiFrameTest, UnsavableMapIsToldOnceAndTheChangeHolds) {
    std::filesystem::create_directories(configHome());
    std::ofstream(configHome() / "brenlow-synth") << "a file where the folder should be\n";
    makeMidiFrame();
    midi().forget(0);
    midi().forget(1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].second, "MIDI map");
    EXPECT_NE(sink.messages[0].first.find("could not be saved"), std::string::npos);
    send(0, 14, 127);
    midi().deliverPending();
    EXPECT_EQ(frame->sliderAt(0)->GetValue(), 0);
}

// Delivery is driven by the MIDI side's wake-up, from any thread: the GUI moves the sliders at
// its next turn, with no timer of its own.
TEST_F(MidiFrameTest, AWakeUpFromAnotherThreadMovesTheSlidersAtTheNextTurn) {
    makeMidiFrame();
    std::thread midiThread([this] {
        if (midi().handoff().receive({0, 14, 127})) midi().wake();
    });
    midiThread.join();
    EXPECT_EQ(frame->sliderAt(0)->GetValue(), 0) << "not before the GUI's turn";
    EXPECT_TRUE(waitUntil([this] { return frame->sliderAt(0)->GetValue() == 100; }));
    EXPECT_EQ(field(0), 1.0f);
}

// The fault guarded against: a JACK server that stopped ended MIDI without a word, the menus
// still showing the binding as live. The status bar says it stopped and then that a server is
// joined again; the menus say it meanwhile. Joining the server of start-up says nothing.
TEST_F(MidiFrameTest, AJackServerThatStopsAndComesBackIsTold) {
    makeMidiFrame();
    using State = MidiInput::JackState;
    midi().showJackState(State::Connected);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "title");
    EXPECT_EQ(midi().bindingLine(0), "MIDI: CC 14, every channel");

    midi().showJackState(State::ServerStopped);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), MidiSliderControl::jackStoppedText);
    EXPECT_EQ(midi().bindingLine(0),
              "MIDI: CC 14, every channel (the JACK server has stopped; waiting for one)");

    // Learning meanwhile: its words stay until it ends, then the news shows.
    midi().learn(1);
    midi().showJackState(State::Joined);
    EXPECT_NE(frame->GetStatusBar()->GetStatusText(0).Find("Osc2 Amp"), wxNOT_FOUND);
    midi().cancelLearn();
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), MidiSliderControl::jackJoinedText);
    EXPECT_EQ(midi().bindingLine(0), "MIDI: CC 14, every channel");
}

// Test frames (services passed in) never open the machine's MIDI inputs.
TEST_F(MidiFrameTest, FramesOnTestServicesOpenNoInput) {
    makeMidiFrame();
    for (int i = 0; i < 5; ++i)
        wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(midi().input(), nullptr);
}
