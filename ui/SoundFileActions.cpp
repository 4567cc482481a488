#include "ui/SoundFileActions.h"

#include "engine/ParameterTable.h"
#include "sound/SoundFileReader.h"
#include "sound/SoundFileWriter.h"
#include "ui/BoxText.h"
#include "ui/LaunchFolder.h"
#include "ui/SaveInPlace.h"

#include <wx/accel.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* wildcard = "Sound files (*.synth)|*.synth|All files|*";

std::string fromChooser(const wxString& path) {
    return std::string(path.fn_str());
}

// The folder a chooser starts in: the current file's, while it exists, else the folder the user
// started the program in, else the home folder. Never none: GTK's Open chooser without a folder
// starts in an empty "Recent" view.
wxString startFolder(const std::string& current) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!current.empty()) {
        const fs::path folder = fs::absolute(fs::path(current), error).parent_path();
        if (!error && fs::is_directory(folder, error))
            return wxString(folder.c_str(), *wxConvFileName);
    }
    const std::string launched = chooserFolderAtStart();
    if (!launched.empty()) return wxString(launched.c_str(), *wxConvFileName);
    return wxGetHomeDir();
}

// The name a chooser offers: the current file's, if any, else fallback.
wxString startName(const std::string& current, const wxString& fallback) {
    if (current.empty()) return fallback;
    return wxString(std::filesystem::path(current).filename().c_str(), *wxConvFileName);
}

// The window has no list of its own to point at: the names, as the box's last paragraph.
std::string settingNames() {
    std::string text = "\n\nThe setting names are ";
    for (std::size_t i = 0; i < parameterCount; ++i) {
        if (i > 0) text += i + 1 < parameterCount ? ", " : " and ";
        text += parameterTable[i].name;
    }
    return text + ".";
}

} // namespace

SoundFileActions::SoundFileActions(wxFrame& frame, SynthParams& params,
                                   const std::array<wxSlider*, parameterCount>& sliders, MessageSink& messages)
    : frame(frame), params(params), sliders(sliders), messages(messages),
      baseTitle(frame.GetTitle()), examples(exampleSoundFolders()) {
    remember();
    addKeys({
        {wxACCEL_CTRL, 'O', wxID_OPEN},
        {wxACCEL_CTRL, 'S', wxID_SAVE},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'S', wxID_SAVEAS},
    });
    frame.Bind(wxEVT_MENU, &SoundFileActions::onMenu, this, wxID_OPEN);
    frame.Bind(wxEVT_MENU, &SoundFileActions::onMenu, this, wxID_SAVE);
    frame.Bind(wxEVT_MENU, &SoundFileActions::onMenu, this, wxID_SAVEAS);
    frame.Bind(wxEVT_CONTEXT_MENU, &SoundFileActions::onContextMenu, this);
    frame.Bind(wxEVT_IDLE, &SoundFileActions::onIdle, this);
}

SoundFileActions::~SoundFileActions() {
    frame.Unbind(wxEVT_MENU, &SoundFileActions::onMenu, this, wxID_OPEN);
    frame.Unbind(wxEVT_MENU, &SoundFileActions::onMenu, this, wxID_SAVE);
    frame.Unbind(wxEVT_MENU, &SoundFileActions::onMenu, this, wxID_SAVEAS);
    frame.Unbind(wxEVT_CONTEXT_MENU, &SoundFileActions::onContextMenu, this);
    frame.Unbind(wxEVT_IDLE, &SoundFileActions::onIdle, this);
}

void SoundFileActions::addKeys(const std::vector<wxAcceleratorEntry>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    frame.SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
}

void SoundFileActions::remember() {
    for (std::size_t i = 0; i < parameterCount; ++i)
        remembered[i] = parameterField(params, i).load();
}

bool SoundFileActions::hasUnsavedChanges() const {
    // By the bits: a value written back as it was is no change, and every value a save writes
    // is read back exactly.
    for (std::size_t i = 0; i < parameterCount; ++i) {
        if (std::bit_cast<std::uint32_t>(parameterField(params, i).load()) !=
            std::bit_cast<std::uint32_t>(remembered[i]))
            return true;
    }
    return false;
}

wxString SoundFileActions::titleText() const {
    wxString text = hasUnsavedChanges() ? "*" : "";
    if (!current.empty()) {
        text += wxString(std::filesystem::path(current).filename().c_str(), *wxConvFileName) +
                wxString::FromUTF8(" \u2014 ");
    }
    return text + baseTitle;
}

void SoundFileActions::showTitle() {
    const wxString text = titleText();
    if (frame.GetTitle() != text) frame.SetTitle(text);
}

