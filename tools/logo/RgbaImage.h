#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture with 8-bit red, green, blue and opacity per pixel, rows from the top; colours are
// not premultiplied.
class RgbaImage {
  public:
    // One pixel; alpha 0 is fully transparent, 255 opaque.
    struct Rgba {
        std::uint8_t r;
        std::uint8_t g;
        std::uint8_t b;
        std::uint8_t a;
        bool operator==(const Rgba&) const = default;
    };

    // A width by height picture, fully transparent.
    RgbaImage(int width, int height)
        : w(width), h(height), pixels(static_cast<std::size_t>(width * height), Rgba{0, 0, 0, 0}) {}

    // Columns.
    int width() const { return w; }
    // Rows.
    int height() const { return h; }
    // The pixel at column x, row y (from the top).
    Rgba at(int x, int y) const { return pixels[index(x, y)]; }
    // Sets the pixel at column x, row y.
    void set(int x, int y, Rgba colour) { pixels[index(x, y)] = colour; }

  private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * w + x); }

    int w;
    int h;
    std::vector<Rgba> pixels;
};
