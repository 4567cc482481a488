// synth-render --midi run as a user runs it: the notes of a MIDI file, their pitch, how long the
// render lasts, settings among the notes, and files that are refused.

#include "tests/support/MidiFileBytes.h"
#include "tests/tools/render/RenderTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace MidiFileBytes;

namespace {

// 480 ticks a quarter note at 120 beats a minute: 960 ticks a second.
constexpr int ticksPerSecond = 960;

// Format 0 at 960 ticks a second, of the events given, then End of Track after endDelta.
std::string midiFile(const std::string& events, std::uint32_t endDelta = 0) {
    return header(0, 1, 480) + chunk("MTrk", events + endOfTrack(endDelta));
}

// One note held from tick 0 for held ticks, at full velocity.
std::string heldNote(int note, std::uint32_t held) {
    return midiFile(event(0, {0x90, note, 127}) + event(held, {0x80, note, 0}));
}

// The left channel of raw stereo frames.
std::vector<float> leftOf(const std::vector<float>& frames) {
    std::vector<float> left;
    for (std::size_t i = 0; i < frames.size(); i += 2)
        left.push_back(frames[i]);
    return left;
}

// The frequency of a steady tone from its rising zero crossings, each placed between its two
// frames by straight-line interpolation.
double measuredFrequency(const std::vector<float>& samples, double rate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t k = 1; k < samples.size(); ++k) {
        if (samples[k - 1] < 0.0f && samples[k] >= 0.0f) {
            const double at = static_cast<double>(k - 1) +
                              samples[k - 1] / (static_cast<double>(samples[k - 1]) - samples[k]);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) * rate / (last - first);
}

} // namespace

class MidiRender : public testing::Test {
  protected:
    void SetUp() override { fs::create_directories(capture); }

    ProcessResult run(const std::vector<std::string>& args) {
        return runSynthRender(args, capture);
    }

    // Raw frames of synth-render --midi with the file's bytes and the further arguments.
    std::vector<float> render(const std::string& bytes, std::vector<std::string> args) {
        const fs::path path = scratch.write("notes.mid", bytes);
        args.insert(args.begin(), {"--midi", path.string(), "-o", "-"});
        const ProcessResult r = run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        return floatsOf(r.out);
    }

    ScratchFolder scratch;
    const fs::path capture = scratch.path() / "capture";
};

// A note transposes the voice from A4 as set, at any rate: a player that ignored the rate, or
// transposed by the wrong power, measures another pitch.
TEST_F(MidiRender, PlaysEachNoteAtItsPitch) {
    const struct {
        int note;
        double frequency;
    } notes[] = {{69, 440.0}, {72, 523.2511}};
    for (const char* rate : {"48000", "96000"}) {
        for (const auto& note : notes) {
            SCOPED_TRACE(std::string(rate) + " Hz, note " + std::to_string(note.note));
            const std::vector<float> frames =
                render(heldNote(note.note, ticksPerSecond),
                       {"--rate", rate, "-n", "1s", "oscAmp1=0.5", "oscFreq1=440"});
            EXPECT_NEAR(measuredFrequency(leftOf(frames), std::stod(rate)), note.frequency, 0.01);
        }
    }
}

// The render lasts until the last note's release has ended, found by the player itself: what a
// longer render holds beyond it is silence, the frames before the end are the same, and the
// end lies one release time after the note let go, by its key, its pedal or the file's end.
// A render cut at the last note-off, or one that ran on, fails here.
TEST_F(MidiRender, LastsUntilTheLastReleaseHasEnded) {
    const struct {
        const char* name;
        std::string file;
        const char* release; // envTime6
        double letGo;        // seconds
    } cases[] = {
        {"key let go", heldNote(69, 480), "envTime6=0.1", 0.5},
        {"longer release", heldNote(69, 480), "envTime6=0.4", 0.5},
        {"pedal held past the key",
         midiFile(event(0, {0xB0, 64, 127}) + event(0, {0x90, 69, 127}) +
                  event(240, {0x80, 69, 0}) + event(480, {0xB0, 64, 0})),
         "envTime6=0.1", 0.75},
        {"held to the file's end", midiFile(event(0, {0x90, 69, 127}), 960), "envTime6=0.1", 1.0},
        {"a note among others, released last",
         midiFile(event(0, {0x90, 60, 127}) + event(0, {0x90, 64, 127}) +
                      event(240, {0x80, 60, 0}) + event(480, {0x80, 64, 0}),
                  2000),
         "envTime6=0.1", 0.75},
    };
    const double rate = 44100.0;
    for (const auto& notes : cases) {
        SCOPED_TRACE(notes.name);
        const std::vector<std::string> voice = {"oscAmp1=0.5", "oscFreq1=440", notes.release};
        const std::vector<float> whole = render(notes.file, voice);
        const std::size_t end = whole.size() / 2;
        const double release = 2.0 * (std::stod(std::string(notes.release).substr(9)) + 0.0001);
        EXPECT_NEAR(static_cast<double>(end), (notes.letGo + release) * rate, 2.0);

        std::vector<std::string> longer = voice;
        longer.push_back("-n");
        longer.push_back(std::to_string(end + 4410));
        const std::vector<float> more = render(notes.file, longer);
        ASSERT_EQ(more.size(), 2 * (end + 4410));
        EXPECT_TRUE(std::equal(whole.begin(), whole.end(), more.begin()));
        EXPECT_TRUE(std::all_of(more.begin() + static_cast<long>(whole.size()), more.end(),
                                [](float s) { return s == 0.0f; }));
        // The release's last frames still sound.
        EXPECT_TRUE(std::any_of(whole.end() - 40, whole.end(), [](float s) { return s != 0.0f; }));
    }
    // No note, nothing to render.
    EXPECT_TRUE(render(midiFile(event(0, {0xB0, 7, 100}), 960), {"oscAmp1=1"}).empty());
}

