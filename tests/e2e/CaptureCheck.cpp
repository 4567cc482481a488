// Compares what the audio device received with the offline render of the same voice.
//
//   capture-check [--rate N] match  CAPTURE RENDER
//   capture-check [--rate N] change CAPTURE RENDER BEFORE_HZ AFTER_HZ
//   capture-check [--rate N] sound  CAPTURE
//   capture-check [--rate N] gated  CAPTURE RENDER
//   capture-check [--rate N] late-gated CAPTURE RENDER HZ
//   capture-check [--rate N] tone   CAPTURE HZ PEAK SECONDS
//   capture-check [--rate N] stretch CAPTURE RENDER
//
// Both files are raw interleaved little-endian float32 stereo. "match": every captured frame
// equals the render. "change": the capture equals the render up to some frame and from there on
// sounds at another pitch. "sound": the capture is audible. "gated": the capture is silence, then
// one stretch of the render's own frames (at the same place in the stream, wherever the device's
// priming puts it), then silence again: the render's voice switched on and off while it played.
// "late-gated": like "gated", but the stretch may be any run of the render's frames, for a
// recorder that joined the stream after its start (a JACK client), and it sounds at HZ.
// "tone": the last SECONDS of the capture are a sine of HZ whose peak is PEAK. "stretch": after
// the silence of a recorder not yet connected, every captured frame is the render's, from
// wherever in the render the capture began (a host that played before the recording started).
// --rate gives the frames per second both files were made at (44100 unless given), for pitches
// and durations. Prints what it found; exits 1 when a check fails, 2 on bad input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

double sampleRate = 44100.0;
// A tenth of a second at 44100 Hz: every stretch the checks rely on must be at least this long,
// so that a nearly empty capture cannot pass.
constexpr std::size_t minimumFrames = 4410;

struct Stereo {
    std::vector<float> samples; // interleaved left, right
    std::size_t frames() const { return samples.size() / 2; }
    float left(std::size_t frame) const { return samples[2 * frame]; }
    float right(std::size_t frame) const { return samples[2 * frame + 1]; }
};

[[noreturn]] void badInput(const std::string& message) {
    std::fflush(stdout);
    std::fprintf(stderr, "capture-check: %s\n", message.c_str());
    std::exit(2);
}

Stereo readStereo(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) badInput(std::string("cannot read ") + path);
    const auto bytes = static_cast<std::size_t>(in.tellg());
    if (bytes % (2 * sizeof(float)) != 0) {
        badInput(std::string(path) + " does not hold whole stereo float frames");
    }
    Stereo s;
    s.samples.resize(bytes / sizeof(float));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(s.samples.data()), static_cast<std::streamsize>(bytes));
    if (!in) badInput(std::string("short read from ") + path);
    return s;
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// First frame with a non-zero sample in either channel, or frames() if there is none.
std::size_t firstSounding(const Stereo& s) {
    for (std::size_t i = 0; i < s.frames(); ++i) {
        if (s.left(i) != 0.0f || s.right(i) != 0.0f) return i;
    }
    return s.frames();
}

int failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    if (!ok) ++failures;
}

std::string describeFrame(const Stereo& s, std::size_t frame) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.9g, %.9g)", static_cast<double>(s.left(frame)),
                  static_cast<double>(s.right(frame)));
    return text;
}

// Where capture frame `offset` lines up with render frame 0. A device may be primed with
// silence before the first callback, so the capture can start with zero frames the render does
// not have; the render itself starts with sin(0) = 0. Lining up the first sounding frame of
// each removes the priming, whatever its length, without hiding a missing or extra frame later.
std::size_t alignment(const Stereo& capture, const Stereo& render) {
    const std::size_t soundingCapture = firstSounding(capture);
    const std::size_t soundingRender = firstSounding(render);
    if (soundingCapture == capture.frames()) {
        check(false, "the capture holds sound");
        std::exit(1);
    }
    if (soundingRender == render.frames()) badInput("the render is silent");
    if (soundingCapture < soundingRender) {
        check(false, "the capture starts no earlier than the render");
        std::exit(1);
    }
    const std::size_t offset = soundingCapture - soundingRender;
    std::printf("captured %zu frames; %zu leading silent frames from the device's priming\n",
                capture.frames(), offset);
    return offset;
}

