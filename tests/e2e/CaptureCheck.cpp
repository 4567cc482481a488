// Compares what the audio device received with the offline render of the same voice.
//
//   capture-check [--rate N] match  CAPTURE RENDER
//   capture-check [--rate N] change CAPTURE RENDER BEFORE_HZ AFTER_HZ
//   capture-check [--rate N] sound  CAPTURE
//   capture-check [--rate N] gated  CAPTURE RENDER
//   capture-check [--rate N] from-sound CAPTURE RENDER
//   capture-check [--rate N] late-gated CAPTURE RENDER HZ CYCLES
//   capture-check [--rate N] tone   CAPTURE HZ PEAK SECONDS CYCLES
//   capture-check [--rate N] stretch CAPTURE RENDER CYCLES
//   capture-check [--rate N] notes  CAPTURE RENDER CYCLES FROM
//   capture-check [--rate N] within CAPTURE RENDER
//
// Both files are raw interleaved little-endian float32 stereo, or a CAPTURE may be a WAV file of
// such samples (its data chunk is read as it is). "match": every captured frame
// equals the render. "change": the capture equals the render up to some frame and from there on
// sounds at another pitch. "sound": the capture is audible. "gated": the capture is silence, then
// one stretch of the render's own frames (at the same place in the stream, wherever the device's
// priming puts it), then silence again: the render's voice switched on and off while it played.
// "from-sound": like "gated" without the silence at the end: the voice switched on while it
// played, the capture stopped while it sounded. "late-gated": like "gated", but the stretch may be any run of the render's frames, for a
// recorder that joined the stream after its start (a JACK client), and it sounds at HZ.
// "tone": the last SECONDS of the capture are a sine of HZ whose peak is PEAK; the periods
// across a place where the recorder's frame time jumped are left out of the pitch. "stretch":
// after the silence of a recorder not yet connected, every captured frame is the render's, from
// wherever in the render the capture began (a host that played before the recording started).
// "notes": notes sent through JACK MIDI from recorded frame FROM on (the start of the cycle that
// carried the first) sound in the capture as the render of the same events at the same frames
// (synth-render --midi) from FROM plus a whole number of cycles on, every frame of the render to
// the bit: the notes keep their frames in their cycles; it prints how many cycles later. A cycle
// the recorder missed in the compared stretch fails it: notes leave no second chance to look.
// CYCLES is the JACK recorder's log of every cycle it recorded (jack-midi-sender's FILE.cycles:
// its buffer size and rate, and per cycle the recorded frame it began at, the server's frame
// time, the frames and the xruns so far). Where the recorder missed cycles under load, the
// server's frame time jumps on from one cycle to the next by what it missed: "late-gated" and
// "stretch" take the capture going on further on in the render only at a cycle the log begins
// there, by whole cycles, and by the jump the log shows there give or take a cycle (a time read
// late), at most 4 cycles and 1 % of the capture in all. A jump with the capture going on
// unbroken is fine (the server skipped the cycle for every client). They print each run and
// what was left out; a frame no run explains fails. Every mode with a log prints the xruns the
// recorder saw as "recorder-xruns=N", for a run to tell the machine's load from the product.
// "within": every frame of the capture, from its first, is the render's, in one unbroken stretch
// from wherever in the render it begins (a recording made while the window played).
// --rate gives the frames per second both files were made at (44100 unless given), for pitches
// and durations. Prints what it found; exits 1 when a check fails, 2 on bad input.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

double sampleRate = 44100.0;
// A tenth of a second at 44100 Hz: every stretch the checks rely on must be at least this long,
// so that a nearly empty capture cannot pass.
constexpr std::size_t minimumFrames = 4410;
// What a recorder that missed cycles may leave out in all: at most this many of its cycles, and
// at most this share of the capture.
constexpr std::size_t mostSkippedCycles = 4;
constexpr double mostSkippedShare = 0.01;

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

