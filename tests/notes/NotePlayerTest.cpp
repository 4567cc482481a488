#include "notes/NotePlayer.h"

#include "bench/BenchSettings.h"
#include "engine/ParameterTable.h"
#include "engine/RenderVoice.h"
#include "engine/SignalObjects.h"
#include "engine/SynthParams.h"
#include "notes/NoteVoice.h"
#include "tests/support/SameBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr float rate = 44100.0f;

// A setting by name, e.g. {"oscFreq2", 440}.
using NamedValue = std::pair<std::string_view, float>;

// Start-up values, then the given settings.
void applySettings(SynthParams& params, const std::vector<NamedValue>& settings) {
    applyStartupValues(params);
    for (const auto& [name, value] : settings) {
        const auto index = parameterIndex(name);
        ASSERT_TRUE(index.has_value()) << name;
        parameterField(params, *index).store(value);
    }
}

// One sine from the first voice oscillator, nothing modulating it.
const std::vector<NamedValue> plainSine = {{"oscAmp1", 1.0f}, {"oscFreq1", 440.0f}};

// The drone from fresh objects: the sound every note at 69 must equal.
std::vector<float> drone(const SynthParams& settings, unsigned long frames, float at = rate) {
    SynthParams params;
    for (std::size_t i = 0; i < parameterCount; ++i)
        parameterField(params, i).store(parameterField(settings, i).load());
    SignalObjects objects;
    objects.create(params, at);
    std::vector<float> out(2 * frames);
    renderVoice(params, out.data(), frames);
    std::vector<float> left(frames);
    for (unsigned long i = 0; i < frames; ++i)
        left[i] = out[2 * i];
    return left;
}

TimedMidiMessage message(std::uint32_t frame, std::uint8_t status, std::uint8_t data1,
                         std::uint8_t data2) {
    return {frame, 3, {status, data1, data2}};
}
TimedMidiMessage noteOn(std::uint32_t frame, std::uint8_t note, std::uint8_t velocity = 127) {
    return message(frame, 0x90, note, velocity);
}
TimedMidiMessage noteOff(std::uint32_t frame, std::uint8_t note) {
    return message(frame, 0x80, note, 0);
}
TimedMidiMessage pedal(std::uint32_t frame, bool down) {
    return message(frame, 0xB0, 64, down ? 127 : 0);
}
TimedMidiMessage bend(std::uint32_t frame, int value) {
    return message(frame, 0xE0, static_cast<std::uint8_t>(value & 0x7F),
                   static_cast<std::uint8_t>(value >> 7));
}

// Plays messages (frames counted from the start) through a new player in render calls of
// `block` frames (0: random lengths), and returns the left channel, expecting the right one
// equal.
std::vector<float> play(const SynthParams& params, unsigned long frames,
                        const std::vector<TimedMidiMessage>& messages, unsigned long block = 256,
                        float at = rate) {
    NotePlayer player(at);
    std::mt19937 random(36);
    std::uniform_int_distribution<unsigned long> lengths(1, 700);
    std::vector<float> left;
    std::vector<float> out;
    std::vector<TimedMidiMessage> inBlock;
    std::size_t next = 0;
    for (unsigned long done = 0; done < frames;) {
        const unsigned long n = std::min(block != 0 ? block : lengths(random), frames - done);
        inBlock.clear();
        for (; next < messages.size() && messages[next].frame < done + n; ++next) {
            TimedMidiMessage m = messages[next];
            m.frame -= static_cast<std::uint32_t>(done);
            inBlock.push_back(m);
        }
        out.assign(2 * n, -7.0f);
        player.render(params, out.data(), n, inBlock.data(), inBlock.size());
        for (unsigned long k = 0; k < n; ++k) {
            EXPECT_TRUE(sameBits(out[2 * k], out[2 * k + 1])) << "frame " << done + k;
            left.push_back(out[2 * k]);
        }
        done += n;
    }
    return left;
}

// Samples of `sound` placed from frame `from` on (zero before), times gain.
std::vector<float> shifted(const std::vector<float>& sound, std::size_t from, std::size_t frames) {
    std::vector<float> out(frames, 0.0f);
    for (std::size_t i = from; i < frames; ++i)
        out[i] = sound[i - from];
    return out;
}

