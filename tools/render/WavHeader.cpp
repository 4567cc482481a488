/*
 * Assembles the header in memory by appending fields in file order, with sizes worked out from the
 * frame count beforehand, so nothing has to be patched afterwards.
 */
#include "tools/render/WavHeader.h"

#include "dsp/AudioFormat.h"

#include <stdexcept>
#include <string_view>

namespace {

constexpr std::uint16_t ieeeFloat = 3;
constexpr std::uint32_t bytesPerSample = 4;
// The 16 bytes from the format tag to the bits per sample, plus the 2-byte extension size.
constexpr std::uint32_t formatChunkSize = 18;
constexpr std::uint32_t factChunkSize = 4;
// RIFF type, then each chunk's 8-byte head and body, before the samples.
constexpr std::uint32_t riffBytesBeforeData = 4 + (8 + formatChunkSize) + (8 + factChunkSize) + 8;

class LittleEndianBytes {
  public:
    // Appends the characters without a length or padding, so a text of other than four would shift
    // the fields after it.
    void text(std::string_view fourCharacters) {
        bytes.insert(bytes.end(), fourCharacters.begin(), fourCharacters.end());
    }
    void u16(std::uint16_t value) { unsigned_(value, 2); }
    void u32(std::uint32_t value) { unsigned_(value, 4); }
    std::vector<unsigned char> bytes;

  private:
    // Shifting puts the lowest byte first whatever the machine's own order: 18 in four bytes
    // becomes 12 00 00 00 in hexadecimal.
    void unsigned_(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    }
};

} // namespace

std::vector<unsigned char> wavHeader(std::uint64_t frames, std::uint32_t rate) {
    // Must precede the narrowing to 32 bits below. The limit stays 4096 bytes under the 32-bit
    // maximum for 8-byte frames, which leaves room for the 50 bytes added in the RIFF size.
    if (frames > maxWavHeaderFrames) {
        throw std::length_error("a WAV file holds at most " + std::to_string(maxWavHeaderFrames) +
                                " frames");
    }
    constexpr std::uint32_t channels = AudioFormat::channelCount;
    constexpr std::uint32_t blockAlign = channels * bytesPerSample;
    const auto dataBytes = static_cast<std::uint32_t>(frames * blockAlign);

    LittleEndianBytes out;
    out.text("RIFF");
    // Counts what follows this field: 50 header bytes and the samples, which makes the whole
    // header 58 bytes long.
    out.u32(riffBytesBeforeData + dataBytes);
    out.text("WAVE");
    out.text("fmt ");
    out.u32(formatChunkSize);
    out.u16(ieeeFloat);
    out.u16(channels);
    out.u32(rate);
    out.u32(rate * blockAlign);
    out.u16(blockAlign);
    out.u16(8 * bytesPerSample);
    // No extension follows.
    out.u16(0);
    out.text("fact");
    out.u32(factChunkSize);
    // Counts frames, not the samples of all channels together.
    out.u32(static_cast<std::uint32_t>(frames));
    out.text("data");
    out.u32(dataBytes);
    return out.bytes;
}
