// Open and save in the window: a load sets the named values exactly, moves the sliders to their
// nearest positions and changes a playing sound at once; a save writes the block so that
// synth-render plays what the window plays; a bad file changes nothing and says why.

#include "audio/RenderAudio.h"
#include "tests/ui/ExpectedSliders.h"
#include "tests/ui/FrameTest.h"
#include "ui/LaunchFolder.h"
#include "ui/SaveInPlace.h"
#include "ui/SoundFileActions.h"
#include "ui/startup/LaunchOptions.h"

#include <wx/accel.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>
#include <utility>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::array<float, 34> fieldValues(const SynthFrame& frame) {
    std::array<float, 34> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = parameterField(frame.parameters(), i).load();
    return values;
}

std::array<int, 34> sliderPositions(const SynthFrame& frame) {
    std::array<int, 34> positions{};
    for (std::size_t i = 0; i < positions.size(); ++i)
        positions[i] = frame.sliderAt(i)->GetValue();
    return positions;
}

// Moves the slider of row `row` to position as a user's thumb drag ends.
void moveSlider(SynthFrame& frame, std::size_t row, int position) {
    wxSlider* slider = frame.sliderAt(row);
    slider->SetValue(position);
    wxScrollEvent event(wxEVT_SCROLL_THUMBRELEASE, slider->GetId(), position, wxHORIZONTAL);
    event.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(event);
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// NAME -> VALUE text of every setting line of a saved file.
std::map<std::string, std::string> savedValues(const fs::path& path) {
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t equals = line.find('=');
        values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

std::string shortest(float value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, end);
}

#ifdef SYNTH_RENDER_PATH
// The raw frames synth-render makes of a settings file: three seconds. Raw, as a WAV file's
// header carries the time it was written.
std::string rendered(const fs::path& settings, const fs::path& raw) {
    const std::string command = std::string("'") + SYNTH_RENDER_PATH +
                                "' -n 132300 -o - --settings '" + settings.string() + "' > '" +
                                raw.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return contentOf(raw);
}
#endif

std::vector<float> callback(SynthFrame& frame, std::size_t frames) {
    std::vector<float> out(2 * frames);
    renderAudio(nullptr, out.data(), frames, nullptr, 0,
                const_cast<SynthParams*>(&frame.parameters()));
    return out;
}

bool silent(const std::vector<float>& samples) {
    for (float sample : samples) {
        if (sample != 0.0f) return false;
    }
    return true;
}

const fs::path examples = fs::path(SYNTH_SOURCE_DIR) / "examples";

} // namespace

// Each example, loaded into a fresh window and saved again, renders bit for bit as the example:
// the saved file holds all 34 values, the unnamed ones at the window's start-up values.
TEST_F(FrameTest, EveryExampleLoadedAndSavedRendersAsTheExample) {
#ifndef SYNTH_RENDER_PATH
    GTEST_SKIP() << "synth-render is not built";
#else
    std::size_t checked = 0;
    for (const auto& entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".synth") continue;
        makeFrame();
        ASSERT_TRUE(frame->soundFiles()->load(entry.path().string())) << entry.path();
        const fs::path saved = fs::current_path() / entry.path().filename();
        ASSERT_TRUE(frame->soundFiles()->saveTo(saved.string()));
        EXPECT_EQ(savedValues(saved).size(), 34u);
        const std::string original = rendered(entry.path(), "original.raw");
        ASSERT_EQ(original.size(), 132300u * 8) << entry.path();
        EXPECT_TRUE(original == rendered(saved, "saved.raw")) << entry.path();
        destroyFrame();
        ++checked;
    }
    EXPECT_EQ(checked, 3u);
    EXPECT_TRUE(sink.messages.empty());
#endif
}

