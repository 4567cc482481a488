#pragma once

#include "RgbImage.h"

#include <string>

// Writes pictures as uncompressed 24-bit Windows bitmaps.
class BmpFile {
  public:
    // Writes image to path; false when the file cannot be written.
    static bool write(const std::string& path, const RgbImage& image);
};
