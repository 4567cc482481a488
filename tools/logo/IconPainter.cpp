/*
 * Shrinks the painted logo into a square icon by averaging areas. Each icon pixel is mapped back
 * to a rectangle of the logo, and the panel pixels under it are summed by the area they share with
 * it. The sum gives the colour, and the share of the rectangle that the panel covers gives the
 * opacity.
 */
#include "tools/logo/IconPainter.h"

#include "tools/logo/LogoPainter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Keeps the scale at 1 or more, so an icon pixel is never smaller than a logo pixel.
static_assert(IconPainter::largest == LogoPainter::width);

namespace {

// Length of the overlap of [a0, a1) and [b0, b1).
double overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

// Rounds to the nearest level and clamps, so that a rounding error in the average cannot wrap
// around in the byte.
std::uint8_t channel(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

RgbaImage IconPainter::paint(int size) {
    if (size < 1 || size > largest) {
        throw std::invalid_argument("icon size out of range");
    }
    const RgbImage logo = LogoPainter::paint();
    // The logo's width fills the square; its height is centred.
    const double scale = static_cast<double>(LogoPainter::width) / size;
    // Measured in icon pixels, while scale is logo pixels per icon pixel: at size 65 the scale is
    // 2, and icon column 10 covers logo columns 20 and 21.
    const double top = (size - LogoPainter::height / scale) / 2.0;

    RgbaImage icon(size, size);
    for (int y = 0; y < size; ++y) {
        const double y0 = (y - top) * scale;
        const double y1 = (y + 1 - top) * scale;
        for (int x = 0; x < size; ++x) {
            const double x0 = x * scale;
            const double x1 = (x + 1) * scale;
            // Each logo pixel counts by the share of its area under this icon pixel; pixels
            // outside the panel (the window's grey around its corners) become transparency.
            double covered = 0.0;
            double r = 0.0;
            double g = 0.0;
            double b = 0.0;
            // The range is cut to the logo and may take in one row or column too many; its overlap
            // is zero, so the weight test drops it.
            const int firstRow = std::max(0, static_cast<int>(std::floor(y0)));
            const int lastRow = std::min(LogoPainter::height - 1, static_cast<int>(std::ceil(y1)));
            const int firstColumn = std::max(0, static_cast<int>(std::floor(x0)));
            const int lastColumn =
                std::min(LogoPainter::width - 1, static_cast<int>(std::ceil(x1)));
            for (int sy = firstRow; sy <= lastRow; ++sy) {
                const double wy = overlap(y0, y1, sy, sy + 1);
                for (int sx = firstColumn; sx <= lastColumn; ++sx) {
                    const double weight = wy * overlap(x0, x1, sx, sx + 1);
                    if (weight <= 0.0 || !LogoPainter::insidePanel(sx, sy)) continue;
                    const Rgb pixel = logo.at(sx, sy);
                    covered += weight;
                    r += weight * pixel.r;
                    g += weight * pixel.g;
                    b += weight * pixel.b;
                }
            }
            // Nothing of the panel lies here, so the pixel stays as the image was created, and the
            // division below never meets a zero.
            if (covered <= 0.0) continue;
            // Dividing by covered, not by the full area, keeps the colour at full strength on the
            // panel's edge. At size 65 a pixel spans 4 logo pixels; with 3 of them in the panel
            // its alpha is 255 * 3 / 4, rounded to 191.
            icon.set(x, y,
                     {channel(r / covered), channel(g / covered), channel(b / covered),
                      channel(255.0 * covered / (scale * scale))});
        }
    }
    return icon;
}
