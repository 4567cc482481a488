#pragma once

#include "tools/logo/PixelImage.h"

#include <string>

// Writes pictures as uncompressed 24-bit Windows bitmaps. It writes the few header fields itself
// because the logo is drawn at build time, by a program that links no toolkit.
class BmpFile {
  public:
    // Writes image to path; false when the file cannot be written.
    static bool write(const std::string& path, const RgbImage& image);
};