void SoundFileActions::onIdle(wxIdleEvent& event) {
    // Sliders, keys, MIDI and loads all end in the block: one comparison of 34 values covers
    // them all without a hook in each.
    showTitle();
    event.Skip();
}

int SoundFileActions::nearestPosition(float value, float scale) {
    const double position = std::nearbyint(static_cast<double>(value) / static_cast<double>(scale));
    return static_cast<int>(std::clamp(position, 0.0, static_cast<double>(sliderTopPosition)));
}

int SoundFileActions::positionShowing(std::size_t index, float value) {
    if (value == startupValue(index)) return parameterTable[index].initialPosition;
    return nearestPosition(value, parameterTable[index].sliderScale);
}

bool SoundFileActions::load(const std::string& path) {
    if (!apply(path)) return false;
    current = path;
    remember();
    showTitle();
    return true;
}

bool SoundFileActions::restore(const std::string& path) {
    return apply(path);
}

bool SoundFileActions::apply(const std::string& path) {
    std::vector<Setting> settings;
    try {
        settings = readSoundFile(path);
    } catch (const SoundFileError& error) {
        messages.showMessage(std::string("The sound was not loaded; nothing changed.\n\n") +
                                 error.what() + (error.unknownName() ? settingNames() : ""),
                             openFailedCaption);
        return false;
    } catch (const std::exception& error) {
        messages.showMessage(std::string("The sound was not loaded; nothing changed.\n\n") +
                                 error.what(),
                             openFailedCaption);
        return false;
    }
    // Each a whole store, as a slider move is: a playing stream takes the sound up at once.
    for (const Setting& setting : settings) {
        parameterField(params, setting.index).store(setting.value);
        if (wxSlider* slider = sliders[setting.index]) {
            // SetValue sends no scroll event, so the exact value stays in the block.
            slider->SetValue(positionShowing(setting.index, setting.value));
        }
    }
    return true;
}

bool SoundFileActions::saveTo(const std::string& path) {
    try {
        saveSoundFile(path, params);
    } catch (const std::exception& error) {
        messages.showMessage(std::string("The sound was not saved.\n\n") + error.what(),
                             saveFailedCaption);
        return false;
    }
    current = path;
    remember();
    showTitle();
    if (wxStatusBar* bar = frame.GetStatusBar()) {
        bar->SetStatusText(savedText(std::filesystem::path(path).filename().string()), 0);
    }
    return true;
}

void SoundFileActions::open() {
    // The folder is given at construction, where the toolkit's chooser takes it up before it
    // picks a start of its own.
    wxFileDialog dialog(&frame, openTitle, startFolder(current), startName(current, wxEmptyString),
                        wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK) load(fromChooser(dialog.GetPath()));
}

void SoundFileActions::save() {
    if (current.empty() || !savesInPlace(current, examples)) {
        saveAs();
    } else {
        saveTo(current);
    }
}

void SoundFileActions::saveAs() {
    wxFileDialog dialog(&frame, saveTitle, startFolder(current), startName(current, "sound.synth"),
                        wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    std::string path = fromChooser(dialog.GetPath());
    // A name typed without an extension gets the one the Open chooser looks for; the chooser
    // asked about replacing the name as typed, so a file under the longer name is asked about here.
    if (!path.empty() && std::filesystem::path(path).extension().empty() && path.back() != '/') {
        path += ".synth";
        // The longer name may pass a limit the typed one kept to: told, as a failed save is.
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
        if (error && error != std::errc::no_such_file_or_directory) {
            messages.showMessage("The sound was not saved.\n\ncannot write '" + path +
                                     "': " + error.message(),
                                 saveFailedCaption);
            return;
        }
        if (std::filesystem::exists(status)) {
            wxMessageDialog ask(&frame, BoxText::of(path + " already exists. Replace it?"),
                                saveTitle, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
            if (ask.ShowModal() != wxID_YES) return;
        }
    }
    saveTo(path);
}

void SoundFileActions::onMenu(wxCommandEvent& event) {
    switch (event.GetId()) {
    case wxID_OPEN:
        open();
        break;
    case wxID_SAVE:
        save();
        break;
    default:
        saveAs();
        break;
    }
}

void SoundFileActions::onContextMenu(wxContextMenuEvent& event) {
    // Only the background: the sliders and the other controls keep their own right-click.
    if (event.GetEventObject() != &frame) {
        event.Skip();
        return;
    }
    wxMenu menu;
    menu.Append(wxID_OPEN, "&Open Sound...\tCtrl+O");
    menu.Append(wxID_SAVE, "&Save Sound\tCtrl+S");
    menu.Append(wxID_SAVEAS, "Save Sound &As...\tCtrl+Shift+S");
    if (moreItems) {
        menu.AppendSeparator();
        moreItems(menu);
    }
    frame.PopupMenu(&menu);
}