void checkChannelsEqual(const Stereo& capture) {
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < capture.frames(); ++i) {
        if (!sameBits(capture.left(i), capture.right(i))) {
            if (differing++ == 0) first = i;
        }
    }
    std::string what =
        "left and right equal in all " + std::to_string(capture.frames()) + " captured frames";
    if (differing != 0) {
        what += " (" + std::to_string(differing) + " differ, first at frame " +
                std::to_string(first) + " " + describeFrame(capture, first) + ")";
    }
    check(differing == 0, what);
}

// First capture frame from `offset` on that differs from the render frame it lines up with, or
// capture.frames() when all of them agree.
std::size_t firstDifference(const Stereo& capture, const Stereo& render, std::size_t offset) {
    for (std::size_t i = offset; i < capture.frames(); ++i) {
        const std::size_t r = i - offset;
        if (!sameBits(capture.left(i), render.left(r)) ||
            !sameBits(capture.right(i), render.right(r))) {
            return i;
        }
    }
    return capture.frames();
}

// Upward zero crossings of the left channel in [begin, end), as fractional frame positions.
std::vector<double> upwardCrossings(const Stereo& s, std::size_t begin, std::size_t end) {
    std::vector<double> at;
    for (std::size_t i = begin + 1; i < end; ++i) {
        const double a = s.left(i - 1);
        const double b = s.left(i);
        if (a < 0.0 && b >= 0.0) at.push_back(static_cast<double>(i - 1) + a / (a - b));
    }
    return at;
}

struct Pitch {
    double hertz = 0.0;
    double shortestPeriod = 0.0; // frames
    double longestPeriod = 0.0;  // frames
    std::size_t periods = 0;
};

Pitch measurePitch(const Stereo& s, std::size_t begin, std::size_t end) {
    const std::vector<double> at = upwardCrossings(s, begin, end);
    Pitch p;
    if (at.size() < 2) return p;
    p.periods = at.size() - 1;
    p.hertz = static_cast<double>(p.periods) * sampleRate / (at.back() - at.front());
    p.shortestPeriod = at[1] - at[0];
    p.longestPeriod = p.shortestPeriod;
    for (std::size_t k = 2; k < at.size(); ++k) {
        const double period = at[k] - at[k - 1];
        p.shortestPeriod = std::fmin(p.shortestPeriod, period);
        p.longestPeriod = std::fmax(p.longestPeriod, period);
    }
    return p;
}

// The pitch of [begin, end) is `hertz` within 1 %, and every single period lies within 5 % of
// the expected one, so a gap or a jump in the waveform shows up even where the average is fine.
void checkPitch(const Stereo& s, std::size_t begin, std::size_t end, double hertz,
                const std::string& part) {
    const Pitch p = measurePitch(s, begin, end);
    const double expectedPeriod = sampleRate / hertz;
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s: %.2f Hz over %zu periods, periods %.3f to %.3f frames (expected %.2f Hz)",
                  part.c_str(), p.hertz, p.periods, p.shortestPeriod, p.longestPeriod, hertz);
    const bool ok = p.periods >= 10 && std::fabs(p.hertz - hertz) <= 0.01 * hertz &&
                    std::fabs(p.shortestPeriod - expectedPeriod) <= 0.05 * expectedPeriod &&
                    std::fabs(p.longestPeriod - expectedPeriod) <= 0.05 * expectedPeriod;
    check(ok, text);
}