// A WAV file's little-endian 32-bit field at `at`.
std::uint32_t wavField(const std::vector<char>& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The samples of a WAV file of 32-bit float stereo frames: its data chunk as it is.
Stereo readWavStereo(const char* path, const std::vector<char>& bytes) {
    const auto bad = [path](const std::string& why) { badInput(std::string(path) + ": " + why); };
    if (bytes.size() < 12 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) bad("not a WAV file");
    bool floatStereo = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::size_t size = wavField(bytes, at + 4);
        if (at + 8 + size > bytes.size()) bad("a chunk runs past the end");
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            const unsigned tag = static_cast<unsigned char>(bytes[at + 8]) |
                                 (static_cast<unsigned char>(bytes[at + 9]) << 8);
            const unsigned channels = static_cast<unsigned char>(bytes[at + 10]);
            const unsigned bits = static_cast<unsigned char>(bytes[at + 22]);
            floatStereo = (tag == 3 || tag == 0xFFFE) && channels == 2 && bits == 32;
        }
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!floatStereo) bad("not 32-bit float stereo before its data");
            if (size % (2 * sizeof(float)) != 0) bad("the data holds no whole frames");
            Stereo s;
            s.samples.resize(size / sizeof(float));
            std::memcpy(s.samples.data(), bytes.data() + at + 8, size);
            return s;
        }
        at += 8 + size + (size & 1);
    }
    bad("no data chunk");
    return {};
}

Stereo readStereo(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) badInput(std::string("cannot read ") + path);
    const auto bytes = static_cast<std::size_t>(in.tellg());
    char magic[4] = {};
    in.seekg(0);
    if (bytes >= 4 && in.read(magic, 4) && std::memcmp(magic, "RIFF", 4) == 0) {
        std::vector<char> whole(bytes);
        in.seekg(0);
        in.read(whole.data(), static_cast<std::streamsize>(bytes));
        if (!in) badInput(std::string("short read from ") + path);
        return readWavStereo(path, whole);
    }
    in.clear();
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

// The recorder's log of the cycles it recorded (see the top of this file).
struct CycleLog {
    std::size_t bufferFrames = 0;
    struct Cycle {
        std::size_t frame;
        // How far the server's frame time ran ahead of the cycle before plus its frames: cycles
        // the recorder missed (positive), or a time read late (and back again, negative).
        long long jump;
    };
    std::vector<Cycle> cycles;
    unsigned long long xruns = 0;

    // The jump at the cycle that begins at recorded frame `frame`, or nothing when no cycle
    // begins there.
    std::optional<long long> jumpAt(std::size_t frame) const {
        const auto c = std::lower_bound(cycles.begin(), cycles.end(), frame,
                                        [](const Cycle& x, std::size_t f) { return x.frame < f; });
        if (c == cycles.end() || c->frame != frame) return std::nullopt;
        return c->jump;
    }
    // The last cycle beginning after `after` and at or before `frame`, if any.
    std::optional<std::size_t> cycleStartIn(std::size_t after, std::size_t frame) const {
        for (auto c = cycles.rbegin(); c != cycles.rend(); ++c) {
            if (c->frame <= frame) {
                if (c->frame > after) return c->frame;
                break;
            }
        }
        return std::nullopt;
    }
};

