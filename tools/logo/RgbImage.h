#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture as 8-bit red, green and blue per pixel, rows from the top.
class RgbImage {
  public:
    // One pixel's colour.
    struct Rgb {
        std::uint8_t r;
        std::uint8_t g;
        std::uint8_t b;
        bool operator==(const Rgb&) const = default;
    };

    // A width by height picture filled with fill.
    RgbImage(int width, int height, Rgb fill)
        : w(width), h(height), pixels(static_cast<std::size_t>(width * height), fill) {}

    // Columns.
    int width() const { return w; }
    // Rows.
    int height() const { return h; }
    // The pixel at column x, row y (from the top).
    Rgb at(int x, int y) const { return pixels[index(x, y)]; }
    // Sets the pixel at column x, row y.
    void set(int x, int y, Rgb colour) { pixels[index(x, y)] = colour; }

  private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * w + x); }

    int w;
    int h;
    std::vector<Rgb> pixels;
};