// fmOscFreq1=252 is beyond every position of its slider (0 to 10 Hz) and still plays at 252:
// the block holds it exactly and the slider stands at its end; values between positions stand
// at the nearest one; unnamed settings keep their values and positions; a slider moved
// afterwards sets its value as always.
TEST_F(FrameTest, LoadSetsTheNamedValuesExactlyAndTheSlidersToTheirNearestPositions) {
    makeFrame();
    moveSlider(*frame, 20, 30); // AM Osc1 Amp, not in the bell
    std::array<float, 34> values = fieldValues(*frame);
    std::array<int, 34> positions = sliderPositions(*frame);

    ASSERT_TRUE(frame->soundFiles()->load((examples / "fm-bell.synth").string()));
    const std::map<std::string, std::pair<float, int>> named = {
        {"oscAmp1", {0.4f, 40}},       {"oscFreq1", {180.0f, 18}},    {"oscAmp2", {0.2f, 20}},
        {"oscFreq2", {497.0f, 50}},    {"oscAmp3", {0.1f, 10}},       {"oscFreq3", {0.0f, 0}},
        {"oscAmp4", {0.08f, 8}},       {"oscFreq4", {972.0f, 97}},    {"fmOscAmp1", {1.0f, 100}},
        {"fmOscFreq1", {252.0f, 100}}, {"oscFmDepth1", {0.3f, 30}},   {"oscFmDepth2", {0.2f, 20}},
        {"envTime1", {0.002f, 0}},     {"envTime2", {0.0f, 0}},       {"envTime34", {0.0f, 0}},
        {"envMidLevel", {1.0f, 100}},  {"envTime5", {0.0f, 0}},       {"envTime6", {1.0f, 100}},
        {"oscEnvDepth1", {1.0f, 100}}, {"oscEnvDepth2", {1.0f, 100}}, {"oscEnvDepth3", {1.0f, 100}},
        {"oscEnvDepth4", {1.0f, 100}},
    };
    for (const auto& [name, expected] : named) {
        const std::size_t row = *parameterIndex(name);
        values[row] = expected.first;
        positions[row] = expected.second;
    }
    EXPECT_EQ(fieldValues(*frame), values);
    EXPECT_EQ(sliderPositions(*frame), positions);
    EXPECT_EQ(values[20], 30 * 0.01f) << "AM Osc1 Amp keeps its slider value";
    EXPECT_EQ(values[22], 5.0f) << "amOscFreq1 keeps its start-up value";
    EXPECT_EQ(frame->soundFiles()->currentFile(), (examples / "fm-bell.synth").string());

    moveSlider(*frame, 26, 37); // FM Osc1 Freq
    EXPECT_EQ(parameterField(frame->parameters(), 26).load(), 37 * 0.1f);
    EXPECT_TRUE(sink.messages.empty());
}

TEST(SoundFileActions, NearestPositionRoundsAndStaysOnTheSlider) {
    EXPECT_EQ(SoundFileActions::nearestPosition(0.35f, 0.01f), 35);
    EXPECT_EQ(SoundFileActions::nearestPosition(0.004f, 0.01f), 0);
    EXPECT_EQ(SoundFileActions::nearestPosition(0.006f, 0.01f), 1);
    EXPECT_EQ(SoundFileActions::nearestPosition(444.0f, 10.0f), 44);
    EXPECT_EQ(SoundFileActions::nearestPosition(50000.0f, 10.0f), 100);
    EXPECT_EQ(SoundFileActions::nearestPosition(22050.0f, 0.1f), 100);
    EXPECT_EQ(SoundFileActions::nearestPosition(-0.0f, 0.01f), 0);
}