int runMatch(const Stereo& capture, const Stereo& render) {
    checkChannelsEqual(capture);
    const std::size_t offset = alignment(capture, render);
    const std::size_t compared = capture.frames() - offset;
    if (render.frames() < compared) badInput("the render is shorter than the capture");
    check(compared >= minimumFrames, std::to_string(compared) +
                                         " frames after the priming (at least " +
                                         std::to_string(minimumFrames) + ")");
    const std::size_t diff = firstDifference(capture, render, offset);
    std::string what = "every frame after the priming equals the render";
    if (diff != capture.frames()) {
        what += ": frame " + std::to_string(diff) + " is " + describeFrame(capture, diff) +
                ", the render's frame " + std::to_string(diff - offset) + " is " +
                describeFrame(render, diff - offset);
    }
    check(diff == capture.frames(), what);
    return failures == 0 ? 0 : 1;
}

int runChange(const Stereo& capture, const Stereo& render, double beforeHz, double afterHz) {
    checkChannelsEqual(capture);
    const std::size_t offset = alignment(capture, render);
    if (render.frames() < capture.frames() - offset) {
        badInput("the render is shorter than the capture");
    }
    const std::size_t change = firstDifference(capture, render, offset);
    check(change != capture.frames(), "the sound departs from the unchanged render");
    if (change == capture.frames()) return 1;
    const std::size_t before = change - offset;
    const std::size_t after = capture.frames() - change;
    std::printf("the sound changes at capture frame %zu: %zu frames before, %zu after\n", change,
                before, after);
    // For a render that applies the change itself: the render frame that first differs.
    std::printf("first-changed-render-frame=%zu\n", before);
    check(before >= minimumFrames, "every one of the " + std::to_string(before) +
                                       " frames before the change equals the render, at least " +
                                       std::to_string(minimumFrames));
    check(after >= minimumFrames, std::to_string(after) + " frames after the change, at least " +
                                      std::to_string(minimumFrames));
    if (failures != 0) return 1;
    checkPitch(capture, offset, change, beforeHz, "before the change");
    // From the first full period after the change, so the period that straddles it is left out.
    const std::vector<double> crossings = upwardCrossings(capture, change, capture.frames());
    const std::size_t settled =
        crossings.empty() ? change : static_cast<std::size_t>(std::floor(crossings.front()));
    checkPitch(capture, settled, capture.frames(), afterHz, "after the change");
    return failures == 0 ? 0 : 1;
}

// The capture is audible: at least minimumFrames frames that are not silent, and a peak that a
// listener hears.
int runSound(const Stereo& capture) {
    checkChannelsEqual(capture);
    std::size_t sounding = 0;
    float peak = 0.0f;
    for (std::size_t frame = 0; frame < capture.frames(); ++frame) {
        const float magnitude = std::fabs(capture.left(frame));
        if (magnitude > 0.0f) ++sounding;
        if (magnitude > peak) peak = magnitude;
    }
    check(sounding >= minimumFrames, std::to_string(sounding) +
                                         " frames that are not silent, at least " +
                                         std::to_string(minimumFrames));
    check(peak >= 0.1f, "peak " + std::to_string(peak) + ", at least 0.1");
    return failures == 0 ? 0 : 1;
}

} // namespace

// One past the last frame with a non-zero sample in either channel, or 0 if there is none.
std::size_t endOfSound(const Stereo& s) {
    for (std::size_t i = s.frames(); i > 0; --i) {
        if (s.left(i - 1) != 0.0f || s.right(i - 1) != 0.0f) return i;
    }
    return 0;
}