// Reads and checks the log against the capture it belongs with: its cycles follow on one from
// the next, each a whole buffer but the last, and end where the capture ends.
CycleLog readCycles(const char* path, std::size_t captureFrames) {
    std::ifstream in(path);
    if (!in) badInput(std::string("cannot read ") + path);
    std::string word1, word2;
    double rate = 0;
    CycleLog log;
    if (!(in >> word1 >> log.bufferFrames >> word2 >> rate) || word1 != "buffer-size" ||
        word2 != "rate" || log.bufferFrames == 0) {
        badInput(std::string(path) + " does not begin with \"buffer-size N rate R\"");
    }
    if (rate != sampleRate) {
        badInput(std::string(path) + " was recorded at " + std::to_string(rate) +
                 " frames a second, the capture is checked at " + std::to_string(sampleRate));
    }
    std::size_t frame = 0, frames = 0, expectedFrame = 0;
    std::uint32_t time = 0, nextTime = 0, xruns = 0;
    bool last = false;
    while (in >> frame >> time >> frames >> xruns) {
        if (frame != expectedFrame || last || frames == 0 || frames > log.bufferFrames) {
            badInput(std::string(path) + ": the cycle at recorded frame " + std::to_string(frame) +
                     " does not follow on from the one before");
        }
        last = frames < log.bufferFrames;
        // The frame time wraps: the difference is taken as JACK's own arithmetic does.
        const long long jump = log.cycles.empty() ? 0 : static_cast<std::int32_t>(time - nextTime);
        log.cycles.push_back({frame, jump});
        expectedFrame = frame + frames;
        nextTime = time + static_cast<std::uint32_t>(frames);
        log.xruns = xruns;
    }
    if (!in.eof()) badInput(std::string(path) + " holds lines other than \"FRAME TIME FRAMES XRUNS\"");
    if (expectedFrame != captureFrames) {
        badInput(std::string(path) + " logs " + std::to_string(expectedFrame) +
                 " frames, the capture holds " + std::to_string(captureFrames));
    }
    std::printf("recorder-xruns=%llu\n", log.xruns);
    return log;
}

// A place where the capture goes on further on in the render: the capture frame, and the
// render frames left out there.
struct Skip {
    std::size_t frame;
    long long frames;
};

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

// Periods that span a place where the recorder missed cycles (`breaks`, recorded frames) are
// left out: the waveform jumps there because frames are missing, not because of the sound.
Pitch measurePitch(const Stereo& s, std::size_t begin, std::size_t end,
                   const std::vector<Skip>& breaks = {}) {
    const std::vector<double> at = upwardCrossings(s, begin, end);
    Pitch p;
    double length = 0.0;
    for (std::size_t k = 1; k < at.size(); ++k) {
        const bool spansBreak = std::any_of(breaks.begin(), breaks.end(), [&](const Skip& m) {
            const auto frame = static_cast<double>(m.frame);
            return frame > at[k - 1] - 1.0 && frame <= at[k] + 1.0;
        });
        if (spansBreak) continue;
        const double period = at[k] - at[k - 1];
        p.shortestPeriod = p.periods == 0 ? period : std::fmin(p.shortestPeriod, period);
        p.longestPeriod = p.periods == 0 ? period : std::fmax(p.longestPeriod, period);
        length += period;
        ++p.periods;
    }
    if (p.periods > 0) p.hertz = static_cast<double>(p.periods) * sampleRate / length;
    return p;
}