// Every slider moved, then saved: each line holds exactly position x scale, in the shortest form
// that reads back as that float.
TEST_F(FrameTest, SliderMovesThenSaveWritePositionTimesScale) {
    makeFrame();
    std::map<std::string, std::string> expected;
    for (std::size_t row = 0; row < 34; ++row) {
        const int position = static_cast<int>((row * 37 + 11) % 101);
        moveSlider(*frame, row, position);
        expected[std::string(parameterTable[row].name)] =
            shortest(static_cast<float>(position) * expectedSliders[row].scale);
    }
    const fs::path saved = fs::current_path() / "moved.synth";
    ASSERT_TRUE(frame->soundFiles()->saveTo(saved.string()));
    EXPECT_EQ(savedValues(saved), expected);
    EXPECT_EQ(frame->soundFiles()->currentFile(), saved.string());

    // Loaded again into a fresh window: the same block.
    const std::array<float, 34> values = fieldValues(*frame);
    destroyFrame();
    makeFrame();
    ASSERT_TRUE(frame->soundFiles()->load(saved.string()));
    EXPECT_EQ(fieldValues(*frame), values);
}

// A load is all or nothing: good lines before the bad one change nothing either. The box names
// FILE:LINE and the reason.
TEST_F(FrameTest, ABadFileChangesNothingAndTheBoxSaysWhereAndWhy) {
    makeFrame();
    moveSlider(*frame, 0, 70);
    const std::array<float, 34> values = fieldValues(*frame);
    const std::array<int, 34> positions = sliderPositions(*frame);
    const fs::path bad = fs::current_path() / "bad.synth";
    const struct {
        const char* text;
        const char* where;
        const char* why;
    } cases[] = {
        {"oscAmp1=0.1\noscFreq1=250\n\nenvTime6=0.5@88200\n", ":4: ", "frame 88200"},
        {"oscAmp1=0.1\noscFreq1=250\noscAmp2=7\n", ":3: ", "oscAmp2 must be from 0 to 1"},
        {"oscAmp1=0.1\n\x01\x02\x03", ":2: ", "binary content"},
    };
    for (const auto& c : cases) {
        write(bad, c.text);
        sink.messages.clear();
        EXPECT_FALSE(frame->soundFiles()->load(bad.string()));
        EXPECT_EQ(fieldValues(*frame), values) << c.text;
        EXPECT_EQ(sliderPositions(*frame), positions) << c.text;
        ASSERT_EQ(sink.messages.size(), 1u);
        const auto& [text, caption] = sink.messages[0];
        EXPECT_EQ(caption, "Cannot Open Sound");
        EXPECT_NE(text.find(bad.string() + c.where), std::string::npos) << text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
    }
    EXPECT_TRUE(frame->soundFiles()->currentFile().empty());

    // An unknown name: the box lists the names, and points at no --help, which the window's
    // own --help would not answer.
    write(bad, "oscAmp1=0.1\ngain=1\n");
    sink.messages.clear();
    EXPECT_FALSE(frame->soundFiles()->load(bad.string()));
    ASSERT_EQ(sink.messages.size(), 1u);
    const std::string& unknown = sink.messages[0].first;
    EXPECT_NE(unknown.find(bad.string() + ":2: setting 'gain=1': unknown name 'gain'"),
              std::string::npos)
        << unknown;
    EXPECT_EQ(unknown.find("--help"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("The setting names are oscAmp1, oscAmp2, "), std::string::npos)
        << unknown;
    EXPECT_NE(unknown.find(" and envMidLevel."), std::string::npos) << unknown;

    // A folder: the box names it; nothing is read.
    sink.messages.clear();
    EXPECT_FALSE(frame->soundFiles()->load(fs::current_path().string()));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].first.find(fs::current_path().string() + ": is a folder"),
              std::string::npos)
        << sink.messages[0].first;
    EXPECT_EQ(fieldValues(*frame), values);
}

// Loading while the stream plays changes the very next callback, like a slider move: the stream
// is neither stopped nor restarted.
TEST_F(FrameTest, LoadWhilePlayingChangesTheSoundAtOnce) {
    makeFrame();
    frame->outputDeviceList()->SetSelection(1);
    wxCommandEvent start(wxEVT_BUTTON, frame->startAudioButton()->GetId());
    start.SetEventObject(frame->startAudioButton());
    frame->startAudioButton()->GetEventHandler()->ProcessEvent(start);
    ASSERT_TRUE(frame->audioControl().audioRunning());
    EXPECT_TRUE(silent(callback(*frame, 256)));
    const std::size_t calls = backend.calls.size();

    ASSERT_TRUE(frame->soundFiles()->load((examples / "plain-tone.synth").string()));
    EXPECT_FALSE(silent(callback(*frame, 256)));
    EXPECT_EQ(backend.calls.size(), calls) << backend.calls.back();
    EXPECT_TRUE(frame->audioControl().audioRunning());
}

