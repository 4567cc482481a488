#include "tests/ui/FrameTest.h"
#include "ui/startup/MainWindow.h"
#include "ui/startup/TitlePick.h"
#include "ui/startup/TitleRandom.h"
#include "ui/startup/Titles.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/statusbr.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// Sends what this process writes on standard error, libraries included, to a file while it
// lives; text() ends that and gives what was written.
class StandardErrorCapture {
  public:
    StandardErrorCapture() {
        std::fflush(stderr);
        ::dup2(::fileno(file), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }
    std::string text() {
        restore();
        std::ifstream written("/proc/self/fd/" + std::to_string(::fileno(file)));
        return {std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
    }

  private:
    void restore() {
        if (saved < 0) return;
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }
    std::FILE* file = std::tmpfile();
    int saved = ::dup(STDERR_FILENO);
};

// Hands out the given draws in order and counts how many were taken.
class ScriptedDraws {
  public:
    explicit ScriptedDraws(std::vector<int> draws) : draws(std::move(draws)) {}
    int operator()() {
        if (taken >= draws.size()) {
            ADD_FAILURE() << "more draws than scripted";
            return 0;
        }
        return draws[taken++];
    }
    std::size_t taken = 0;

  private:
    std::vector<int> draws;
};

struct PickCase {
    const char* name;
    std::vector<int> draws;
    std::size_t drawsTaken;
    int index;
};

TEST(TitlePick, FollowsTheTwoDrawLoopAndTheIndexRule) {
    const PickCase cases[] = {
        // A first bound of 0 ends the loop at once: the fraction stays 0.
        {"first bound 0", {0}, 1, 0},
        // 32767 gives the fraction exactly 1 and the last entry.
        {"last value 32767", {5, 32767, 0}, 3, 141},
        {"last value 32766", {5, 32766, 1}, 3, 140},
        // Each turn draws a fresh bound; only the last completed turn's value counts.
        {"two turns", {3, 32767, 3, 16384, 2}, 5, 70},
        {"bound reached by the counter", {2, 100, 1}, 3, 0},
        {"three turns", {9, 1000, 9, 2000, 9, 30000, 3}, 7, 129},
    };
    for (const PickCase& c : cases) {
        ScriptedDraws draws(c.draws);
        const float fraction = titleFraction(std::ref(draws));
        EXPECT_EQ(draws.taken, c.drawsTaken) << c.name;
        EXPECT_EQ(titleIndex(142, fraction), c.index) << c.name;
    }
    EXPECT_EQ(titleFraction([] { return 0; }), 0.0f);
    ScriptedDraws top({1, 32767, 0});
    EXPECT_EQ(titleFraction(std::ref(top)), 1.0f);
}

TEST(TitleRandom, DrawsSpanZeroTo32767AndRepeatForASeed) {
    TitleRandom random(20240615u);
    TitleRandom same(20240615u);
    TitleRandom other(20240616u);
    int lowest = TitleRandom::maximum;
    int highest = 0;
    bool differs = false;
    for (int i = 0; i < 200000; ++i) {
        const int draw = random.draw();
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 32767);
        lowest = std::min(lowest, draw);
        highest = std::max(highest, draw);
        ASSERT_EQ(same.draw(), draw);
        differs = differs || other.draw() != draw;
    }
    EXPECT_LE(lowest, 5);
    EXPECT_GE(highest, 32762);
    EXPECT_TRUE(differs);
}

TEST(Titles, Are142DistinctSingleLinesOfAtMost49Characters) {
    ASSERT_EQ(statusTitles.size(), 142u);
    std::set<std::string_view> distinct;
    for (std::string_view title : statusTitles) {
        EXPECT_FALSE(title.empty());
        EXPECT_LE(title.size(), 49u) << title;
        EXPECT_TRUE(std::all_of(title.begin(), title.end(), [](char c) {
            return c >= ' ' && c <= '~';
        })) << title;
        distinct.insert(title);
    }
    EXPECT_EQ(distinct.size(), 142u);
}

TEST_F(FrameTest, MainWindowHasItsTitleAOneFieldStatusBarWithAGripAndIsCentred) {
    frame = openMainWindow("Sine of the times", &backend, &sink);

    EXPECT_EQ(frame->GetTitle(), "Brenlow's Realtime Synth");
    EXPECT_TRUE(frame->IsShown());
    wxStatusBar* status = frame->GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetFieldsCount(), 1);
    EXPECT_TRUE(status->HasFlag(wxSTB_SIZEGRIP));
    EXPECT_EQ(status->GetId(), 0);
    EXPECT_EQ(status->GetName(), "status_line");
    EXPECT_EQ(status->GetStatusText(0), "Sine of the times");

    EXPECT_EQ(frame->GetSize(), wxSize(600, 450));
    const wxRect screen = wxDisplay(frame).GetClientArea();
    EXPECT_EQ(frame->GetPosition(),
              wxPoint(screen.x + (screen.width - 600) / 2, screen.y + (screen.height - 450) / 2));
    EXPECT_NE(frame->GetPosition(), wxPoint(100, 100));
}

// Guards against a quiet launch without devices printing "*** BUG ***" on standard error: the
// window manager may leave the shown window a few pixels wide while the no-device text arrives,
// and a status bar asking GTK to redraw its field at a negative size makes pixman complain. The
// text is kept for when the bar has its size.
TEST_F(FrameTest, TheNoDeviceTextArrivingBeforeTheWindowHasItsSizePrintsNothing) {
    backend.devices.clear();
    frame = openMainWindow("Sine of the times", &backend, &sink);
    wxStatusBar* status = frame->GetStatusBar();
    // As the window manager's first size leaves it: room for no field.
    status->SetSize(2, 1);
    StandardErrorCapture standardError;
    wxTheApp->ProcessPendingEvents();
    EXPECT_EQ(standardError.text(), "");
    EXPECT_EQ(status->GetStatusText(0), SynthFrame::noDeviceText);
}

TEST_F(FrameTest, WithoutTheAudioLibraryTheMainWindowStillShowsItsStatus) {
    backend.fail("initialise", paInternalError);
    frame = openMainWindow("Thanks for listening", &backend, &sink);

    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Thanks for listening");
    // The status bar is the only child.
    EXPECT_EQ(frame->GetChildren().GetCount(), 1u);
}

} // namespace