// The pitch of [begin, end) is `hertz` within 1 %, and every single period lies within 5 % of
// the expected one, so a gap or a jump in the waveform shows up even where the average is fine.
void checkPitch(const Stereo& s, std::size_t begin, std::size_t end, double hertz,
                const std::string& part, const std::vector<Skip>& breaks = {}) {
    const Pitch p = measurePitch(s, begin, end, breaks);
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

// The capture is silence (the device's priming and a voice not yet sounding), then from its
// first sounding frame to its very end the render's own frames at the same place in the stream:
// the render's voice switched on while it played, on a path that loses nothing. Of every priming
// that lines the first sounding frame up, the one whose match runs furthest counts; a difference
// is printed as "first-different-render-frame=N", for a caller that finds, one by one, the frames
// at which settings changed while the capture was made and renders them in.
int runFromSound(const Stereo& capture, const Stereo& render) {
    checkChannelsEqual(capture);
    const std::size_t first = firstSounding(capture);
    check(first < capture.frames(), "the capture holds sound");
    if (first >= capture.frames()) return 1;
    if (render.frames() < capture.frames()) badInput("the render is shorter than the capture");
    check(capture.frames() - first >= minimumFrames,
          std::to_string(capture.frames() - first) + " frames from the first sounding one, at least " +
              std::to_string(minimumFrames));
    std::size_t bestPriming = 0, bestEnd = first;
    for (std::size_t priming = 0; priming <= first; ++priming) {
        std::size_t i = first;
        while (i < capture.frames() && sameBits(capture.left(i), render.left(i - priming)) &&
               sameBits(capture.right(i), render.right(i - priming)))
            ++i;
        if (i > bestEnd) {
            bestEnd = i;
            bestPriming = priming;
        }
    }
    std::printf("priming=%zu\n", bestPriming);
    if (bestEnd == capture.frames()) {
        check(true, "every frame from the first sounding one (capture frame " +
                        std::to_string(first) + ", render frame " +
                        std::to_string(first - bestPriming) + ") to the end equals the render");
        return failures == 0 ? 0 : 1;
    }
    std::printf("first-different-render-frame=%zu\n", bestEnd - bestPriming);
    check(false, "every frame from the first sounding one equals the render: captured frame " +
                     std::to_string(bestEnd) + " is " + describeFrame(capture, bestEnd) +
                     ", the render's frame " + std::to_string(bestEnd - bestPriming) + " is " +
                     describeFrame(render, bestEnd - bestPriming) + " (" +
                     std::to_string(bestEnd - first) + " frames matched)");
    return 1;
}

// Render frames [at, at + length) equal capture frames [from, from + length).
bool sameRun(const Stereo& capture, std::size_t from, const Stereo& render, std::size_t at,
             std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (!sameBits(capture.left(from + i), render.left(at + i)) ||
            !sameBits(capture.right(from + i), render.right(at + i)))
            return false;
    }
    return true;
}

// The first render frame from `from` on where the next `length` frames equal the capture's
// from frame `at` on, or render.frames() if there is none.
std::size_t findRun(const Stereo& capture, std::size_t at, const Stereo& render, std::size_t from,
                    std::size_t length) {
    for (std::size_t r = from; r + length <= render.frames(); ++r) {
        if (sameRun(capture, at, render, r, length)) return r;
    }
    return render.frames();
}

