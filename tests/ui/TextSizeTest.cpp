#include "tests/ui/FrameTest.h"
#include "tests/ui/UiWait.h"
#include "ui/WindowLayout.h"
#include "ui/startup/MainWindow.h"

#include <wx/statusbr.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// The window as it opens at the text size of the X display it runs on. CTest runs this at the
// default size and, each on an X server of its own, at 120, 144 and 192 dots per inch and with
// a 14 point font (at-text-size.sh), which sets SYNTH_TEST_LARGER_TEXT.
class TextSize : public FrameTest {
  protected:
    static bool largerText() { return std::getenv("SYNTH_TEST_LARGER_TEXT") != nullptr; }

    // Opens the window as the program does and waits until GTK has laid out the buttons.
    void open() {
        frame = openMainWindow("Four sines and a dream", &backend, &sink);
        ASSERT_TRUE(waitUntil([&] {
            return frame->IsShownOnScreen() && allocatedTextWidth(frame->stopAudioButton()) > 1;
        })) << "the window was never laid out";
        // Under Wayland the title bar comes out of the window's size only once it shows, and the
        // client area grows after that; the tests below tell if it never does.
        waitUntil([&] { return holds(frame->GetClientSize(), frame->neededClientSize()); });
        // A few more rounds for the allocations GTK makes after the first.
        for (int i = 0; i < 10; ++i) {
            wxYield();
        }
    }

    static bool holds(wxSize room, wxSize needed) {
        return room.x >= needed.x && room.y >= needed.y;
    }

    // Every control of the window, with its name.
    std::vector<std::pair<std::string, wxWindow*>> controls() const {
        std::vector<std::pair<std::string, wxWindow*>> all;
        for (std::size_t row = 0; row < 34; ++row) {
            const std::string text(frame->labelAt(row)->GetLabel().utf8_str());
            all.emplace_back(text + " slider", frame->sliderAt(row));
            all.emplace_back(text, frame->labelAt(row));
        }
        all.emplace_back("logo", frame->logoPicture());
        all.emplace_back("Start Audio", frame->startAudioButton());
        all.emplace_back("Stop Audio", frame->stopAudioButton());
        all.emplace_back("device list", frame->outputDeviceList());
        return all;
    }

    // Each control lies in the client area with the layout's margin to its right and below it.
    void expectEveryControlWithItsMargin(const char* when) const {
        const wxSize client = frame->GetClientSize();
        const int margin = frame->layoutScale().length(layout::edgeMargin);
        for (const auto& [name, control] : controls()) {
            const wxRect rect = control->GetRect();
            EXPECT_GE(rect.x, 0) << when << ": " << name;
            EXPECT_GE(rect.y, 0) << when << ": " << name;
            EXPECT_LE(rect.GetRight() + 1 + margin, client.x)
                << when << ": " << name << " at " << rect.x << "," << rect.y << " size "
                << rect.width << "x" << rect.height << ", client area " << client.x << "x"
                << client.y;
            EXPECT_LE(rect.GetBottom() + 1 + margin, client.y)
                << when << ": " << name << " at " << rect.x << "," << rect.y << " size "
                << rect.width << "x" << rect.height << ", client area " << client.x << "x"
                << client.y;
        }
    }

    // The room inside a button's drawn frame, and what its text needs there: the text's natural
    // size with a gap of 2 pixels on each side. (GTK centres the text and draws all of it even
    // where its padding would not leave room, so the frame is the limit the eye sees.)
    static wxSize roomInside(wxButton* button) {
        GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(button->GetHandle()));
        GtkBorder border{};
        gtk_style_context_get_border(style, gtk_style_context_get_state(style), &border);
        const wxSize size = button->GetSize();
        return {size.x - border.left - border.right, size.y - border.top - border.bottom};
    }
    static wxSize neededText(wxButton* button) {
        GtkWidget* text = gtk_bin_get_child(GTK_BIN(button->GetHandle()));
        int minimum = 0;
        int natural = 0;
        gtk_widget_get_preferred_width(text, &minimum, &natural);
        int height = 0;
        gtk_widget_get_preferred_height_for_width(text, natural, &minimum, &height);
        return {natural + 4, height + 4};
    }
    static int allocatedTextWidth(wxButton* button) {
        return gtk_widget_get_allocated_width(gtk_bin_get_child(GTK_BIN(button->GetHandle())));
    }
};

TEST_F(TextSize, TheLayoutScalesOnlyWhenTheTextIsLarger) {
    open();
    const double factor = frame->layoutScale().factor();
    if (largerText()) {
        // The text grows by the ratio of the dots per inch to 96, or of the font's size to the
        // default 10 points (at-text-size.sh gives it); the rendered text, rounded to whole
        // pixels and hinted, measures up to a few hundredths more.
        const char* expected = std::getenv("SYNTH_TEST_TEXT_FACTOR");
        ASSERT_NE(expected, nullptr) << "at-text-size.sh sets SYNTH_TEST_TEXT_FACTOR";
        const double textFactor = std::strtod(expected, nullptr);
        ASSERT_GT(textFactor, 1.0);
        EXPECT_NEAR(factor, textFactor, 0.05 * textFactor);
    } else {
        // At the default size every number of the layout holds as written (see the
        // construction tests for each control's place and size).
        EXPECT_EQ(factor, 1.0);
    }
    const LayoutScale& scale = frame->layoutScale();
    EXPECT_EQ(frame->GetSize(), wxSize(scale.length(600), scale.length(450)));
    EXPECT_EQ(frame->logoPicture()->GetPosition(), scale.point(450, 250));
    // The logo grows with the layout.
    EXPECT_EQ(frame->logoPicture()->GetSize(), wxSize(scale.length(130), scale.length(110)));
}