// A setting at a frame takes effect there among the notes: before it the frames are those of
// the render without it, from it on they differ, and so in any callback length (a note event
// or setting applied at a callback's start instead of its frame would differ). One past the
// notes' end is refused, as one past --frames is.
TEST_F(MidiRender, AppliesSettingsAtTheirFramesAmongTheNotes) {
    // A chord struck at frame 0 and a note at 1/3 s, inside callbacks of every length below.
    const std::string file =
        midiFile(event(0, {0x90, 69, 127}) + event(0, {0x90, 76, 90}) + event(320, {0x90, 72, 60}) +
                 event(640, {0x80, 69, 0}) + event(0, {0x80, 76, 0}) + event(0, {0x80, 72, 0}));
    const std::vector<float> plain = render(file, {"oscAmp1=0.3", "oscFreq1=440"});
    const std::vector<float> changed =
        render(file, {"oscAmp1=0.3", "oscFreq1=440", "oscAmp1=0.15@1000"});
    for (const char* block : {"1", "64", "1000", "4096"}) {
        SCOPED_TRACE(block);
        EXPECT_EQ(render(file, {"-b", block, "oscAmp1=0.3", "oscFreq1=440", "oscAmp1=0.15@1000"}),
                  changed);
    }
    ASSERT_EQ(plain.size(), changed.size());
    EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 2000, changed.begin()));
    EXPECT_NE(plain[2 * 1100], changed[2 * 1100]);
    EXPECT_FLOAT_EQ(plain[2 * 1100] * 0.5f, changed[2 * 1100]);

    const fs::path path = scratch.write("notes.mid", file);
    const ProcessResult late =
        run({"--midi", path.string(), "-o", "-", "oscAmp1=0.3", "oscFreq1=440", "oscAmp1=0.15@2s"});
    EXPECT_EQ(late.status, 2);
    EXPECT_NE(late.err.find("setting 'oscAmp1=0.15@2s': frame 88200 is not below frame "),
              std::string::npos)
        << late.err;
    EXPECT_NE(late.err.find(", where the notes of --midi end, so it would never take effect"),
              std::string::npos)
        << late.err;
    EXPECT_EQ(late.out, "");
}

// A file that is no playable MIDI file is refused on one line, with exit status 2 and nothing
// written: never a crash, a hang, or memory eaten by a length the file does not hold.
TEST_F(MidiRender, RefusesFilesItCannotPlay) {
    const std::string notes = event(0, {0x90, 69, 100}) + event(480, {0x80, 69, 0});
    const fs::path large = scratch.write("large.mid", heldNote(69, 480));
    ASSERT_EQ(truncate(large.c_str(), 100 * 1000 * 1000), 0);
    const struct {
        const char* name;
        fs::path path;
        std::string message;
    } cases[] = {
        {"truncated", scratch.write("cut.mid", heldNote(69, 480).substr(0, 30)),
         "': track 1 at byte 14 announces 13 bytes, past the file's end (8 left)"},
        {"track length past the end",
         scratch.write("long.mid", header(0, 1, 480) + "MTrk" + bigEndian(0xFFFFFFF0, 4) + notes),
         "': track 1 at byte 14 announces 4294967280 bytes, past the file's end (9 left)"},
        {"100 MB", large, "' is larger than 16 MiB"},
        {"no MIDI file", scratch.write("sound.mid", "oscAmp1=1\n"),
         "': is not a Standard MIDI File: it does not start with MThd"},
        {"missing", scratch.path() / "missing.mid", "--midi: cannot read '"},
        {"no name", "", "--midi: cannot read '': No such file or directory"},
        {"a folder", scratch.path(), "' is a folder"},
    };
    for (const auto& file : cases) {
        SCOPED_TRACE(file.name);
        const fs::path output = scratch.path() / "out.wav";
        const ProcessResult r = run({"--midi", file.path.string(), "-o", output.string()});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("synth-render: --midi: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(file.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(output));
    }
}

// 10,000 notes a second, more than the voices: each new note takes the oldest voice, and the
// render completes with finite samples.
TEST_F(MidiRender, PlaysTenThousandNotesASecond) {
    // 5000 ticks a quarter note at 120 beats a minute: 10,000 ticks a second, a note each.
    std::string events;
    for (int i = 0; i < 10000; ++i)
        events += event(i == 0 ? 0 : 1, {0x90, 30 + i % 70, 1 + i % 127}) +
                  event(0, {0x80, 30 + (i + 35) % 70, 0});
    const std::string file = header(0, 1, 5000) + chunk("MTrk", events + endOfTrack());
    const std::vector<float> frames = render(file, {"oscAmp1=0.05", "oscFreq1=440"});
    ASSERT_GT(frames.size(), 2u * 44000);
    EXPECT_TRUE(
        std::all_of(frames.begin(), frames.end(), [](float s) { return std::isfinite(s); }));
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](float s) { return s != 0.0f; }));
}