// Frames, from the first, where two renders differ in any bit.
std::size_t firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!sameBits(a[i], b[i])) return i;
    }
    return a.size() == b.size() ? a.size() : n;
}

// Frequency from the upward zero crossings, each placed between its two samples.
double measuredFrequency(const std::vector<float>& samples, std::size_t skip, float at) {
    double first = -1.0;
    double last = -1.0;
    int periods = -1;
    for (std::size_t i = skip + 1; i < samples.size(); ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            const double t = static_cast<double>(i - 1) +
                             samples[i - 1] / static_cast<double>(samples[i - 1] - samples[i]);
            if (first < 0.0) first = t;
            last = t;
            ++periods;
        }
    }
    return periods > 0 ? periods * static_cast<double>(at) / (last - first) : 0.0;
}

// A pitch that follows the wrong rule (the modulation oscillators transposed, the range rule
// applied after transposing, bend ignored or doubled, the rate ignored) measures off its note.
TEST(NotePitch, EachNoteAndBendTransposesTheVoiceFrequencies) {
    struct Case {
        float oscFreq1;
        std::uint8_t note;
        int bendValue; // 8192 is centred
        float at;
        double hertz;
    };
    const Case cases[] = {
        {440.0f, 69, 8192, 44100.0f, 440.0},    {440.0f, 81, 8192, 44100.0f, 880.0},
        {440.0f, 57, 8192, 44100.0f, 220.0},    {440.0f, 72, 8192, 48000.0f, 523.2511},
        {440.0f, 69, 8192, 48000.0f, 440.0},    {440.0f, 72, 8192, 96000.0f, 523.2511},
        {440.0f, 69, 8192, 96000.0f, 440.0},    {440.0f, 69, 0, 44100.0f, 391.9954},
        {440.0f, 69, 12288, 44100.0f, 466.1638}, {440.0f, 21, 8192, 44100.0f, 27.5},
        // The start-up voice sounds at 220 Hz, a setting at 5 or below at 880 Hz: both transpose.
        {50000.0f, 81, 8192, 44100.0f, 440.0},  {5.0f, 57, 8192, 44100.0f, 440.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "osc " << c.oscFreq1 << " note " << int{c.note}
                                        << " bend " << c.bendValue << " at " << c.at);
        SynthParams params;
        applySettings(params, {{"oscAmp1", 1.0f}, {"oscFreq1", c.oscFreq1}});
        const auto frames = static_cast<unsigned long>(2 * c.at);
        const auto sound =
            play(params, frames, {bend(0, c.bendValue), noteOn(0, c.note)}, 256, c.at);
        EXPECT_NEAR(measuredFrequency(sound, 100, c.at), c.hertz, c.hertz * 2e-5);
    }
}

// An octave transposes the four voice frequencies only: note 57 of the rich sound is, bit for
// bit, the drone with every voice frequency halved, the AM and FM oscillators, the FM shift and
// the envelope as set. Transposing a modulation oscillator or the FM scale would differ.
TEST(NotePitch, AnOctaveDownIsTheDroneAtHalfTheVoiceFrequencies) {
    SynthParams rich;
    applyBenchSetting(rich, BenchSetting::rich);
    SynthParams halved;
    applyBenchSetting(halved, BenchSetting::rich);
    for (std::size_t i = 0; i < 4; ++i)
        halved.oscFreq[i].store(rich.oscFreq[i].load() / 2.0f);
    const unsigned long frames = 20000;
    EXPECT_EQ(firstDifference(play(rich, frames, {noteOn(0, 57)}), drone(halved, frames)), frames);
}

// A bend moves the notes already sounding at its frame, and only from there on.
TEST(NotePitch, BendMovesSoundingNotesAtItsFrame) {
    SynthParams params;
    applySettings(params, plainSine);
    const unsigned long frames = 88200;
    const auto sound = play(params, frames, {noteOn(0, 69), bend(44100, 16383)}, 1000);
    const std::vector<float> before(sound.begin(), sound.begin() + 44100);
    const std::vector<float> after(sound.begin() + 44100, sound.end());
    EXPECT_NEAR(measuredFrequency(before, 0, rate), 440.0, 0.01);
    EXPECT_NEAR(measuredFrequency(after, 0, rate), 440.0 * std::exp2((2.0 - 2.0 / 8192) / 12),
                0.01);
}