// A save that cannot be made says so and names the path; the current file stays.
TEST_F(FrameTest, AFailedSaveSaysWhyAndKeepsTheCurrentFile) {
    makeFrame();
    const fs::path good = fs::current_path() / "good.synth";
    ASSERT_TRUE(frame->soundFiles()->saveTo(good.string()));
    const fs::path folder = fs::current_path() / "folder.synth";
    fs::create_directory(folder);
    EXPECT_FALSE(frame->soundFiles()->saveTo(folder.string()));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].second, "Cannot Save Sound");
    EXPECT_NE(sink.messages[0].first.find("'" + folder.string() + "': is a directory"),
              std::string::npos)
        << sink.messages[0].first;
    EXPECT_EQ(frame->soundFiles()->currentFile(), good.string());
    EXPECT_TRUE(fs::is_directory(folder));

    // Ctrl+S goes to the current file without asking.
    moveSlider(*frame, 0, 55);
    frame->soundFiles()->save();
    EXPECT_EQ(savedValues(good).at("oscAmp1"), "0.55");
}

// Whoever opened a file sees its name in the title and whether the sound has changed since it
// was loaded or saved; a save says so. Guards against a save that no one can tell happened.
TEST_F(FrameTest, TheTitleNamesTheFileAndMarksUnsavedChanges) {
    makeFrame();
    // As the program's main window has.
    frame->CreateStatusBar(1);
    SoundFileActions& files = *frame->soundFiles();
    const wxString title = frame->GetTitle();
    files.showTitle();
    EXPECT_EQ(frame->GetTitle(), title) << "nothing changed yet";
    moveSlider(*frame, 0, 30);
    files.showTitle();
    EXPECT_EQ(frame->GetTitle(), "*" + title);

    const fs::path good = fs::current_path() / "good.synth";
    ASSERT_TRUE(files.saveTo(good.string()));
    const wxString named = wxString::FromUTF8("good.synth \u2014 ") + title;
    EXPECT_EQ(frame->GetTitle(), named);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0), "Saved good.synth");

    moveSlider(*frame, 0, 31);
    files.showTitle();
    EXPECT_EQ(frame->GetTitle(), "*" + named);
    // Back where it was saved: no change left.
    moveSlider(*frame, 0, 30);
    files.showTitle();
    EXPECT_EQ(frame->GetTitle(), named);

    write(fs::current_path() / "other.synth", "oscAmp1=0.9\n");
    moveSlider(*frame, 1, 10);
    ASSERT_TRUE(files.load((fs::current_path() / "other.synth").string()));
    EXPECT_EQ(frame->GetTitle(), wxString::FromUTF8("other.synth \u2014 ") + title);
}

namespace {
// Answers every modal box and chooser with Cancel, without showing it, and counts them.
class CancelEveryDialog : public wxModalDialogHook {
  public:
    CancelEveryDialog() { Register(); }
    ~CancelEveryDialog() override { Unregister(); }
    int shown = 0;

