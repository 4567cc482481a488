/*
 * Builds a whole PNG in memory and then writes it to disk in one go. The pixels are laid out row
 * by row, packed by zlib into a single IDAT chunk and framed by the signature, IHDR and IEND. The
 * file is opened only after compression has succeeded, so a zlib failure leaves an existing file
 * at the path untouched.
 */
#include "tools/logo/PngFile.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG stores its numbers big-endian.
void put32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

// A chunk: length, type, data, and the CRC over type and data.
void putChunk(Bytes& out, const char (&type)[5], const Bytes& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    // Four characters, not five: the array's terminating zero is not part of the chunk.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC starts at typeAt because PNG leaves the length field out of it.
    const uLong crc =
        crc32(crc32(0L, Z_NULL, 0), out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    put32(out, static_cast<std::uint32_t>(crc));
}

} // namespace

bool PngFile::write(const std::string& path, const RgbaImage& image) {
    const auto width = static_cast<std::uint32_t>(image.width());
    const auto height = static_cast<std::uint32_t>(image.height());

    // Each row: filter type 0 (none), then the pixels as red, green, blue, alpha.
    Bytes raw;
    // One filter byte per row on top of four per pixel: 2 by 2 pixels take 2 * (1 + 8) = 18 bytes.
    raw.reserve(height * (1 + width * 4));
    for (int y = 0; y < image.height(); ++y) {
        raw.push_back(0);
        for (int x = 0; x < image.width(); ++x) {
            const Rgba pixel = image.at(x, y);
            raw.insert(raw.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
        }
    }
    // The worst case for this input; compress2 replaces it with the real length, to which packed
    // is then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);

    Bytes header;
    put32(header, width);
    put32(header, height);
    header.insert(header.end(), {8,   // bits per channel
                                 6,   // colour type: RGB with alpha
                                 0,   // deflate
                                 0,   // adaptive filtering, here always "none"
                                 0}); // not interlaced

    constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes out(signature.begin(), signature.end());
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", packed);
    // Even without data the chunk carries a length of 0 and a CRC over its type.
    putChunk(out, "IEND", {});

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}
