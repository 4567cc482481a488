#include "WavStreamHeader.h"

#include "WavFormat.h"

#include "AudioFormat.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// A file for libsndfile's virtual I/O that keeps the header it writes at the start and only
// counts the samples after it. libsndfile writes a WAV header once it knows the data's length,
// which it learns from a frame written at the very end.
class HeaderCapture {
  public:
    // Everything written so far is the header; later writes past it are samples.
    void endHeader() { headerDone = true; }
    const std::vector<unsigned char>& header() const { return bytes; }
    // Where the first sample write after the header landed, or -1.
    sf_count_t firstSampleAt() const { return sampleAt; }

    static SF_VIRTUAL_IO io() {
        return {[](void* self) { return capture(self).length; },
                [](sf_count_t offset, int whence, void* self) {
                    return capture(self).seek(offset, whence);
                },
                [](void*, sf_count_t, void*) -> sf_count_t { return 0; },
                [](const void* data, sf_count_t count, void* self) {
                    return capture(self).write(data, count);
                },
                [](void* self) { return capture(self).position; }};
    }

  private:
    static HeaderCapture& capture(void* self) { return *static_cast<HeaderCapture*>(self); }

    sf_count_t seek(sf_count_t offset, int whence) {
        const sf_count_t base = whence == SEEK_CUR ? position : whence == SEEK_END ? length : 0;
        if (base + offset < 0) return -1;
        position = base + offset;
        return position;
    }

    sf_count_t write(const void* data, sf_count_t count) {
        const auto size = static_cast<sf_count_t>(bytes.size());
        if (!headerDone || position + count <= size) {
            if (position + count > size) bytes.resize(static_cast<std::size_t>(position + count));
            std::memcpy(bytes.data() + position, data, static_cast<std::size_t>(count));
        } else if (position < size) {
            // Samples over the header: not a layout this stream can carry.
            return 0;
        } else if (sampleAt < 0) {
            sampleAt = position;
        }
        position += count;
        length = std::max(length, position);
        return count;
    }

    std::vector<unsigned char> bytes;
    bool headerDone = false;
    sf_count_t position = 0;
    sf_count_t length = 0;
    sf_count_t sampleAt = -1;
};

// A file for libsndfile's virtual I/O that is header followed by dataBytes zero bytes.
class HeaderReader {
  public:
    HeaderReader(const std::vector<unsigned char>& header, sf_count_t dataBytes)
        : header(header), length(static_cast<sf_count_t>(header.size()) + dataBytes) {}

    static SF_VIRTUAL_IO io() {
        return {
            [](void* self) { return reader(self).length; },
            [](sf_count_t offset, int whence, void* self) {
                HeaderReader& r = reader(self);
                const sf_count_t base = whence == SEEK_CUR   ? r.position
                                        : whence == SEEK_END ? r.length
                                                             : 0;
                r.position = std::clamp<sf_count_t>(base + offset, 0, r.length);
                return r.position;
            },
            [](void* data, sf_count_t count, void* self) { return reader(self).read(data, count); },
            [](const void*, sf_count_t, void*) -> sf_count_t { return 0; },
            [](void* self) { return reader(self).position; }};
    }

  private:
    static HeaderReader& reader(void* self) { return *static_cast<HeaderReader*>(self); }

    sf_count_t read(void* data, sf_count_t count) {
        count = std::min(count, length - position);
        auto* out = static_cast<unsigned char*>(data);
        for (sf_count_t i = 0; i < count; ++i, ++position) {
            const auto at = static_cast<std::size_t>(position);
            out[i] = at < header.size() ? header[at] : 0;
        }
        return count;
    }

    const std::vector<unsigned char>& header;
    sf_count_t length;
    sf_count_t position = 0;
};

std::runtime_error failure(const std::string& why) {
    return std::runtime_error("cannot make a WAV header for a stream: " + why);
}

// Checks that libsndfile reads the header back as frames frames of the format.
void check(const std::vector<unsigned char>& header, std::uint64_t frames) {
    HeaderReader file(header, static_cast<sf_count_t>(frames * AudioFormat::bytesPerFrame));
    SF_VIRTUAL_IO io = HeaderReader::io();
    SF_INFO info{};
    SNDFILE* sound = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (sound == nullptr) throw failure(sf_strerror(nullptr));
    sf_close(sound);
    const SF_INFO wanted = wavFormat();
    if (info.frames != static_cast<sf_count_t>(frames) || info.format != wanted.format ||
        info.channels != wanted.channels || info.samplerate != wanted.samplerate) {
        throw failure("it does not read back as " + std::to_string(frames) + " frames");
    }
}

} // namespace

std::vector<unsigned char> wavStreamHeader(std::uint64_t frames) {
    HeaderCapture file;
    SF_VIRTUAL_IO io = HeaderCapture::io();
    SF_INFO info = wavFormat();
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (sound == nullptr) throw failure(sf_strerror(nullptr));
    sf_command(sound, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    file.endHeader();
    if (frames > 0) {
        const std::array<float, AudioFormat::channelCount> lastFrame{};
        if (sf_seek(sound, static_cast<sf_count_t>(frames - 1), SEEK_SET) < 0 ||
            sf_writef_float(sound, lastFrame.data(), 1) != 1) {
            const std::string why = sf_strerror(sound);
            sf_close(sound);
            throw failure(why);
        }
    }
    if (const int closed = sf_close(sound); closed != 0) throw failure(sf_error_number(closed));
    // The samples must follow the header directly: the last frame lies where they say it does.
    const auto dataStart = static_cast<sf_count_t>(file.header().size());
    if (frames > 0 && file.firstSampleAt() != dataStart + static_cast<sf_count_t>(frames - 1) *
                                                              AudioFormat::bytesPerFrame) {
        throw failure("the samples do not follow the header");
    }
    check(file.header(), frames);
    return file.header();
}