// Capture frames [begin, end) as runs of the render's own frames. A recorder that misses cycles
// under load (JACK goes on without it) leaves out whole cycles of what was played: the capture
// then goes on further on in the render, never with other samples. So each run is the render's
// frames at its own offset, the first from `offset` and at least `probe` long; a later one
// begins where the log begins a cycle whose frame time jumped, further on in the render by
// whole cycles and by that jump give or take a cycle, and is at least a cycle long unless the
// capture ends there. A frame no run explains is a wrong sample; more left out than the cap
// allows fails. Prints the runs; on success returns where a later run begins and what it left out.
std::optional<std::vector<Skip>> renderRuns(const Stereo& capture, std::size_t begin,
                                            std::size_t end, const Stereo& render,
                                            std::size_t offset, std::size_t probe,
                                            const CycleLog& log) {
    const std::size_t cycle = log.bufferFrames;
    std::vector<Skip> skips;
    std::size_t at = begin;
    std::size_t renderAt = offset;
    std::size_t longest = 0;
    long long skipped = 0;
    while (at < end) {
        std::size_t length = 0;
        while (at + length < end && renderAt + length < render.frames() &&
               sameBits(capture.left(at + length), render.left(renderAt + length)) &&
               sameBits(capture.right(at + length), render.right(renderAt + length)))
            ++length;
        const std::size_t run = skips.size() + 1;
        std::printf("run %zu: captured frames %zu to %zu are the render's %zu to %zu\n", run, at,
                    at + length, renderAt, renderAt + length);
        const std::size_t shortest = run == 1 ? probe : cycle;
        if (length < std::min(shortest, end - at)) {
            check(false, "run " + std::to_string(run) + " is " + std::to_string(length) +
                             " frames long, at least " + std::to_string(shortest));
            return std::nullopt;
        }
        if (at + length == end) {
            longest = std::max(longest, length);
            break;
        }
        const std::size_t differs = at + length;
        const std::string wrong = "captured frame " + std::to_string(differs) + " is " +
                                  describeFrame(capture, differs) + ", the render's frame " +
                                  std::to_string(renderAt + length) + " is " +
                                  describeFrame(render, renderAt + length);
        // Frames just before the place may equal the render's by chance: the run breaks at the
        // last cycle the recorder began there.
        const std::optional<std::size_t> boundary = log.cycleStartIn(at, differs);
        const long long jump = boundary ? *log.jumpAt(*boundary) : 0;
        if (!boundary || jump <= 0) {
            check(false, "every captured frame is the render's: " + wrong +
                             ", and the recorder's frame time did not jump at a cycle it began "
                             "there" +
                             (boundary ? " (recorded frame " + std::to_string(*boundary) + ")"
                                       : std::string()));
            return std::nullopt;
        }
        length = *boundary - at;
        longest = std::max(longest, length);
        const std::size_t missedAt = renderAt + length;
        const std::size_t rest = std::min(cycle, end - *boundary);
        std::size_t next = render.frames();
        const long long most = jump + static_cast<long long>(cycle);
        for (long long leftOut = static_cast<long long>(cycle); leftOut <= most;
             leftOut += static_cast<long long>(cycle)) {
            if (leftOut < jump - static_cast<long long>(cycle)) continue;
            const std::size_t r = missedAt + static_cast<std::size_t>(leftOut);
            if (r + rest <= render.frames() && sameRun(capture, *boundary, render, r, rest)) {
                next = r;
                break;
            }
        }
        if (next == render.frames()) {
            check(false, "every captured frame is the render's: " + wrong +
                             ", and the render does not go on from recorded frame " +
                             std::to_string(*boundary) + " whole cycles of " +
                             std::to_string(cycle) + " frames further on, " +
                             std::to_string(jump) + " frames (the recorder's jump there) give "
                             "or take a cycle");
            return std::nullopt;
        }
        std::printf("  %zu render frames not captured at recorded frame %zu, where the "
                    "recorder's frame time jumped by %lld\n",
                    next - missedAt, *boundary, jump);
        skips.push_back({*boundary, static_cast<long long>(next - missedAt)});
        skipped += static_cast<long long>(next - missedAt);
        at = *boundary;
        renderAt = next;
    }
    const auto cap = std::min(static_cast<double>(mostSkippedCycles * cycle),
                              mostSkippedShare * static_cast<double>(capture.frames()));
    check(static_cast<double>(skipped) <= cap,
          std::to_string(skipped) + " render frames left out where the recorder missed cycles, "
                                    "at most " +
              std::to_string(static_cast<long long>(cap)) + " (" +
              std::to_string(mostSkippedCycles) + " cycles and 1 % of the capture)");
    if (static_cast<double>(skipped) > cap) return std::nullopt;
    check(true, "every captured frame equals the render's, in " + std::to_string(skips.size() + 1) +
                    " run(s), the longest " + std::to_string(longest) + " frames; " +
                    std::to_string(skipped) + " render frames between runs not captured");
    return skips;
}

// The capture is silence, a stretch of consecutive render frames found anywhere in the render
// (but for cycles the recorder missed, see renderRuns), then silence; the stretch sounds at
// hertz. The stretch is long and its sine's period is no whole number of frames, so only the
// render frames of the very same phase match it bit for bit.
int runLateGated(const Stereo& capture, const Stereo& render, double hertz, const char* logPath) {
    const CycleLog log = readCycles(logPath, capture.frames());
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
    const std::size_t probe = std::min(length, minimumFrames);
    const std::size_t found = findRun(capture, first, render, 0, probe);
    if (found == render.frames()) {
        check(false, "the first " + std::to_string(probe) +
                         " sounding frames equal a stretch of the render");
        return 1;
    }
    const std::optional<std::vector<Skip>> skips =
        renderRuns(capture, first, end, render, found, probe, log);
    if (!skips) return 1;
    long long skipped = 0;
    for (const Skip& m : *skips)
        skipped += m.frames;
    std::printf("render-start=%zu\nrender-end=%zu\n", found,
                found + length + static_cast<std::size_t>(skipped));
    checkPitch(capture, first, end, hertz, "the sound", *skips);
    return failures == 0 ? 0 : 1;
}

