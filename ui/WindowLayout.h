#pragma once

#include "engine/ParameterTable.h"

#include <array>
#include <cstddef>

// Where everything sits in the main window, in client pixels. Every control is a direct child of
// the frame at a fixed place: the window has no sizer, so these numbers are the whole layout.
// They hold as written at the default text size; larger text scales them all (LayoutScale).
namespace layout {

// Control identifiers; the event table binds each slider's handler to its identifier.
enum ControlId : int {
    osc1AmpId = 23,
    osc1FreqId = 24,
    osc2AmpId = 25,
    osc2FreqId = 26,
    osc3AmpId = 27,
    osc3FreqId = 28,
    osc4AmpId = 29,
    osc4FreqId = 30,
    osc1AmId = 31,
    osc2AmId = 32,
    osc3AmId = 33,
    osc4AmId = 34,
    amOsc1AmpId = 35,
    amOsc2AmpId = 36,
    amOsc1FreqId = 37,
    amOsc2FreqId = 38,
    osc1FmId = 39,
    osc2FmId = 40,
    osc3FmId = 41,
    osc4FmId = 42,
    fmOsc1AmpId = 43,
    fmOsc2AmpId = 44,
    fmOsc1FreqId = 45,
    fmOsc2FreqId = 46,
    startAudioId = 47,
    stopAudioId = 48,
    osc1EnvId = 49,
    osc2EnvId = 50,
    osc3EnvId = 51,
    osc4EnvId = 52,
    envTime1Id = 53,
    envTime2Id = 54,
    envTime34Id = 55,
    envTime5Id = 56,
    envTime6Id = 57,
    envMidLevelId = 58,
};

// One slider: identifier, top-left corner and its place in the creation order (1-based). Its
// label is the label of the same row of parameterTable, which the settings reference shares.
struct SliderPlace {
    int id;
    int x;
    int y;
    int created;
};

// The 34 sliders in row order, which is the order of the SynthParams fields they drive.
// clang-format off
inline constexpr std::array<SliderPlace, parameterCount> sliders = {{
    {osc1AmpId, 10, 10, 1},
    {osc2AmpId, 10, 50, 2},
    {osc3AmpId, 10, 90, 3},
    {osc4AmpId, 10, 130, 4},
    {osc1FreqId, 120, 10, 5},
    {osc2FreqId, 120, 50, 6},
    {osc3FreqId, 120, 90, 7},
    {osc4FreqId, 120, 130, 8},
    {osc1AmId, 230, 10, 9},
    {osc2AmId, 230, 50, 10},
    {osc3AmId, 230, 90, 11},
    {osc4AmId, 230, 130, 12},
    {osc1FmId, 340, 10, 17},
    {osc2FmId, 340, 50, 18},
    {osc3FmId, 340, 90, 19},
    {osc4FmId, 340, 130, 20},
    {osc1EnvId, 450, 10, 25},
    {osc2EnvId, 450, 50, 26},
    {osc3EnvId, 450, 90, 27},
    {osc4EnvId, 450, 130, 28},
    {amOsc1AmpId, 10, 170, 13},
    {amOsc2AmpId, 10, 210, 14},
    {amOsc1FreqId, 120, 170, 15},
    {amOsc2FreqId, 120, 210, 16},
    {fmOsc1AmpId, 10, 250, 21},
    {fmOsc2AmpId, 10, 290, 22},
    {fmOsc1FreqId, 120, 250, 23},
    {fmOsc2FreqId, 120, 290, 24},
    {envTime1Id, 230, 170, 29},
    {envTime2Id, 340, 170, 30},
    {envTime34Id, 450, 170, 31},
    {envTime5Id, 230, 210, 32},
    {envTime6Id, 340, 210, 33},
    {envMidLevelId, 450, 210, 34},
}};
// clang-format on

// Row of the slider created at position `created` (1-based).
constexpr std::size_t rowCreatedAt(int created) {
    for (std::size_t row = 0; row < sliders.size(); ++row) {
        if (sliders[row].created == created) return row;
    }
    return sliders.size();
}

inline constexpr int sliderMinimum = 0;
inline constexpr int sliderMaximum = sliderTopPosition;
inline constexpr int sliderWidth = 100;
inline constexpr int sliderHeight = 26;
// A label's corner relative to its slider's.
inline constexpr int labelOffsetX = 4;
inline constexpr int labelOffsetY = 26;

inline constexpr int logoX = 450;
inline constexpr int logoY = 250;

// GTK's natural button (about 106 by 34 here) would run under the device list and into the
// other button, so the buttons get the room between them: 5 pixels clear of the list, 2 apart.
inline constexpr int startButtonX = 180;
inline constexpr int startButtonY = 338;
inline constexpr int stopButtonX = 180;
inline constexpr int stopButtonY = 367;
inline constexpr int buttonWidth = 90;
inline constexpr int buttonHeight = 27;

// As wide as the room up to the logo allows, leaving the same 5 pixels as beside the buttons;
// long device names are cut at the right edge rather than pushing into the logo.
inline constexpr int deviceListX = 275;
inline constexpr int deviceListY = 300;
inline constexpr int deviceListWidth = 170;
inline constexpr int deviceListHeight = 90;

// The text size the numbers above were made for: the toolkit's default font, "Sans 10" at 96
// dots per inch, sets the widest label ("Env Time3,4 (D,A)") this wide and a line this high.
// Larger text scales the whole layout by the larger of the two ratios (see LayoutScale).
inline constexpr int designWidestLabel = 118;
inline constexpr int designLineHeight = 17;

// Room the client area keeps right of and below the right-most and lowest controls (the logo,
// "Stop Audio"). Less than the 10 pixels above and left of the first slider, so that the window
// as it first opens under X11, 600 by 450 with a window manager's usual title bar around it,
// already has that room and keeps its size.
inline constexpr int edgeMargin = 8;

// The frame's background; the foreground is black.
inline constexpr unsigned char backgroundGrey = 224;

} // namespace layout
