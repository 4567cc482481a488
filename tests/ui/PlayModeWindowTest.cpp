// How the window plays, as a user meets it: the drone at start, the first note-on switches to
// notes and the status bar says so, and the background and slider menus go back to the drone
// and to notes again; the window's stream plays what the mode says.
#include "audio/CallbackState.h"
#include "audio/RenderAudio.h"
#include "tests/ui/FrameTest.h"
#include "tests/ui/UiWait.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/statusbr.h>

#include <string>
#include <vector>

namespace {

class PlayModeWindowTest : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        makeFrame();
        frame->CreateStatusBar(1);
        frame->SetStatusText("title", 0);
    }
    PlayModeControl& modes() { return *frame->playModeControl(); }
    wxString status() const { return frame->GetStatusBar()->GetStatusText(0); }
    // What the MIDI input does with a note-on: switches, queues it, and tells the window.
    void noteOnFromMidi() {
        const bool began = frame->notes().playMode().noteOn();
        const std::uint8_t bytes[] = {0x90, 69, 127};
        frame->notes().pushUntimed(bytes, 3);
        if (began) modes().notesBegan();
    }

    struct Item {
        std::string label;
        bool checked;
    };
    // Opens the menu of `owner` (the frame's background or a slider) as a right-click does,
    // lists its radio items with their state, and chooses the one labelled `choice`.
    std::vector<Item> chooseInMenu(wxWindow* owner, const std::string& choice) {
        std::vector<Item> items;
        bool chosen = false;
        wxTheApp->CallAfter([&] {
            GList* windows = gtk_window_list_toplevels();
            for (GList* window = windows; window != nullptr; window = window->next) {
                GtkWidget* child = gtk_bin_get_child(GTK_BIN(window->data));
                if (child == nullptr || !GTK_IS_MENU(child) || !gtk_widget_get_visible(child))
                    continue;
                GtkWidget* wanted = nullptr;
                GList* entries = gtk_container_get_children(GTK_CONTAINER(child));
                for (GList* entry = entries; entry != nullptr; entry = entry->next) {
                    if (!GTK_IS_RADIO_MENU_ITEM(entry->data)) continue;
                    const std::string label =
                        gtk_menu_item_get_label(GTK_MENU_ITEM(entry->data));
                    items.push_back({label, gtk_check_menu_item_get_active(
                                                GTK_CHECK_MENU_ITEM(entry->data)) != 0});
                    if (label == choice) wanted = GTK_WIDGET(entry->data);
                }
                g_list_free(entries);
                if (wanted != nullptr) {
                    gtk_menu_shell_activate_item(GTK_MENU_SHELL(child), wanted, TRUE);
                    chosen = true;
                } else {
                    gtk_menu_shell_cancel(GTK_MENU_SHELL(child));
                }
            }
            g_list_free(windows);
        });
        wxContextMenuEvent open(wxEVT_CONTEXT_MENU, owner->GetId());
        open.SetEventObject(owner);
        owner->HandleWindowEvent(open);
        // The choice reaches the frame once the menu's loop has ended.
        waitUntil([&] { return chosen; });
        wxYield();
        return items;
    }
};

} // namespace

// The first note-on switches the window to notes, and the status bar says so; later ones
// switch nothing. Guards against a window that plays notes without a word, or keeps the drone.
TEST_F(PlayModeWindowTest, TheFirstNoteOnSwitchesToNotesAndTheStatusBarSaysSo) {
    EXPECT_EQ(modes().mode(), PlayMode::drone);
    EXPECT_EQ(status(), "title");
    noteOnFromMidi();
    EXPECT_EQ(modes().mode(), PlayMode::notes);
    EXPECT_TRUE(waitUntil([&] { return status() == PlayModeControl::notesStatusText; }))
        << status();
}

// In the background menu and in a slider's: the mode in force checked, "Play the drone" takes
// the window back to the drone (and a note-on then switches nothing), "Play notes from MIDI"
// back to notes; the status bar says each. Guards against a mode that cannot be left once a
// note came, and against a choice that the next note undoes.
TEST_F(PlayModeWindowTest, BothMenusGoBackToTheDroneAndToNotes) {
    const std::string drone = PlayModeControl::droneItemText;
    const std::string notes = PlayModeControl::notesItemText;
    for (wxWindow* owner : {static_cast<wxWindow*>(frame), static_cast<wxWindow*>(frame->sliderAt(7))}) {
        const std::string where = owner == frame ? "background menu" : "slider menu";
        frame->notes().playMode().choose(PlayMode::notes);
        std::vector<Item> items = chooseInMenu(owner, drone);
        ASSERT_EQ(items.size(), 2u) << where;
        EXPECT_EQ(items[0].label, drone) << where;
        EXPECT_FALSE(items[0].checked) << where;
        EXPECT_EQ(items[1].label, notes) << where;
        EXPECT_TRUE(items[1].checked) << where;
        EXPECT_EQ(modes().mode(), PlayMode::drone) << where;
        EXPECT_EQ(status(), PlayModeControl::droneStatusText) << where;
        noteOnFromMidi();
        EXPECT_EQ(modes().mode(), PlayMode::drone) << where << ": a note undid the choice";

        items = chooseInMenu(owner, notes);
        ASSERT_EQ(items.size(), 2u) << where;
        EXPECT_TRUE(items[0].checked) << where;
        EXPECT_FALSE(items[1].checked) << where;
        EXPECT_EQ(modes().mode(), PlayMode::notes) << where;
        EXPECT_EQ(status(), PlayModeControl::notesStatusText) << where;
    }
}

// The window's stream plays what the mode says: the drone until a note-on, then the note from
// the next call, silence before it; the drone again once chosen. Guards against a window that
// starts its stream without the notes, or plays them over the drone.
TEST_F(PlayModeWindowTest, TheStreamPlaysTheDroneThenTheNotes) {
    frame->setParameterValue(0, 1.0f); // Osc1 Amp: the start-up sound is silent
    frame->outputDeviceList()->SetSelection(1);
    wxCommandEvent start(wxEVT_BUTTON, frame->startAudioButton()->GetId());
    start.SetEventObject(frame->startAudioButton());
    frame->startAudioButton()->GetEventHandler()->ProcessEvent(start);
    ASSERT_EQ(backend.opens.size(), 1u);
    const auto& open = backend.opens[0];
    std::vector<float> out(2 * 256);
    const auto play = [&] {
        open.callback(nullptr, out.data(), 256, nullptr, 0, open.userData);
        std::size_t firstSound = out.size();
        for (std::size_t i = 0; i < out.size() && firstSound == out.size(); ++i)
            if (out[i] != 0.0f) firstSound = i;
        return firstSound;
    };
    EXPECT_LT(play(), 8u) << "the drone sounds at once";
    noteOnFromMidi();
    // A note starts at phase 0: its first frame is silent, its second is not.
    EXPECT_EQ(play(), 2u) << "the note from the call's start";
    frame->notes().playMode().choose(PlayMode::drone);
    EXPECT_LT(play(), 8u);
}
