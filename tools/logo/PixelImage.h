#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One pixel of the logo: 8-bit red, green and blue.
struct Rgb {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    bool operator==(const Rgb&) const = default;
};

// One pixel of an icon: Rgb with an opacity, alpha 0 fully transparent, 255 opaque; colours are
// not premultiplied.
struct Rgba {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
    std::uint8_t a;
    bool operator==(const Rgba&) const = default;
};

// A picture of Pixel per pixel, rows from the top.
template <class Pixel> class PixelImage {
  public:
    // A width by height picture filled with fill: by default all zero, black or transparent.
    PixelImage(int width, int height, Pixel fill = Pixel{})
        : w(width), h(height), pixels(static_cast<std::size_t>(width * height), fill) {}

    // Columns.
    int width() const { return w; }
    // Rows.
    int height() const { return h; }
    // The pixel at column x, row y (from the top).
    Pixel at(int x, int y) const { return pixels[index(x, y)]; }
    // Sets the pixel at column x, row y.
    void set(int x, int y, Pixel colour) { pixels[index(x, y)] = colour; }

  private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y * w + x); }

    int w;
    int h;
    std::vector<Pixel> pixels;
};

using RgbImage = PixelImage<Rgb>;
using RgbaImage = PixelImage<Rgba>;
