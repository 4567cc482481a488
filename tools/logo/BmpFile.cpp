/*
 * Builds the whole bitmap in memory, header first and then the padded pixel rows, and writes it to
 * the file in one call.
 */
#include "tools/logo/BmpFile.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace {

// Puts the low byte first whatever the host's byte order, as the format asks: 0x1234 becomes 34
// 12. put32 builds on this by sending the low half first.
void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

} // namespace

bool BmpFile::write(const std::string& path, const RgbImage& image) {
    constexpr std::uint32_t headerSize = 14 + 40;
    // Each row is padded to a multiple of four bytes.
    const auto rowSize = static_cast<std::uint32_t>((image.width() * 3 + 3) / 4 * 4);
    const auto pixelBytes = rowSize * static_cast<std::uint32_t>(image.height());

    std::vector<std::uint8_t> out;
    out.reserve(headerSize + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, headerSize + pixelBytes);
    put32(out, 0);
    // The pixels start right after the two headers, at byte 54.
    put32(out, headerSize);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(image.width()));
    // A positive height declares the rows to be stored bottom up, so it must agree with the order
    // of the loop below.
    put32(out, static_cast<std::uint32_t>(image.height()));
    put16(out, 1);  // planes
    put16(out, 24); // bits per pixel
    put32(out, 0);  // no compression
    put32(out, pixelBytes);
    put32(out, 2835); // 72 dots per inch, in pixels per metre
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);

    // Rows go bottom up, each pixel as blue, green, red.
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb pixel = image.at(x, y);
            out.push_back(pixel.b);
            out.push_back(pixel.g);
            out.push_back(pixel.r);
        }
        // A row 130 pixels wide has 390 bytes and a rowSize of 392, so two zero bytes follow it; a
        // width divisible by four gets none.
        for (auto pad = static_cast<std::uint32_t>(image.width() * 3); pad < rowSize; ++pad) {
            out.push_back(0);
        }
    }

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
