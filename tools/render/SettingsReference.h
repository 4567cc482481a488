#pragma once

#include <string>
#include <vector>

// The settings of synth-render described for a reader, made from the parameter table so that
// the window, the renderer, --help and the README name and describe them alike.

// One setting, each cell as text.
struct SettingsReferenceRow {
    std::string name;
    // The label under the setting's slider in the window.
    std::string label;
    // What a setting may take, e.g. "0 to 50000".
    std::string range;
    // "Hz", or "-" for a plain number.
    std::string unit;
    // The value at start-up, in the window and in a render.
    std::string start;
    // What the window's slider gives over its positions, e.g. "0 to 1000 by 10".
    std::string slider;
    // What the ends of the range do, where that is not plain; else empty.
    std::string note;
};

// The 34 settings in the order of the parameter table.
std::vector<SettingsReferenceRow> settingsReferenceRows();

// An aligned table for a terminal of 80 columns: one line per setting, each run of settings
// that share a note followed by the note.
std::string settingsReferenceText();

// The same table in Markdown, as the README carries it.
std::string settingsReferenceMarkdown();
