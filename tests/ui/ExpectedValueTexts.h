/*
 * Gives the exact text expected of each slider in four states: the untouched window and three
 * positions. Row i belongs to row i of expectedSliders, whose label and scale the texts reflect.
 * Only their order ties the two tables together, so a slider added, removed or moved in one needs
 * the same change in the other. The lookup at the end picks the column for a tested position.
 */
#pragma once

#include <array>

// What each slider says at the positions 0, 37 and 100 (value = position times the slider's
// step), and at the window's start, written out by hand in row order.
struct ExpectedValueTexts {
    // Kept apart from at0 because the frequency sliders start at position 50: AM Osc1 Freq reads 5
    // Hz at the start but 0 Hz at position 0. The lookup below never returns this column, so it
    // has to be read directly.
    const char* atStart;
    const char* at0;
    // The position that brings out decimals: 37 * 0.01 reads 0.37, 37 * 0.1 reads 3.7 Hz and 37 *
    // 10 reads 370 Hz, without trailing zeros.
    const char* at37;
    const char* at100;
};

// A position added here also needs a column in the table and a branch in expectedValueText.
inline constexpr std::array<int, 3> valueTextPositions = {0, 37, 100};

// clang-format off
inline constexpr std::array<ExpectedValueTexts, 34> expectedValueTexts = {{
    {"Osc1 Amp: 0", "Osc1 Amp: 0", "Osc1 Amp: 0.37", "Osc1 Amp: 1"},
    {"Osc2 Amp: 0", "Osc2 Amp: 0", "Osc2 Amp: 0.37", "Osc2 Amp: 1"},
    {"Osc3 Amp: 0", "Osc3 Amp: 0", "Osc3 Amp: 0.37", "Osc3 Amp: 1"},
    {"Osc4 Amp: 0", "Osc4 Amp: 0", "Osc4 Amp: 0.37", "Osc4 Amp: 1"},
    // The voice frequencies start at 50000 Hz (sounding at 220 Hz) until the slider moves.
    {"Osc1 Freq: 50000 Hz", "Osc1 Freq: 0 Hz", "Osc1 Freq: 370 Hz", "Osc1 Freq: 1000 Hz"},
    {"Osc2 Freq: 50000 Hz", "Osc2 Freq: 0 Hz", "Osc2 Freq: 370 Hz", "Osc2 Freq: 1000 Hz"},
    {"Osc3 Freq: 50000 Hz", "Osc3 Freq: 0 Hz", "Osc3 Freq: 370 Hz", "Osc3 Freq: 1000 Hz"},
    {"Osc4 Freq: 50000 Hz", "Osc4 Freq: 0 Hz", "Osc4 Freq: 370 Hz", "Osc4 Freq: 1000 Hz"},
    {"Osc1 AM: 0", "Osc1 AM: 0", "Osc1 AM: 0.37", "Osc1 AM: 1"},
    {"Osc2 AM: 0", "Osc2 AM: 0", "Osc2 AM: 0.37", "Osc2 AM: 1"},
    {"Osc3 AM: 0", "Osc3 AM: 0", "Osc3 AM: 0.37", "Osc3 AM: 1"},
    {"Osc4 AM: 0", "Osc4 AM: 0", "Osc4 AM: 0.37", "Osc4 AM: 1"},
    {"Osc1 FM: 0", "Osc1 FM: 0", "Osc1 FM: 0.37", "Osc1 FM: 1"},
    {"Osc2 FM: 0", "Osc2 FM: 0", "Osc2 FM: 0.37", "Osc2 FM: 1"},
    {"Osc3 FM: 0", "Osc3 FM: 0", "Osc3 FM: 0.37", "Osc3 FM: 1"},
    {"Osc4 FM: 0", "Osc4 FM: 0", "Osc4 FM: 0.37", "Osc4 FM: 1"},
    {"Osc1 Env: 0", "Osc1 Env: 0", "Osc1 Env: 0.37", "Osc1 Env: 1"},
    {"Osc2 Env: 0", "Osc2 Env: 0", "Osc2 Env: 0.37", "Osc2 Env: 1"},
    {"Osc3 Env: 0", "Osc3 Env: 0", "Osc3 Env: 0.37", "Osc3 Env: 1"},
    {"Osc4 Env: 0", "Osc4 Env: 0", "Osc4 Env: 0.37", "Osc4 Env: 1"},
    {"AM Osc1 Amp: 0", "AM Osc1 Amp: 0", "AM Osc1 Amp: 0.37", "AM Osc1 Amp: 1"},
    {"AM Osc2 Amp: 0", "AM Osc2 Amp: 0", "AM Osc2 Amp: 0.37", "AM Osc2 Amp: 1"},
    {"AM Osc1 Freq: 5 Hz", "AM Osc1 Freq: 0 Hz", "AM Osc1 Freq: 3.7 Hz", "AM Osc1 Freq: 10 Hz"},
    {"AM Osc2 Freq: 5 Hz", "AM Osc2 Freq: 0 Hz", "AM Osc2 Freq: 3.7 Hz", "AM Osc2 Freq: 10 Hz"},
    {"FM Osc1 Amp: 0", "FM Osc1 Amp: 0", "FM Osc1 Amp: 0.37", "FM Osc1 Amp: 1"},
    {"FM Osc2 Amp: 0", "FM Osc2 Amp: 0", "FM Osc2 Amp: 0.37", "FM Osc2 Amp: 1"},
    {"FM Osc1 Freq: 5 Hz", "FM Osc1 Freq: 0 Hz", "FM Osc1 Freq: 3.7 Hz", "FM Osc1 Freq: 10 Hz"},
    {"FM Osc2 Freq: 5 Hz", "FM Osc2 Freq: 0 Hz", "FM Osc2 Freq: 3.7 Hz", "FM Osc2 Freq: 10 Hz"},
    {"Env Time1 (A): 0", "Env Time1 (A): 0", "Env Time1 (A): 0.37", "Env Time1 (A): 1"},
    {"Env Time2 (H): 0", "Env Time2 (H): 0", "Env Time2 (H): 0.37", "Env Time2 (H): 1"},
    {"Env Time3,4 (D,A): 0", "Env Time3,4 (D,A): 0", "Env Time3,4 (D,A): 0.37", "Env Time3,4 (D,A): 1"},
    {"Env Time5 (H): 0", "Env Time5 (H): 0", "Env Time5 (H): 0.37", "Env Time5 (H): 1"},
    {"Env Time6 (R): 0", "Env Time6 (R): 0", "Env Time6 (R): 0.37", "Env Time6 (R): 1"},
    {"Env Mid Level: 0", "Env Mid Level: 0", "Env Mid Level: 0.37", "Env Mid Level: 1"},
}};
// clang-format on

inline const char* expectedValueText(const ExpectedValueTexts& row, int position) {
    // Whatever is neither 0 nor 37 falls through to at100, so 50 would get the text for 100
    // without an error.
    return position == 0 ? row.at0 : position == 37 ? row.at37 : row.at100;
}
