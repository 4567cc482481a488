/*
 * Paints the logo in layers on one image: the panel with its rim, the centre line, the two
 * envelope curves, the voice and last the word. The order matters, since each layer is blended
 * over what is already there. The curves are functions from t, 0 to 1 across the plot, to a height
 * in pixels, and drawCurve turns them into lines. Everything after the panel goes through blend,
 * which keeps it within the rounded shape that insidePanel defines.
 */
#include "tools/logo/LogoPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr Rgb windowGrey{224, 224, 224};
constexpr Rgb panelTop{16, 22, 48};
constexpr Rgb panelBottom{46, 24, 72};
constexpr Rgb rim{120, 140, 210};
constexpr Rgb envelopeAmber{255, 176, 64};
constexpr Rgb waveCyan{90, 225, 255};
constexpr Rgb waveMagenta{255, 96, 200};
constexpr Rgb letterWhite{246, 242, 255};
constexpr Rgb letterShadow{8, 8, 20};

constexpr int margin = 8;
constexpr int cornerRadius = 12;
constexpr double waveCentre = 40.0;
constexpr double waveHeight = 26.0;

// Moves from a to b as t goes from 0 to 1, and clamps t so that no channel leaves the range
// between the two. 16 and 46 at t = 0.5 give 31.
Rgb mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto channel = [t](std::uint8_t x, std::uint8_t y) {
        return static_cast<std::uint8_t>(std::lround(x + (y - x) * t));
    };
    return {channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

// The six segments over t from 0 to 1: attack, hold, decay to the mid level, climb back, hold,
// release.
double envelopeAt(double t) {
    constexpr double mid = 0.45;
    constexpr std::array<double, 7> edges{0.0, 0.12, 0.27, 0.45, 0.6, 0.76, 1.0};
    if (t < edges[1]) return t / edges[1];
    if (t < edges[2]) return 1.0;
    // Each sloping segment scales t by its own length. At t = 0.36, halfway from 0.27 to 0.45, the
    // level is 1 - 0.55 * 0.5 = 0.725.
    if (t < edges[3]) return 1.0 - (1.0 - mid) * (t - edges[2]) / (edges[3] - edges[2]);
    if (t < edges[4]) return mid + (1.0 - mid) * (t - edges[3]) / (edges[4] - edges[3]);
    if (t < edges[5]) return 1.0;
    return std::max(0.0, 1.0 - (t - edges[5]) / (edges[6] - edges[5]));
}

// Two partials of the voice.
double voiceAt(double t) {
    const double phase = 2.0 * std::numbers::pi * t;
    // The weights add up to 1, so the result stays within -1 to 1 and the voice cannot leave its
    // envelope.
    return 0.7 * std::sin(5.0 * phase) + 0.3 * std::sin(11.0 * phase + 0.7);
}

// Blends colour over the pixel with the given coverage, 0 to 1.
void blend(RgbImage& image, int x, int y, Rgb colour, double coverage) {
    // insidePanel is false for coordinates beyond the image too, so callers may pass pixels past
    // the edge, as glows and shadows can, without the image being touched there.
    if (coverage <= 0.0 || !LogoPainter::insidePanel(x, y)) return;
    image.set(x, y, mix(image.at(x, y), colour, coverage));
}

// Distance from (px, py) to the segment from a to b.
double segmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double lengthSquared = dx * dx + dy * dy;
    // The nearest point is the projection onto the line, held between the ends. For a segment from
    // (0, 0) to (10, 0), the point (13, 4) is measured from the end (10, 0), at distance 5. A
    // segment without length counts as the point a.
    const double t = lengthSquared > 0.0
                         ? std::clamp(((px - ax) * dx + (py - ay) * dy) / lengthSquared, 0.0, 1.0)
                         : 0.0;
    const double ex = ax + t * dx - px;
    const double ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

// Draws y = curve(t), t from 0 to 1 across the plot, as a polyline with anti-aliased edges and
// a soft glow that falls off with the true distance to the line.
template <typename Curve>
void drawCurve(RgbImage& image, Curve curve, Rgb colourLeft, Rgb colourRight, double halfWidth,
               double glow) {
    constexpr int samplesPerPixel = 4;
    constexpr int reach = 4;
    const double left = margin;
    const double right = LogoPainter::width - margin - 1;
    // The plot runs from column 8 to 121, which makes 453 samples a quarter of a pixel apart.
    const int count = static_cast<int>((right - left) * samplesPerPixel) + 1;
    std::vector<double> xs(static_cast<std::size_t>(count));
    std::vector<double> ys(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / (count - 1);
        xs[static_cast<std::size_t>(i)] = left + t * (right - left);
        ys[static_cast<std::size_t>(i)] = curve(t);
    }
    // Starts and ends a few columns outside the plot so that the glow can fade out past the ends
    // of the line.
    for (int x = margin - reach; x < LogoPainter::width - margin + reach; ++x) {
        for (int y = 0; y < LogoPainter::height; ++y) {
            double distance = 1e9;
            for (int i = 0; i + 1 < count; ++i) {
                const auto a = static_cast<std::size_t>(i);
                // Segments more than reach columns away are skipped to save work. At that distance
                // a glow of 0.35 is down to about 0.02, so the cut hardly shows.
                if (xs[a + 1] < x - reach || xs[a] > x + reach) continue;
                distance =
                    std::min(distance, segmentDistance(x, y, xs[a], ys[a], xs[a + 1], ys[a + 1]));
            }
            // Full colour near the line, then a fade one pixel wide. A half width of 0.7 is solid
            // up to distance 0.2 and gone at 1.2; 0.35 reaches at most 0.85, which gives a fainter
            // line.
            const double core = std::clamp(halfWidth + 0.5 - distance, 0.0, 1.0);
            const double halo = glow * std::exp(-distance * distance / 6.0);
            const double t = std::clamp((x - left) / (right - left), 0.0, 1.0);
            // The stronger of line and halo counts, not their sum, so the coverage stays within 1.
            blend(image, x, y, mix(colourLeft, colourRight, t), std::max(core, halo));
        }
    }
}

// 5 by 7 glyphs for the letters of the word, one row per byte, bit 4 leftmost.
struct Glyph {
    char letter;
    std::array<std::uint8_t, 7> rows;
};
constexpr std::array<Glyph, 5> glyphs{{
    {'S', {0x0E, 0x11, 0x10, 0x0E, 0x01, 0x11, 0x0E}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
}};

void drawWord(RgbImage& image, const char* word, int top, int scale) {
    const int glyphWidth = 5 * scale;
    const int gap = scale + 1;
    int count = 0;
    for (const char* c = word; *c != '\0'; ++c)
        ++count;
    // The gaps lie only between letters. Five letters at scale 3 take 5 * 15 + 4 * 4 = 91 pixels,
    // so the word starts at column 19.
    const int total = count * glyphWidth + (count - 1) * gap;
    int left = (LogoPainter::width - total) / 2;
    for (const char* c = word; *c != '\0'; ++c, left += glyphWidth + gap) {
        const auto glyph = std::find_if(glyphs.begin(), glyphs.end(),
                                        [c](const Glyph& g) { return g.letter == *c; });
        // A character without a glyph draws nothing but keeps its width, because the loop header
        // still moves left on.
        if (glyph == glyphs.end()) continue;
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                // Column 0 tests bit 4 and column 4 tests bit 0.
                if (((glyph->rows[static_cast<std::size_t>(row)] >> (4 - column)) & 1) == 0) {
                    continue;
                }
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        const int x = left + column * scale + dx;
                        const int y = top + row * scale + dy;
                        // The shadow falls one pixel right and down, on a spot the loops reach
                        // later. If that spot belongs to the letter, its full-coverage pixel then
                        // hides the shadow, so the shadow remains only outside the strokes.
                        blend(image, x + 1, y + 1, letterShadow, 0.8);
                        // Light at the top of each letter, cooler toward its foot.
                        const double shade = static_cast<double>(row * scale + dy) / (7 * scale);
                        blend(image, x, y, mix(letterWhite, waveCyan, 0.6 * shade), 1.0);
                    }
                }
            }
        }
    }
}

} // namespace

