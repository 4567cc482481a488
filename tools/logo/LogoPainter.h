#pragma once

#include "tools/logo/PixelImage.h"

// Draws the window's logo: a sine voice shaped by the six-segment envelope on a dark panel,
// with the word "SYNTH" below, sized for the room right of the device list.
class LogoPainter {
  public:
    // Size of the picture in pixels.
    static constexpr int width = 130;
    static constexpr int height = 110;

    // The finished picture; the same on every call.
    static RgbImage paint();

    // True inside the panel, a rectangle with rounded corners over the whole picture; outside
    // it, at the corners, the picture shows the window's grey.
    static bool insidePanel(int x, int y);
};