int runTone(const Stereo& capture, double hertz, float peak, double seconds,
            const char* logPath) {
    const CycleLog log = readCycles(logPath, capture.frames());
    const auto frames = static_cast<std::size_t>(seconds * sampleRate);
    if (capture.frames() < frames)
        badInput("the capture is shorter than " + std::to_string(seconds) + " s");
    checkChannelsEqual(capture);
    const std::size_t begin = capture.frames() - frames;
    std::vector<Skip> breaks;
    for (const CycleLog::Cycle& m : log.cycles) {
        if (m.jump == 0 || m.frame < begin || m.frame >= capture.frames()) continue;
        breaks.push_back({m.frame, m.jump});
        std::printf("the recorder's frame time was off by %lld frames at frame %zu: the period "
                    "across it is left out\n",
                    m.jump, m.frame);
    }
    checkPitch(capture, begin, capture.frames(), hertz,
               "the last " + std::to_string(seconds) + " s", breaks);
    float highest = 0.0f;
    for (std::size_t i = begin; i < capture.frames(); ++i)
        highest = std::fmax(highest, std::fabs(capture.left(i)));
    char text[128];
    std::snprintf(text, sizeof text, "peak %.6f, expected %.6f within 0.1 %%",
                  static_cast<double>(highest), static_cast<double>(peak));
    check(std::fabs(highest - peak) <= 0.001f * peak, text);
    return failures == 0 ? 0 : 1;
}

int runStretch(const Stereo& capture, const Stereo& render, const char* logPath) {
    const CycleLog log = readCycles(logPath, capture.frames());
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
    const std::size_t offset = findRun(capture, start, render, 0, probe);
    if (offset == render.frames()) {
        check(false, "the capture's first " + std::to_string(probe) +
                         " sounding frames are a stretch of the render");
        return 1;
    }
    std::printf("the capture starts at the render's frame %zu\n", offset);
    if (!renderRuns(capture, start, capture.frames(), render, offset, probe, log)) return 1;
    return failures == 0 ? 0 : 1;
}

int runWithin(const Stereo& capture, const Stereo& render) {
    checkChannelsEqual(capture);
    check(capture.frames() >= minimumFrames, std::to_string(capture.frames()) +
                                                 " frames (at least " +
                                                 std::to_string(minimumFrames) + ")");
    // Where the capture begins in the render: the first place where the next minimumFrames
    // frames agree, so that a passing look-alike cannot pass for it.
    const std::size_t probe = std::min(capture.frames(), minimumFrames);
    const std::size_t offset = findRun(capture, 0, render, 0, probe);
    if (offset == render.frames()) {
        check(false, "the capture's first " + std::to_string(probe) +
                         " frames are a stretch of the render");
        return 1;
    }
    if (render.frames() - offset < capture.frames()) badInput("the render is shorter than needed");
    std::printf("the capture starts at the render's frame %zu\n", offset);
    std::size_t diff = 0;
    while (diff < capture.frames() && sameBits(capture.left(diff), render.left(offset + diff)) &&
           sameBits(capture.right(diff), render.right(offset + diff)))
        ++diff;
    std::string what = "every frame of the capture is the render's from there on";
    if (diff != capture.frames()) {
        what += ": frame " + std::to_string(diff) + " is " + describeFrame(capture, diff) +
                ", the render's frame " + std::to_string(offset + diff) + " is " +
                describeFrame(render, offset + diff);
    }
    check(diff == capture.frames(), what);
    return failures == 0 ? 0 : 1;
}