// Note 69 at full velocity without bend is the drone, bit for bit, from whatever frame it
// starts, in any render-call length: a note that copied the settings, the objects or the
// block rule wrongly would differ.
TEST(NoteDrone, NoteSixtyNineEqualsTheDroneFromFreshObjects) {
    SynthParams rich;
    applyBenchSetting(rich, BenchSetting::rich);
    SynthParams startupWithSound;
    applySettings(startupWithSound, {{"oscAmp1", 0.5f}, {"oscAmp3", 0.7f}, {"oscEnvDepth1", 1.0f},
                                     {"oscFmDepth3", 0.5f}, {"fmOscAmp1", 0.3f}});
    const unsigned long frames = 30000;
    for (const SynthParams* params : {&rich, &startupWithSound}) {
        const auto expected = drone(*params, frames);
        for (const unsigned long block : {1ul, 64ul, 256ul, 1000ul, 4096ul, 0ul}) {
            for (const std::uint32_t start : {0u, 37u, 4096u}) {
                SCOPED_TRACE(testing::Message() << "block " << block << " start " << start);
                const auto sound = play(*params, frames, {noteOn(start, 69)}, block);
                EXPECT_EQ(firstDifference(sound, shifted(expected, start, frames)), frames);
            }
        }
    }
}

// Three notes overlap without touching one another: each is its own render, shifted to its
// start and summed. Shared objects or a shared envelope between notes would differ.
TEST(NoteChord, ThreeNotesEqualTheirSingleRendersSummed) {
    SynthParams params;
    applyBenchSetting(params, BenchSetting::rich);
    const unsigned long frames = 20000;
    const std::pair<std::uint32_t, std::uint8_t> notes[] = {{0, 60}, {300, 64}, {1001, 67}};
    std::vector<float> expected(frames, 0.0f);
    std::vector<TimedMidiMessage> chord;
    for (const auto& [start, note] : notes) {
        const auto single = shifted(play(params, frames, {noteOn(0, note)}), start, frames);
        for (unsigned long i = 0; i < frames; ++i)
            expected[i] += single[i];
        chord.push_back(noteOn(start, note));
    }
    EXPECT_EQ(firstDifference(play(params, frames, chord, 0), expected), frames);
}

// After note-off the note fades linearly from its level to silence over the release segment's
// length, 2 × (Env Time6 + 0.0001) s, even where no voice follows the envelope; then it is
// silent and its voice free. A cut (click), a fade of another length, or a note that never
// ends where the envelope depths are 0 all fail.
TEST(NoteRelease, FadesOverTheReleaseTimeWhateverTheEnvelopeDepths) {
    struct Case {
        float envTime6;
        bool envelopeDepths;
    };
    const Case cases[] = {{0.0f, true}, {0.01f, true}, {0.2f, true}, {0.05f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "envTime6 " << c.envTime6 << " depths "
                                        << c.envelopeDepths);
        SynthParams params;
        applyBenchSetting(params, BenchSetting::rich);
        params.envTime[EnvTimeSlot::release].store(c.envTime6);
        if (!c.envelopeDepths) {
            for (auto& depth : params.oscEnvDepth)
                depth.store(0.0f);
        }
        const auto length = static_cast<std::size_t>(
            std::lround(2.0 * (static_cast<double>(c.envTime6) + 0.0001) * rate));
        const std::uint32_t off = 5000;
        const unsigned long frames = off + length + 3000;
        const auto held = play(params, frames, {noteOn(0, 69)});
        const auto sound = play(params, frames, {noteOn(0, 69), noteOff(off, 69)}, 0);
        // The first faded frame is at full gain.
        EXPECT_GT(firstDifference(sound, held), off);
        for (std::size_t k = 0; k < length; ++k) {
            const float ramp = static_cast<float>(length - k) / static_cast<float>(length);
            ASSERT_TRUE(sameBits(sound[off + k], held[off + k] * ramp)) << "fade frame " << k;
        }
        for (std::size_t i = off + length; i < frames; ++i)
            ASSERT_EQ(sound[i], 0.0f) << "frame " << i;
        EXPECT_EQ(NoteVoice::releaseFrames(c.envTime6, rate), length);
    }
}