// No two controls overlap, every text fits its control and everything lies in the client area.
// A label's line includes room below the baseline for descenders; at the design size that room
// reaches 3 pixels into the empty top margin of the slider below (or the logo), so only the part
// of a label above its baseline must be clear of other controls, and whole labels of each other.
TEST_F(TextSize, EveryControlFitsItsTextAndIsClearOfTheOthers) {
    open();
    struct Control {
        std::string name;
        wxRect rect;
        bool label;
    };
    std::vector<Control> controls;
    for (std::size_t row = 0; row < 34; ++row) {
        wxStaticText* label = frame->labelAt(row);
        const std::string text(label->GetLabel().utf8_str());
        controls.push_back({text + " slider", frame->sliderAt(row)->GetRect(), false});
        controls.push_back({text, label->GetRect(), true});
        // The label shows its whole text.
        EXPECT_GE(label->GetSize().x, label->GetBestSize().x) << text;
        EXPECT_GE(label->GetSize().y, label->GetBestSize().y) << text;
    }
    controls.push_back({"logo", frame->logoPicture()->GetRect(), false});
    controls.push_back({"Start Audio", frame->startAudioButton()->GetRect(), false});
    controls.push_back({"Stop Audio", frame->stopAudioButton()->GetRect(), false});
    controls.push_back({"device list", frame->outputDeviceList()->GetRect(), false});

    for (wxButton* button : {frame->startAudioButton(), frame->stopAudioButton()}) {
        const wxSize room = roomInside(button);
        const wxSize needed = neededText(button);
        EXPECT_GE(room.x, needed.x) << button->GetLabel() << ": its text is cut";
        EXPECT_GE(room.y, needed.y) << button->GetLabel() << ": its text is cut";
    }

    // The client area is what the status bar leaves of the frame's inside.
    const wxRect client(wxPoint(0, 0), frame->GetClientSize());
    ASSERT_NE(frame->GetStatusBar(), nullptr);
    for (const Control& control : controls) {
        EXPECT_TRUE(client.Contains(control.rect))
            << control.name << " at " << control.rect.x << "," << control.rect.y << " size "
            << control.rect.width << "x" << control.rect.height << " outside " << client.width
            << "x" << client.height;
    }

    auto body = [this](const Control& control) {
        if (!control.label) return control.rect;
        int width = 0;
        int height = 0;
        int descent = 0;
        frame->GetTextExtent(control.name, &width, &height, &descent);
        wxRect above = control.rect;
        above.height -= descent;
        return above;
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const bool bothLabels = controls[i].label && controls[j].label;
            const wxRect a = bothLabels ? controls[i].rect : body(controls[i]);
            const wxRect b = bothLabels ? controls[j].rect : body(controls[j]);
            EXPECT_FALSE(a.Intersects(b)) << controls[i].name << " overlaps " << controls[j].name;
        }
    }
}

// On every window system the client area holds every control with the layout's margin. Under
// X11 the window manager's title bar lies outside the 600 by 450 the program asks for; under
// Wayland GTK draws the title bar and shadow inside it, and 600 by 450 would cut off the right
// column and the buttons. The end-to-end run under weston runs this at output scales 1 and 2.
TEST_F(TextSize, TheClientAreaHoldsEveryControlOnEveryWindowSystem) {
    open();
    expectEveryControlWithItsMargin("as opened");
    RecordProperty("clientArea", std::to_string(frame->GetClientSize().x) + "x" +
                                     std::to_string(frame->GetClientSize().y));
    RecordProperty("layoutFactor", std::to_string(frame->layoutScale().factor()));
    RecordProperty("statusBarHeight", frame->GetStatusBar()->GetSize().y);
}

// A window made smaller, as a user drags its edge, stops where the controls still fit: the
// window's minimum size is the controls' room plus what the title bar and status bar take.
TEST_F(TextSize, AWindowMadeSmallerStillShowsEveryControl) {
    open();
    const wxSize opened = frame->GetClientSize();
    frame->SetClientSize(opened.x / 2, opened.y / 2);
    // The smaller size is refused: wait for the window system to settle on the one it grants.
    waitUntil([&] { return frame->GetClientSize() != wxSize(opened.x / 2, opened.y / 2); });
    for (int i = 0; i < 10; ++i) {
        wxYield();
    }
    expectEveryControlWithItsMargin("made smaller");
    EXPECT_TRUE(holds(frame->GetClientSize(), frame->neededClientSize()));
}

} // namespace
