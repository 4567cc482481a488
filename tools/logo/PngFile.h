#pragma once

#include "tools/logo/PixelImage.h"

#include <string>

// Writes pictures as 8-bit RGBA PNG files, compressed with zlib. The few chunks a PNG needs are
// written here, so that the build-time logo program links nothing but zlib.
class PngFile {
  public:
    // Writes image to path; false when the file cannot be written.
    static bool write(const std::string& path, const RgbaImage& image);
};