// The pedal holds a note past its note-off until it goes up; then the note fades from there.
TEST(NoteSustain, PedalHoldsPastNoteOffUntilReleased) {
    SynthParams params;
    applyBenchSetting(params, BenchSetting::rich);
    const unsigned long frames = 50000; // the fade, 0.4 s, ends before
    const std::uint32_t up = 30000;
    const auto held = play(params, frames, {noteOn(0, 69)});
    const auto released = play(params, frames, {noteOn(0, 69), noteOff(up - 10, 69)});
    const auto pedalled = play(params, frames,
                               {pedal(0, true), noteOn(10, 69), noteOff(2000, 69), pedal(up, false)});
    // Held to the pedal's frame (whose sample is the fade's first, at full gain), then the fade.
    EXPECT_GT(firstDifference(pedalled, shifted(held, 10, frames)), up);
    EXPECT_EQ(firstDifference(std::vector<float>(pedalled.begin() + up, pedalled.end()),
                              std::vector<float>(released.begin() + up - 10,
                                                 released.begin() + frames - 10)),
              frames - up);
    EXPECT_EQ(pedalled.back(), 0.0f);
}

// Velocity scales the output linearly: 127 plays the voice as set.
TEST(NoteVelocity, ScalesTheOutputLinearly) {
    SynthParams params;
    applyBenchSetting(params, BenchSetting::rich);
    const unsigned long frames = 10000;
    const auto expected = drone(params, frames);
    for (const std::uint8_t velocity : {1, 64, 127}) {
        SCOPED_TRACE(int{velocity});
        const auto sound = play(params, frames, {noteOn(0, 69, velocity)});
        const float gain = static_cast<float>(velocity) / 127.0f;
        for (unsigned long i = 0; i < frames; ++i)
            ASSERT_TRUE(sameBits(sound[i], expected[i] * gain)) << i;
    }
}

// Sixteen notes sound at once; a seventeenth takes the voice of the note started first, which
// falls silent at once, and the other fifteen play on.
TEST(NoteVoices, SeventeenthNoteTakesTheOldest) {
    SynthParams params;
    applySettings(params, plainSine);
    const unsigned long frames = 6000;
    std::vector<TimedMidiMessage> messages;
    std::vector<float> expected(frames, 0.0f);
    for (std::uint32_t k = 0; k < 17; ++k) {
        const std::uint32_t start = 100 * k;
        const auto note = static_cast<std::uint8_t>(40 + 2 * k);
        messages.push_back(noteOn(start, note));
        auto single = shifted(play(params, frames, {noteOn(0, note)}), start, frames);
        if (k == 0) std::fill(single.begin() + 1600, single.end(), 0.0f);
        for (unsigned long i = 0; i < frames; ++i)
            expected[i] += single[i];
    }
    const auto sound = play(params, frames, messages);
    for (unsigned long i = 0; i < frames; ++i)
        ASSERT_NEAR(sound[i], expected[i], 2e-5f) << i;
}

// A key struck again while its note sounds starts a new note from its start; the earlier one
// fades out over the release time as at a note-off, so nothing is cut and nothing piles up.
TEST(NoteVoices, StruckAgainStartsAfreshAndTheEarlierOneFades) {
    SynthParams params;
    applyBenchSetting(params, BenchSetting::rich);
    const unsigned long frames = 30000;
    const std::uint32_t again = 7000;
    const auto once = play(params, frames, {noteOn(0, 69)});
    const auto first = play(params, frames, {noteOn(0, 69), noteOff(again, 69)});
    const auto twice = play(params, frames, {noteOn(0, 69), noteOn(again, 69)});
    const auto second = shifted(once, again, frames);
    for (unsigned long i = 0; i < frames; ++i)
        ASSERT_TRUE(sameBits(twice[i], 0.0f + first[i] + second[i])) << i;
}

