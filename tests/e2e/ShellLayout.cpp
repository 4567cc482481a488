// Prints, as bash assignments that tests/e2e/lib.sh sources, the points in the window that the
// end-to-end runs and scripts/measure click, and the benchmark's rich setting as positions of
// the window's sliders. Both come from what the window and the benchmark are built from (the
// layout, the logo's size, the parameter table, the benchmark's settings), so no script restates
// a coordinate or a value.
//
// Coordinates are client pixels of the main window. The frame has no menu bar or tool bar (its
// status bar is at the bottom), so its client area starts at the top-left corner of the window
// that xdotool moves the mouse in.
#include "BenchSettings.h"
#include "LogoPainter.h"
#include "ParameterTable.h"
#include "SynthParams.h"
#include "WindowLayout.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace {

struct Point {
    int x;
    int y;
};

const layout::SliderPlace& sliderOf(std::string_view name) {
    return layout::sliders[*parameterIndex(name)];
}

// The middle of a slider's trough.
Point sliderMiddle(const layout::SliderPlace& slider) {
    return {slider.x + layout::sliderWidth / 2, slider.y + layout::sliderHeight / 2};
}

// Two pixels into the left end of a slider's trough, at mid height: a click there moves the
// knob to position 0, or leaves it there, and gives the slider the keyboard focus.
Point sliderLeftEnd(const layout::SliderPlace& slider) {
    return {slider.x + 2, slider.y + layout::sliderHeight / 2};
}

Point buttonMiddle(int x, int y) {
    return {x + layout::buttonWidth / 2, y + layout::buttonHeight / 2};
}

// Inside the device list's first row: past the list's border, and less than a row's height down
// from the list's top.
Point firstDeviceRow() {
    return {layout::deviceListX + 15, layout::deviceListY + 10};
}

void printPoint(const char* variable, Point point, const char* what) {
    std::printf("# %s\n%s=(%d %d)\n", what, variable, point.x, point.y);
}

// The rich setting as "x y position" per slider it moves: the slider's left end to click, and
// the position whose value, position times the slider's scale, is the benchmark's. False, with
// a message, when a value lies between positions or beyond the slider's ends.
bool printRichSliders() {
    SynthParams rich;
    applyBenchSetting(rich, BenchSetting::rich);
    std::printf("# The benchmark's rich setting on the sliders: the left end of each slider it "
                "moves, and the position.\nE2E_RICH_SLIDERS=(\n");
    for (std::size_t row = 0; row < parameterCount; ++row) {
        const float value = parameterField(rich, row).load();
        // Left alone, the slider keeps the start-up value, which the window already has.
        if (value == startupValue(row)) continue;
        const ParameterInfo& info = parameterTable[row];
        const long position = std::lround(value / info.sliderScale);
        // The benchmark writes its values as decimals; position times scale may round to a
        // neighbouring float, which is the same setting.
        const float error =
            std::abs(scaledPosition(static_cast<int>(position), info.sliderScale) - value);
        if (position < layout::sliderMinimum || position > layout::sliderMaximum ||
            error > info.sliderScale * 1e-3f) {
            std::fprintf(
                stderr, "shell-layout: the rich setting's %.*s=%g is no position of its slider\n",
                static_cast<int>(info.name.size()), info.name.data(), static_cast<double>(value));
            return false;
        }
        const Point click = sliderLeftEnd(layout::sliders[row]);
        std::printf("    \"%d %d %ld\" # %.*s=%g\n", click.x, click.y, position,
                    static_cast<int>(info.name.size()), info.name.data(),
                    static_cast<double>(value));
    }
    std::printf(")\n");
    return true;
}

} // namespace

int main() {
    std::printf(
        "# Written by shell-layout from the window's layout and the benchmark's settings.\n");
    printPoint("E2E_OSC1_AMP", sliderMiddle(sliderOf("oscAmp1")), "Middle of \"Osc1 Amp\".");
    printPoint("E2E_OSC1_FREQ_LEFT", sliderLeftEnd(sliderOf("oscFreq1")),
               "Left end of \"Osc1 Freq\": a click there moves the slider to 0 or leaves it at 0.");
    printPoint("E2E_START_BUTTON", buttonMiddle(layout::startButtonX, layout::startButtonY),
               "Middle of \"Start Audio\".");
    printPoint("E2E_STOP_BUTTON", buttonMiddle(layout::stopButtonX, layout::stopButtonY),
               "Middle of \"Stop Audio\".");
    printPoint("E2E_FIRST_ROW", firstDeviceRow(), "In the device list's first row.");
    constexpr int side = 40;
    std::printf("# A square in the middle of the logo, as ImageMagick's -crop geometry.\n"
                "E2E_LOGO_CROP=%dx%d+%d+%d\n",
                side, side, layout::logoX + LogoPainter::width / 2 - side / 2,
                layout::logoY + LogoPainter::height / 2 - side / 2);
    return printRichSliders() ? 0 : 1;
}
