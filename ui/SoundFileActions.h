#pragma once

#include "audio/MessageSink.h"
#include "engine/ParameterTable.h"
#include "engine/SynthParams.h"

#include <wx/accel.h>
#include <wx/event.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/slider.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Opening and saving the window's sound as a sound file, the format synth-render reads: Ctrl+O,
// Ctrl+S and Ctrl+Shift+S, and the same three in a menu on a right-click of the window's
// background. A load sets each named value exactly into the parameter block, so values between
// or beyond slider positions play as written, and moves each slider to its nearest position;
// values the file does not name stay. A save writes every value of the block. The window's title
// names the current file and marks a sound that differs from what was last loaded or saved
// ("*fm-bell.synth — TITLE"); a save says so in the status bar; Ctrl+S on an example, or on a
// file that is not the user's to write, asks for a new name.
class SoundFileActions : public wxEvtHandler {
  public:
    // Titles of the file choosers.
    static constexpr const char* openTitle = "Open Sound";
    static constexpr const char* saveTitle = "Save Sound";
    // Captions of the boxes that report a failed load and a failed save.
    static constexpr const char* openFailedCaption = "Cannot Open Sound";
    static constexpr const char* saveFailedCaption = "Cannot Save Sound";

    // Acts on frame's params and sliders (in parameter table order); failures go to messages.
    // Binds the keys and the background menu on frame. All must outlive this object.
    SoundFileActions(wxFrame& frame, SynthParams& params, const std::array<wxSlider*, parameterCount>& sliders,
                     MessageSink& messages);
    ~SoundFileActions() override;
    SoundFileActions(const SoundFileActions&) = delete;
    SoundFileActions& operator=(const SoundFileActions&) = delete;

    // Loads the sound file at path, all or nothing: on failure a box names the path, the line
    // and the reason, and nothing changes. Returns whether it loaded.
    bool load(const std::string& path);
    // Loads as load() does, but leaves the current file as it was: for a sound handed over in a
    // temporary file.
    bool restore(const std::string& path);
    // Saves the block to path and makes it the current file; a box tells a failure. Returns
    // whether it saved.
    bool saveTo(const std::string& path);
    // The file loaded or saved last, which Ctrl+S saves to; empty before either.
    const std::string& currentFile() const { return current; }
    // True when the block differs from the sound last loaded or saved (from start-up before).
    bool hasUnsavedChanges() const;
    // The window title for the current file and changes: "[*]NAME — TITLE", or "[*]TITLE"
    // without a file, TITLE being the window's title when this was made.
    wxString titleText() const;
    // Puts titleText() on the window, where it differs; the window does so when idle.
    void showTitle();
    // The folders whose sounds Ctrl+S never overwrites (tests set their own).
    void setExampleFolders(std::vector<std::string> folders) { examples = std::move(folders); }
    // Text of the status bar after a save to a file named name.
    static wxString savedText(const std::string& name) { return "Saved " + wxString::FromUTF8(name); }

    // Keys that others add beside Ctrl+O, Ctrl+S and Ctrl+Shift+S; each sends a menu event with
    // its command to the window.
    void addKeys(const std::vector<wxAcceleratorEntry>& more);

    // Items that others add below the three of the background menu; their choice reaches the
    // frame as a menu event.
    void addMenuItems(std::function<void(wxMenu&)> items) { moreItems = std::move(items); }

    // A file chooser for *.synth, then load.
    void open();
    // To the current file, or as saveAs() when there is none or it is not to be overwritten
    // (savesInPlace).
    void save();
    // A file chooser for the new name, then saveTo().
    void saveAs();

    // The slider position nearest to value for a slider of this scale, within the slider's range.
    static int nearestPosition(float value, float scale);
    // The position a slider shows for value of parameter index: the start-up position for the
    // start-up value (a voice frequency of 50000, which no position gives), else the nearest.
    static int positionShowing(std::size_t index, float value);

  private:
    bool apply(const std::string& path);
    // The block's values as the sound in hand, against which changes are told.
    void remember();
    void onMenu(wxCommandEvent& event);
    void onContextMenu(wxContextMenuEvent& event);
    void onIdle(wxIdleEvent& event);

    wxFrame& frame;
    SynthParams& params;
    const std::array<wxSlider*, parameterCount>& sliders;
    MessageSink& messages;
    std::string current;
    std::function<void(wxMenu&)> moreItems;
    const wxString baseTitle;
    std::array<float, parameterCount> remembered{};
    std::vector<std::string> examples;
    std::vector<wxAcceleratorEntry> keys;
};