// What is not a note, a known control or a bend is ignored, as is a note-off without its
// note, a data byte of 128 or more, and a message of the wrong length: the note played after
// them is the drone.
TEST(NoteInput, MalformedAndUnknownMessagesAreIgnored) {
    SynthParams params;
    applyBenchSetting(params, BenchSetting::rich);
    const unsigned long frames = 5000;
    const auto expected = drone(params, frames);
    const std::vector<TimedMidiMessage> junk = {
        noteOff(0, 69),
        noteOff(0, 12),
        message(0, 0x90, 0x80, 100),           // note number out of range
        message(0, 0x90, 60, 0xFF),            // velocity out of range
        message(0, 0xE0, 0x00, 0x80),          // bend out of range
        message(0, 0xB0, 64, 0x90),            // pedal value out of range
        message(0, 0xA0, 69, 100),             // aftertouch
        message(0, 0xF8, 0, 0),                // clock
        message(0, 0x45, 0x46, 0x47),          // data bytes without a status
        {0, 2, {0x90, 69, 0}},                 // too short
        {0, 0, {}},                            // empty
        message(0, 0xB0, 7, 0),                // a control the notes ignore
        noteOff(0, 69),
    };
    std::vector<TimedMidiMessage> messages = junk;
    messages.push_back(noteOn(0, 69));
    EXPECT_EQ(firstDifference(play(params, frames, messages), expected), frames);

    NotePlayer player(rate);
    for (const auto& m : junk)
        player.handle(m.bytes, m.size);
    player.handle(nullptr, 3);
    EXPECT_FALSE(player.sounding());
}

// All sound off silences every note at once; all notes off releases them (the pedal still
// holds); reset ends everything.
TEST(NoteInput, ControlsThatEndNotes) {
    SynthParams params;
    applyBenchSetting(params, BenchSetting::rich);
    const unsigned long frames = 20000;
    const std::uint32_t at = 3000;
    const auto released = play(params, frames, {noteOn(0, 60), noteOn(0, 64), noteOff(at, 60),
                                                noteOff(at, 64)});
    const auto allNotesOff =
        play(params, frames, {noteOn(0, 60), noteOn(0, 64), message(at, 0xB3, 123, 0)});
    EXPECT_EQ(firstDifference(allNotesOff, released), frames);
    const auto allSoundOff =
        play(params, frames, {noteOn(0, 60), noteOn(0, 64), message(at, 0xB0, 120, 0)});
    EXPECT_NE(allSoundOff[at - 1], 0.0f);
    EXPECT_TRUE(std::all_of(allSoundOff.begin() + at, allSoundOff.end(),
                            [](float s) { return s == 0.0f; }));

    NotePlayer player(rate);
    std::vector<float> out(512);
    const auto on = noteOn(0, 60);
    player.handle(on.bytes, on.size);
    player.render(params, out.data(), 256);
    EXPECT_TRUE(player.sounding());
    player.reset();
    EXPECT_FALSE(player.sounding());
}

// A burst of 1000 notes inside one render call: every message at its frame, no allocation (the
// real-time build runs this under RealtimeSanitizer), the output finite and bounded.
TEST(NoteInput, BurstOfAThousandNotesInOneCall) {
    SynthParams params;
    applyBenchSetting(params, BenchSetting::rich);
    std::vector<TimedMidiMessage> messages;
    std::mt19937 random(1000);
    std::uniform_int_distribution<int> notes(0, 127);
    std::uniform_int_distribution<int> velocities(1, 127);
    const unsigned long frames = 4096;
    for (std::uint32_t k = 0; k < 1000; ++k) {
        const auto frame = static_cast<std::uint32_t>(k * frames / 1000);
        const auto note = static_cast<std::uint8_t>(notes(random));
        messages.push_back(k % 3 == 2 ? noteOff(frame, note)
                                      : noteOn(frame, note,
                                               static_cast<std::uint8_t>(velocities(random))));
    }
    NotePlayer player(rate);
    std::vector<float> out(2 * frames, -7.0f);
    player.render(params, out.data(), frames, messages.data(), messages.size());
    EXPECT_TRUE(player.sounding());
    for (const float s : out)
        ASSERT_TRUE(std::isfinite(s) && std::fabs(s) <= 16.0f * 2.5f) << s;
    std::vector<float> left(frames);
    std::vector<float> right(frames);
    player.renderPlanar(params, left.data(), right.data(), frames);
    EXPECT_EQ(left, right);
}

} // namespace