int runGated(const Stereo& capture, const Stereo& render) {
    checkChannelsEqual(capture);
    const std::size_t first = firstSounding(capture);
    const std::size_t end = endOfSound(capture);
    check(first < end, "the capture holds sound");
    if (first >= end) return 1;
    if (render.frames() < capture.frames()) badInput("the render is shorter than the capture");
    std::printf("sound from capture frame %zu to %zu, then %zu silent frames\n", first, end,
                capture.frames() - end);
    check(end - first >= minimumFrames, std::to_string(end - first) +
                                            " sounding frames, at least " +
                                            std::to_string(minimumFrames));
    check(capture.frames() - end >= minimumFrames,
          "silence after the sound for at least " + std::to_string(minimumFrames) + " frames");
    // The device's priming shifts the stream by some frames; every shift is tried, cheapest test
    // first, and only one that matches the whole stretch counts.
    for (std::size_t priming = 0; priming <= first; ++priming) {
        const std::size_t at = first - priming;
        if (!sameBits(capture.left(first), render.left(at))) continue;
        bool same = true;
        for (std::size_t i = first; i < end && same; ++i) {
            same = sameBits(capture.left(i), render.left(i - priming)) &&
                   sameBits(capture.right(i), render.right(i - priming));
        }
        if (!same) continue;
        std::printf("the sounding frames are render frames %zu to %zu\n", at, end - priming);
        std::printf("render-start=%zu\nrender-end=%zu\n", at, end - priming);
        check(true, "every sounding frame equals the render at the same place in the stream");
        return failures == 0 ? 0 : 1;
    }
    check(false, "the sounding frames equal the render at the same place in the stream");
    return 1;
}

// The capture is silence, a stretch of consecutive render frames found anywhere in the render,
// then silence; the stretch sounds at hertz. The stretch is long and its sine's period is no
// whole number of frames, so only the render frames of the very same phase match it bit for bit.
int runLateGated(const Stereo& capture, const Stereo& render, double hertz) {
    checkChannelsEqual(capture);
    const std::size_t first = firstSounding(capture);
    const std::size_t end = endOfSound(capture);
    check(first < end, "the capture holds sound");
    if (first >= end) return 1;
    const std::size_t length = end - first;
    std::printf("sound from capture frame %zu to %zu, then %zu silent frames\n", first, end,
                capture.frames() - end);
    check(first >= minimumFrames,
          "silence before the sound for at least " + std::to_string(minimumFrames) + " frames");
    check(length >= minimumFrames,
          std::to_string(length) + " sounding frames, at least " + std::to_string(minimumFrames));
    check(capture.frames() - end >= minimumFrames,
          "silence after the sound for at least " + std::to_string(minimumFrames) + " frames");
    if (render.frames() < length) badInput("the render is shorter than the sound");
    std::size_t found = render.frames();
    for (std::size_t at = 0; at + length <= render.frames() && found == render.frames(); ++at) {
        if (!sameBits(capture.left(first), render.left(at))) continue;
        bool same = true;
        for (std::size_t i = 0; i < length && same; ++i) {
            same = sameBits(capture.left(first + i), render.left(at + i)) &&
                   sameBits(capture.right(first + i), render.right(at + i));
        }
        if (same) found = at;
    }
    if (found == render.frames()) {
        check(false, "the sounding frames equal a stretch of the render");
        return 1;
    }
    std::printf("render-start=%zu\nrender-end=%zu\n", found, found + length);
    check(true,
          "every sounding frame equals the render, from render frame " + std::to_string(found));
    checkPitch(capture, first, end, hertz, "the sound");
    return failures == 0 ? 0 : 1;
}

int runTone(const Stereo& capture, double hertz, float peak, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    if (capture.frames() < frames)
        badInput("the capture is shorter than " + std::to_string(seconds) + " s");
    checkChannelsEqual(capture);
    const std::size_t begin = capture.frames() - frames;
    checkPitch(capture, begin, capture.frames(), hertz,
               "the last " + std::to_string(seconds) + " s");
    float highest = 0.0f;
    for (std::size_t i = begin; i < capture.frames(); ++i)
        highest = std::fmax(highest, std::fabs(capture.left(i)));
    char text[128];
    std::snprintf(text, sizeof text, "peak %.6f, expected %.6f within 0.1 %%",
                  static_cast<double>(highest), static_cast<double>(peak));
    check(std::fabs(highest - peak) <= 0.001f * peak, text);
    return failures == 0 ? 0 : 1;
}

