// Prints, as bash assignments that scripts/lib/e2e.sh sources, the points in the window that the
// end-to-end runs and scripts/measure click, and the benchmark's rich setting as positions of
// the window's sliders. Both come from what the window and the benchmark are built from (the
// layout, the logo's size, the parameter table, the benchmark's settings), so no script restates
// a coordinate or a value.
//
// Coordinates are client pixels of the main window. The frame has no menu bar or tool bar (its
// status bar is at the bottom), so its client area starts at the top-left corner of the window
// that xdotool moves the mouse in.
#include "bench/BenchSettings.h"
#include "engine/ParameterTable.h"
#include "engine/SynthParams.h"
#include "tools/logo/LogoPainter.h"
#include "ui/WindowLayout.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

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

// A slider that the rich setting moves, and the position it moves it to.
struct RichSlider {
    std::size_t row;
    int position;
};

// The sliders the rich setting `rich` moves away from the window's start-up values, each with the
// position whose value, position times the slider's scale, is the benchmark's; nothing,
// with a message, when a value lies between positions or beyond the slider's ends.
std::optional<std::vector<RichSlider>> richSliders(const SynthParams& rich) {
    std::vector<RichSlider> moved;
    for (std::size_t row = 0; row < parameterCount; ++row) {
        const float value = parameterField(rich, row).load();
        // Left alone, the slider keeps the start-up value, which the window already has.
        if (value == startupValue(row)) continue;
        const ParameterInfo& info = parameterTable[row];
        const long position = std::lround(value / info.sliderScale);
        // The benchmark writes its values as decimals; position times scale may round to a
        // neighbouring float, which is the same setting.
        if (position < layout::sliderMinimum || position > layout::sliderMaximum ||
            std::abs(scaledPosition(static_cast<int>(position), info.sliderScale) - value) >
                info.sliderScale * 1e-3f) {
            std::fprintf(
                stderr, "shell-layout: the rich setting's %.*s=%g is no position of its slider\n",
                static_cast<int>(info.name.size()), info.name.data(), static_cast<double>(value));
            return std::nullopt;
        }
        moved.push_back({row, static_cast<int>(position)});
    }
    return moved;
}

// E2E_RICH_SLIDERS holds "x y position" per slider: the slider's left end to click and the
// position. E2E_RICH_RENDER holds the values the window then has, as synth-render's settings:
// nine digits give back each float exactly.
void printRichSliders(const std::vector<RichSlider>& moved, const SynthParams& rich) {
    std::printf("# The benchmark's rich setting on the sliders: the left end of each slider it "
                "moves, and the position.\nE2E_RICH_SLIDERS=(\n");
    for (const RichSlider& slider : moved) {
        const Point click = sliderLeftEnd(layout::sliders[slider.row]);
        const std::string_view name = parameterTable[slider.row].name;
        std::printf("    \"%d %d %d\" # %.*s=%g\n", click.x, click.y, slider.position,
                    static_cast<int>(name.size()), name.data(),
                    static_cast<double>(parameterField(rich, slider.row).load()));
    }
    std::printf(")\n# The values the sliders then have, as synth-render's settings.\n"
                "E2E_RICH_RENDER=(\n");
    for (const RichSlider& slider : moved) {
        const ParameterInfo& info = parameterTable[slider.row];
        std::printf("    %.*s=%.9g\n", static_cast<int>(info.name.size()), info.name.data(),
                    static_cast<double>(scaledPosition(slider.position, info.sliderScale)));
    }
    std::printf(")\n");
}

} // namespace

int main() {
    std::printf(
        "# Written by shell-layout from the window's layout and the benchmark's settings.\n");
    printPoint("E2E_OSC1_AMP", sliderMiddle(sliderOf("oscAmp1")), "Middle of \"Osc1 Amp\".");
    printPoint("E2E_OSC2_AMP", sliderMiddle(sliderOf("oscAmp2")), "Middle of \"Osc2 Amp\".");
    printPoint("E2E_OSC1_AMP_LEFT", sliderLeftEnd(sliderOf("oscAmp1")),
               "Left end of \"Osc1 Amp\": a click there focuses it, leaving it at its start, 0.");
    printPoint("E2E_OSC1_FREQ_LEFT", sliderLeftEnd(sliderOf("oscFreq1")),
               "Left end of \"Osc1 Freq\": a click there moves the slider to 0 or leaves it at 0.");
    printPoint("E2E_START_BUTTON", buttonMiddle(layout::startButtonX, layout::startButtonY),
               "Middle of \"Start Audio\".");
    printPoint("E2E_STOP_BUTTON", buttonMiddle(layout::stopButtonX, layout::stopButtonY),
               "Middle of \"Stop Audio\".");
    printPoint("E2E_FIRST_ROW", firstDeviceRow(), "In the device list's first row.");
    // Below the first column's last label, left of the buttons: no control there.
    printPoint("E2E_BACKGROUND",
               {layout::sliders[0].x + 10, layout::startButtonY + layout::buttonHeight / 2},
               "The window's background, beside \"Start Audio\".");
    std::printf("# The grey of the window's background (red, green and blue alike).\n"
                "E2E_WINDOW_GREY=%d\n",
                layout::backgroundGrey);
    constexpr int side = 40;
    std::printf("# A square in the middle of the logo, as ImageMagick's -crop geometry.\n"
                "E2E_LOGO_CROP=%dx%d+%d+%d\n",
                side, side, layout::logoX + LogoPainter::width / 2 - side / 2,
                layout::logoY + LogoPainter::height / 2 - side / 2);
    SynthParams rich;
    applyBenchSetting(rich, BenchSetting::rich);
    const std::optional<std::vector<RichSlider>> moved = richSliders(rich);
    if (!moved) return 1;
    printRichSliders(*moved, rich);
    return 0;
}