// Clamping finds the nearest point of the rectangle inset by the radius, and the pixel is inside
// when it lies within the radius of that point. This rounds the corners and leaves the sides
// straight: (0, 0) has a squared distance of 288 against 144 and is outside, while (12, 0) has
// exactly 144 and is inside.
bool LogoPainter::insidePanel(int x, int y) {
    const int right = width - 1;
    const int bottom = height - 1;
    const int cx = std::clamp(x, cornerRadius, right - cornerRadius);
    const int cy = std::clamp(y, cornerRadius, bottom - cornerRadius);
    const int dx = x - cx;
    const int dy = y - cy;
    return dx * dx + dy * dy <= cornerRadius * cornerRadius;
}

RgbImage LogoPainter::paint() {
    RgbImage image(width, height, windowGrey);

    for (int y = 0; y < height; ++y) {
        const Rgb row = mix(panelTop, panelBottom, static_cast<double>(y) / (height - 1));
        for (int x = 0; x < width; ++x) {
            if (!insidePanel(x, y)) continue;
            // A one-pixel rim where the panel meets the window.
            const bool edge = !insidePanel(x - 1, y) || !insidePanel(x + 1, y) ||
                              !insidePanel(x, y - 1) || !insidePanel(x, y + 1);
            // Neighbours beyond the image count as outside, so the straight sides along the
            // image's border get the rim as well as the corners.
            image.set(x, y, edge ? rim : row);
        }
    }

    // Faint centre line of the plot.
    for (int x = margin; x < width - margin; ++x) {
        blend(image, x, static_cast<int>(waveCentre), rim, 0.25);
    }

    // The envelope above and below, then the voice it shapes.
    auto upper = [](double t) { return waveCentre - waveHeight * envelopeAt(t); };
    // The curves reach 26 pixels either side of row 40, so they span rows 14 to 66 and stay clear
    // of the word, which starts at row 76.
    auto lower = [](double t) { return waveCentre + waveHeight * envelopeAt(t); };
    drawCurve(image, upper, envelopeAmber, envelopeAmber, 0.35, 0.0);
    drawCurve(image, lower, envelopeAmber, envelopeAmber, 0.35, 0.0);
    // Rows count downward, so subtracting makes positive values rise. The envelope as a factor
    // keeps the wave between the two amber curves.
    auto voice = [](double t) { return waveCentre - waveHeight * envelopeAt(t) * voiceAt(t); };
    drawCurve(image, voice, waveCyan, waveMagenta, 0.7, 0.35);

    drawWord(image, "SYNTH", 76, 3);
    return image;
}