int runStretch(const Stereo& capture, const Stereo& render) {
    // The recorder connects one channel after the other: it starts where both sound.
    std::size_t start = 0;
    while (start < capture.frames() &&
           (capture.left(start) == 0.0f || capture.right(start) == 0.0f))
        ++start;
    if (start == capture.frames()) {
        check(false, "the capture holds sound in both channels");
        return 1;
    }
    Stereo connected;
    connected.samples.assign(capture.samples.begin() + static_cast<std::ptrdiff_t>(2 * start),
                             capture.samples.end());
    checkChannelsEqual(connected);
    const std::size_t compared = capture.frames() - start;
    check(compared >= minimumFrames, std::to_string(compared) + " frames after the recorder's " +
                                         std::to_string(start) + " unconnected ones (at least " +
                                         std::to_string(minimumFrames) + ")");
    // The render frame the capture's first sounding frame is: the first place where the next
    // minimumFrames frames agree, so that a passing look-alike cannot pass for it.
    const std::size_t probe = std::min(compared, minimumFrames);
    std::size_t offset = render.frames();
    for (std::size_t r = 0; r + compared <= render.frames(); ++r) {
        std::size_t i = 0;
        while (i < probe && sameBits(capture.left(start + i), render.left(r + i)) &&
               sameBits(capture.right(start + i), render.right(r + i)))
            ++i;
        if (i == probe) {
            offset = r;
            break;
        }
    }
    if (offset == render.frames()) {
        check(false, "the capture's first " + std::to_string(probe) +
                         " sounding frames are a stretch of the render");
        return 1;
    }
    std::printf("the capture starts at the render's frame %zu\n", offset);
    std::size_t differing = compared;
    for (std::size_t i = 0; i < compared; ++i) {
        if (!sameBits(capture.left(start + i), render.left(offset + i)) ||
            !sameBits(capture.right(start + i), render.right(offset + i))) {
            differing = i;
            break;
        }
    }
    std::string what = "every captured frame from there on equals the render's";
    if (differing != compared) {
        what += ": captured frame " + std::to_string(start + differing) + " is " +
                describeFrame(capture, start + differing) + ", the render's frame " +
                std::to_string(offset + differing) + " is " +
                describeFrame(render, offset + differing);
    }
    check(differing == compared, what);
    return failures == 0 ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--rate") == 0) {
        sampleRate = std::atof(argv[2]);
        if (!(sampleRate > 0.0)) badInput(std::string("--rate: '") + argv[2] + "'");
        argc -= 2;
        argv += 2;
    }
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "match" && argc == 4) {
        return runMatch(readStereo(argv[2]), readStereo(argv[3]));
    }
    if (mode == "change" && argc == 6) {
        return runChange(readStereo(argv[2]), readStereo(argv[3]), std::atof(argv[4]),
                         std::atof(argv[5]));
    }
    if (mode == "gated" && argc == 4) {
        return runGated(readStereo(argv[2]), readStereo(argv[3]));
    }
    if (mode == "late-gated" && argc == 5) {
        return runLateGated(readStereo(argv[2]), readStereo(argv[3]), std::atof(argv[4]));
    }
    if (mode == "tone" && argc == 6) {
        return runTone(readStereo(argv[2]), std::atof(argv[3]),
                       static_cast<float>(std::atof(argv[4])), std::atof(argv[5]));
    }
    if (mode == "stretch" && argc == 4) {
        return runStretch(readStereo(argv[2]), readStereo(argv[3]));
    }
    if (mode == "sound" && argc == 3) {
        return runSound(readStereo(argv[2]));
    }
    std::fprintf(stderr,
                 "usage: capture-check [--rate N] match CAPTURE RENDER\n"
                 "       capture-check [--rate N] change CAPTURE RENDER BEFORE_HZ AFTER_HZ\n"
                 "       capture-check [--rate N] sound CAPTURE\n"
                 "       capture-check [--rate N] gated CAPTURE RENDER\n"
                 "       capture-check [--rate N] late-gated CAPTURE RENDER HZ\n"
                 "       capture-check [--rate N] tone CAPTURE HZ PEAK SECONDS\n"
                 "       capture-check [--rate N] stretch CAPTURE RENDER\n");
    return 2;
}