int runNotes(const Stereo& capture, const Stereo& render, const char* logPath, std::size_t from) {
    const CycleLog log = readCycles(logPath, capture.frames());
    checkChannelsEqual(capture);
    if (from > capture.frames() || render.frames() < capture.frames() - from) {
        badInput("the render must cover the capture from recorded frame " + std::to_string(from));
    }
    // The cycles after FROM at which the capture may take up the render: at most four, with the
    // render's notes sounding for at least minimumFrames in what is compared.
    std::optional<std::size_t> late;
    std::size_t at = from;
    for (std::size_t cycles = 0; cycles <= 4 && !late; ++cycles) {
        at = from + cycles * log.bufferFrames;
        const std::size_t compared = capture.frames() - std::min(at, capture.frames());
        Stereo part;
        part.samples.assign(render.samples.begin(),
                            render.samples.begin() + static_cast<std::ptrdiff_t>(2 * compared));
        const std::size_t sounding = firstSounding(part);
        if (sounding == part.frames() || part.frames() - sounding < minimumFrames) break;
        if (firstDifference(capture, render, at) == capture.frames()) late = cycles;
    }
    if (!late) {
        // Where one cycle late, the likeliest, first differs, for the reader.
        at = from + log.bufferFrames;
        if (at < capture.frames()) {
            const std::size_t differs = firstDifference(capture, render, at);
            if (differs < capture.frames()) {
                std::printf("one cycle late, the capture first differs at its frame %zu: %s, the "
                            "render %s\n",
                            differs, describeFrame(capture, differs).c_str(),
                            describeFrame(render, differs - at).c_str());
            }
        }
        for (const CycleLog::Cycle& cycle : log.cycles) {
            if (cycle.frame >= from && cycle.jump != 0)
                std::printf("the recorder's frame time jumped by %lld at recorded frame %zu\n",
                            cycle.jump, cycle.frame);
        }
        check(false, "the capture from a whole number of cycles (0 to 4) after recorded frame " +
                         std::to_string(from) + " on is the render, every frame, with at least " +
                         std::to_string(minimumFrames) + " sounding");
        return 1;
    }
    std::printf("the notes sound %zu cycle(s) (%zu frames) after the cycle that carried them\n",
                *late, *late * log.bufferFrames);
    check(true, "the capture from recorded frame " + std::to_string(at) + " to its end (" +
                    std::to_string(capture.frames() - at) + " frames) is the render, every frame");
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
    if (mode == "from-sound" && argc == 4) {
        return runFromSound(readStereo(argv[2]), readStereo(argv[3]));
    }
    if (mode == "late-gated" && argc == 6) {
        return runLateGated(readStereo(argv[2]), readStereo(argv[3]), std::atof(argv[4]), argv[5]);
    }
    if (mode == "tone" && argc == 7) {
        return runTone(readStereo(argv[2]), std::atof(argv[3]),
                       static_cast<float>(std::atof(argv[4])), std::atof(argv[5]), argv[6]);
    }
    if (mode == "stretch" && argc == 5) {
        return runStretch(readStereo(argv[2]), readStereo(argv[3]), argv[4]);
    }
    if (mode == "notes" && argc == 6) {
        return runNotes(readStereo(argv[2]), readStereo(argv[3]), argv[4],
                        static_cast<std::size_t>(std::strtoull(argv[5], nullptr, 10)));
    }
    if (mode == "within" && argc == 4) {
        return runWithin(readStereo(argv[2]), readStereo(argv[3]));
    }
    if (mode == "sound" && argc == 3) {
        return runSound(readStereo(argv[2]));
    }
    std::fprintf(stderr,
                 "usage: capture-check [--rate N] match CAPTURE RENDER\n"
                 "       capture-check [--rate N] change CAPTURE RENDER BEFORE_HZ AFTER_HZ\n"
                 "       capture-check [--rate N] sound CAPTURE\n"
                 "       capture-check [--rate N] gated CAPTURE RENDER\n"
                 "       capture-check [--rate N] from-sound CAPTURE RENDER\n"
                 "       capture-check [--rate N] late-gated CAPTURE RENDER HZ CYCLES\n"
                 "       capture-check [--rate N] tone CAPTURE HZ PEAK SECONDS CYCLES\n"
                 "       capture-check [--rate N] stretch CAPTURE RENDER CYCLES\n"
                 "       capture-check [--rate N] within CAPTURE RENDER\n");
    return 2;
}