  protected:
    int Enter(wxDialog*) override {
        ++shown;
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};
} // namespace

// Ctrl+S after opening an example asks for a new name instead of writing over the example and
// its header comments.
TEST_F(FrameTest, SaveOnAnExampleAsksForANewNameAndLeavesTheExample) {
    makeFrame();
    const fs::path examples = fs::current_path() / "examples";
    fs::create_directory(examples);
    const fs::path example = examples / "bell.synth";
    const std::string text = "# A bell: render it with synth-render\noscAmp1=0.5\n";
    write(example, text);
    frame->soundFiles()->setExampleFolders({examples.string()});
    ASSERT_TRUE(frame->soundFiles()->load(example.string()));
    moveSlider(*frame, 0, 80);
    CancelEveryDialog cancel;
    frame->soundFiles()->save();
    EXPECT_EQ(cancel.shown, 1) << "the Save Sound chooser was not asked for";
    EXPECT_EQ(contentOf(example), text);
}

namespace {
// Cancels every file chooser, keeping the folder and name it was to start with.
class ChooserStart : public wxModalDialogHook {
  public:
    ChooserStart() { Register(); }
    ~ChooserStart() override { Unregister(); }
    std::vector<std::pair<std::string, std::string>> started;

  protected:
    int Enter(wxDialog* dialog) override {
        if (auto* chooser = dynamic_cast<wxFileDialog*>(dialog)) {
            started.emplace_back(std::string(chooser->GetDirectory().fn_str()),
                                 std::string(chooser->GetFilename().fn_str()));
        }
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};
} // namespace

// Open, like Save, always starts in a folder: the launch folder before any file, then the
// current file's folder, and the launch folder again once that folder is gone. A chooser left
// without one opens GTK's empty "Recent" view.
TEST_F(FrameTest, OpenAndSaveStartInTheSoundsFolderElseTheLaunchFolder) {
    makeFrame();
    const std::string launched = chooserFolderAtStart();
    ASSERT_FALSE(launched.empty());
    const fs::path folder = fs::current_path() / "chooser-start";
    fs::create_directory(folder);
    write(folder / "bell.synth", "oscAmp1=0.5\n");
    ChooserStart start;
    frame->soundFiles()->open();
    frame->soundFiles()->saveAs();
    ASSERT_TRUE(frame->soundFiles()->load((folder / "bell.synth").string()));
    frame->soundFiles()->open();
    frame->soundFiles()->saveAs();
    fs::remove_all(folder);
    frame->soundFiles()->open();
    using Start = std::pair<std::string, std::string>;
    EXPECT_EQ(start.started, (std::vector<Start>{{launched, ""},
                                                 {launched, "sound.synth"},
                                                 {folder.string(), "bell.synth"},
                                                 {folder.string(), "bell.synth"},
                                                 {launched, "bell.synth"}}));
}

// Which files Ctrl+S writes back to: the user's own, never the program's examples nor a folder
// of someone else's.
TEST(SaveInPlace, OnlyTheUsersOwnFilesAreWrittenBack) {
    const fs::path base = fs::temp_directory_path() / ("save-in-place-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "mine");
    fs::create_directories(base / "examples");
    write(base / "mine" / "a.synth", "oscAmp1=0.5\n");
    // Someone else's folder: as root one made over to another user, otherwise root's own.
    fs::path theirs = "/usr/share";
    if (geteuid() == 0) {
        theirs = base / "theirs";
        fs::create_directories(theirs);
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    }
    const std::vector<std::string> examples{(base / "examples").string()};
    const struct {
        fs::path path;
        bool inPlace;
    } cases[] = {
        {base / "mine" / "a.synth", true},
        {base / "mine" / "gone.synth", true},
        {base / "examples" / "bell.synth", false},
        {base / "mine" / ".." / "examples" / "bell.synth", false},
        {theirs / "x.synth", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(savesInPlace(c.path.string(), examples), c.inPlace) << c.path;
    // Not writable by a user who is not root (root writes any file).
    if (geteuid() != 0) {
        fs::permissions(base / "mine" / "a.synth", fs::perms::owner_read);
        EXPECT_FALSE(savesInPlace((base / "mine" / "a.synth").string(), examples));
    }
    fs::remove_all(base);
}

// Ctrl+O, Ctrl+S and Ctrl+Shift+S reach the three actions, which the background menu shares.
TEST_F(FrameTest, TheKeysOpenSaveAndSaveAs) {
    makeFrame();
    const wxAcceleratorTable* keys = frame->GetAcceleratorTable();
    ASSERT_NE(keys, nullptr);
    const auto command = [&](int key, bool shift) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.m_controlDown = true;
        event.m_shiftDown = shift;
        return keys->GetCommand(event);
    };
    EXPECT_EQ(command('O', false), wxID_OPEN);
    EXPECT_EQ(command('S', false), wxID_SAVE);
    EXPECT_EQ(command('S', true), wxID_SAVEAS);
}

// A right-click on a control is left to the control (a slider has its MIDI menu): the
// background menu does not take it, though the event rises to the window.
TEST_F(FrameTest, TheSoundMenuIsTheBackgroundsOnly) {
    makeFrame();
    for (wxWindow* control :
         std::initializer_list<wxWindow*>{frame->startAudioButton(), frame->labelAt(0)}) {
        wxContextMenuEvent event(wxEVT_CONTEXT_MENU, control->GetId());
        event.SetEventObject(control);
        EXPECT_FALSE(control->GetEventHandler()->ProcessEvent(event)) << control->GetName();
    }
    // The device list has a menu of its own, which holds only its refresh.
    const std::unique_ptr<wxMenu> deviceMenu = frame->deviceMenu();
    ASSERT_EQ(deviceMenu->GetMenuItemCount(), 1u);
    EXPECT_EQ(deviceMenu->FindItemByPosition(0)->GetItemLabelText(), SynthFrame::refreshDevicesText);
}

// The launcher starts the program in the logo's folder and passes the user's folder along.
TEST(LaunchFolder, RelativePathsAreTheUsersFolders) {
    unsetenv(launchFolderVariable);
    EXPECT_EQ(pathFromLaunchFolder("sounds/bell.synth"),
              (fs::current_path() / "sounds/bell.synth").string());
    setenv(launchFolderVariable, "/home/user/music", 1);
    EXPECT_EQ(pathFromLaunchFolder("sounds/bell.synth"), "/home/user/music/sounds/bell.synth");
    EXPECT_EQ(pathFromLaunchFolder("/tmp/bell.synth"), "/tmp/bell.synth");
    EXPECT_EQ(pathFromLaunchFolder(""), "");
    // Only an absolute folder counts.
    setenv(launchFolderVariable, "music", 1);
    EXPECT_EQ(pathFromLaunchFolder("bell.synth"), (fs::current_path() / "bell.synth").string());
    unsetenv(launchFolderVariable);
}

// The choosers start in the user's folder; started from the desktop (in the logo's folder, which
// the launcher then passes), in the home folder.
TEST(LaunchFolder, ChoosersStartInTheUsersFolder) {
    const std::string here = fs::current_path().string();
    unsetenv(launchFolderVariable);
    EXPECT_EQ(chooserFolderAtStart(), here);
    setenv(launchFolderVariable, "/", 1);
    EXPECT_EQ(chooserFolderAtStart(), here == "/" ? std::string(wxGetHomeDir().fn_str()) : "/");
    setenv(launchFolderVariable, here.c_str(), 1);
    EXPECT_EQ(chooserFolderAtStart(), std::string(wxGetHomeDir().fn_str()));
    unsetenv(launchFolderVariable);
}

// The toolkit's --display takes its value, which is no sound file; FILE is the one argument left.
TEST(LaunchOptions, TakeASoundFileBesideTheToolkitsOptions) {
    const char* argv[] = {"synth", "--display", ":7", "sounds/bell.synth"};
    LaunchRequest request;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(answerLaunchOptions(4, argv, out, err, request), std::nullopt) << err.str();
    EXPECT_EQ(request.soundFile, "sounds/bell.synth");

    const char* help[] = {"synth", "--help"};
    EXPECT_EQ(answerLaunchOptions(2, help, out, err, request), 0);
    EXPECT_NE(out.str().find("FILE"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("--display"), std::string::npos) << out.str();
}
