#include "audio/RecordingWriter.h"

#include "dsp/AudioFormat.h"
#include "files/PathRefused.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

// What a recording may name: files only; a stream has no place for the header's final sizes.
const OutputRules recordingRules{"", false, "a recording is a regular file"};

// How often the thread looks for frames: a tenth of what the smallest ring holds.
constexpr std::chrono::milliseconds idlePause{20};

} // namespace

std::string RecordingWriter::lostText(std::uint64_t lost, double rate) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(lost) / rate);
    return std::to_string(lost) + " frames (" + seconds +
           " s) were not recorded: the disk did not keep up, and the recording has gaps";
}

RecordingWriter::RecordingWriter(const std::string& path, double rate, RecordingTap& tap)
    : tap(tap), rate(rate), target(OutputTarget::find(path, recordingRules)), file(target) {
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = AudioFormat::channelCount;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    sound = sf_open_fd(file.descriptor(), SFM_WRITE, &info, SF_FALSE);
    if (sound == nullptr) throw std::runtime_error(target.cannotWrite(sf_strerror(nullptr)));
}

RecordingWriter::~RecordingWriter() {
    if (thread.joinable()) thread.join();
    if (sound != nullptr) sf_close(sound);
}

void RecordingWriter::start(unsigned pauseMs) {
    thread = std::thread([this, pauseMs] { run(pauseMs); });
}

void RecordingWriter::run(unsigned pauseMs) {
    std::vector<float> chunk(chunkFrames * AudioFormat::channelCount);
    for (;;) {
        // Read first: once ended, the take below finds the last frames kept.
        const bool ended = tap.ended();
        const std::size_t frames = tap.take(chunk.data(), chunkFrames);
        if (frames > 0 && outcome.failure.empty()) {
            const auto count = static_cast<sf_count_t>(frames);
            if (sf_writef_float(sound, chunk.data(), count) != count) {
                // The ring is still emptied, so that the callback keeps its room and the end
                // still comes; the old file stays.
                outcome.failure = target.cannotWrite(sf_strerror(sound));
            } else {
                outcome.frames += frames;
            }
        }
        if (frames == 0) {
            if (ended) break;
            std::this_thread::sleep_for(idlePause);
        } else if (pauseMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    }
    outcome.lost = tap.lostFrames();
    const std::string failure = finish();
    if (outcome.failure.empty()) outcome.failure = failure;
    done.store(true, std::memory_order_release);
}

std::string RecordingWriter::finish() {
    if (outcome.lost > 0 && outcome.failure.empty()) {
        // A comment chunk after the samples, which WAV readers show.
        sf_set_string(sound, SF_STR_COMMENT, lostText(outcome.lost, rate).c_str());
    }
    const int closed = sf_close(sound);
    sound = nullptr;
    if (!outcome.failure.empty()) return outcome.failure;
    if (closed != 0) return target.cannotWrite(sf_error_number(closed));
    try {
        file.commit();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return {};
}

RecordingWriter::Outcome RecordingWriter::wait() {
    if (thread.joinable()) thread.join();
    return outcome;
}
