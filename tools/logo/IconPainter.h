#pragma once

#include "tools/logo/PixelImage.h"

// Draws the application's icon: the logo's panel scaled down into a square, transparent where
// the panel is not, as desktops show icons on any background.
class IconPainter {
  public:
    // Icon sides are from 1 pixel up to the logo's width: the logo is only ever scaled down.
    static constexpr int largest = 130;

    // A size by size icon; size must lie in 1..largest.
    static RgbaImage paint(int size);
};
