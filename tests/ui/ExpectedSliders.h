/*
 * Gives slider checks a constant table to compare against, one entry per slider. The index is the
 * row number used elsewhere: entry 4 is Osc1 Freq, the slider the keyboard test fetches with
 * sliderAt(4).
 */
#pragma once

#include <array>

// The sliders as the window must show them, written out independently of the program's own
// tables: row order, identifier, label, top-left corner, initial position, the value the field
// starts with and the scale the handler applies.
struct ExpectedSlider {
    // Does not follow row order: the first rows run 23, 25, 27, 29, then 24, and 47 and 48 do not
    // occur, so a row can't be computed from its id.
    int id;
    const char* label;
    int x;
    int y;
    int initial;
    // Not always initial times scale: AM Osc1 Freq gives 50 * 0.1 = 5, but Osc1 Freq starts at
    // 50000 where 50 * 10 would be 500.
    float startValue;
    float scale;
};

// A surplus row fails to compile, but a lacking one leaves a zeroed entry with a null label at the
// end.
inline constexpr std::array<ExpectedSlider, 34> expectedSliders = {{
    {23, "Osc1 Amp", 10, 10, 0, 0.0f, 0.01f},
    {25, "Osc2 Amp", 10, 50, 0, 0.0f, 0.01f},
    {27, "Osc3 Amp", 10, 90, 0, 0.0f, 0.01f},
    {29, "Osc4 Amp", 10, 130, 0, 0.0f, 0.01f},
    {24, "Osc1 Freq", 120, 10, 50, 50000.0f, 10.0f},
    {26, "Osc2 Freq", 120, 50, 50, 50000.0f, 10.0f},
    {28, "Osc3 Freq", 120, 90, 50, 50000.0f, 10.0f},
    {30, "Osc4 Freq", 120, 130, 50, 50000.0f, 10.0f},
    {31, "Osc1 AM", 230, 10, 0, 0.0f, 0.01f},
    {32, "Osc2 AM", 230, 50, 0, 0.0f, 0.01f},
    {33, "Osc3 AM", 230, 90, 0, 0.0f, 0.01f},
    {34, "Osc4 AM", 230, 130, 0, 0.0f, 0.01f},
    {39, "Osc1 FM", 340, 10, 0, 0.0f, 0.01f},
    {40, "Osc2 FM", 340, 50, 0, 0.0f, 0.01f},
    {41, "Osc3 FM", 340, 90, 0, 0.0f, 0.01f},
    {42, "Osc4 FM", 340, 130, 0, 0.0f, 0.01f},
    {49, "Osc1 Env", 450, 10, 0, 0.0f, 0.01f},
    {50, "Osc2 Env", 450, 50, 0, 0.0f, 0.01f},
    {51, "Osc3 Env", 450, 90, 0, 0.0f, 0.01f},
    {52, "Osc4 Env", 450, 130, 0, 0.0f, 0.01f},
    {35, "AM Osc1 Amp", 10, 170, 0, 0.0f, 0.01f},
    {36, "AM Osc2 Amp", 10, 210, 0, 0.0f, 0.01f},
    {37, "AM Osc1 Freq", 120, 170, 50, 5.0f, 0.1f},
    {38, "AM Osc2 Freq", 120, 210, 50, 5.0f, 0.1f},
    {43, "FM Osc1 Amp", 10, 250, 0, 0.0f, 0.01f},
    {44, "FM Osc2 Amp", 10, 290, 0, 0.0f, 0.01f},
    {45, "FM Osc1 Freq", 120, 250, 50, 5.0f, 0.1f},
    {46, "FM Osc2 Freq", 120, 290, 50, 5.0f, 0.1f},
    {53, "Env Time1 (A)", 230, 170, 0, 0.0f, 0.01f},
    {54, "Env Time2 (H)", 340, 170, 0, 0.0f, 0.01f},
    {55, "Env Time3,4 (D,A)", 450, 170, 0, 0.0f, 0.01f},
    {56, "Env Time5 (H)", 230, 210, 0, 0.0f, 0.01f},
    {57, "Env Time6 (R)", 340, 210, 0, 0.0f, 0.01f},
    {58, "Env Mid Level", 450, 210, 0, 0.0f, 0.01f},
}};
