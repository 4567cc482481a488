// The plugin played by notes through a host on liblilv: every event at its frame inside the
// host's blocks, the same samples as the notes player renders in one call and as synth-render
// --midi renders a file of the same events, in every block length a host uses; the mode input
// chooses the drone or the notes.
#include "bench/BenchSettings.h"
#include "notes/NotePlayer.h"
#include "plugin/PluginPorts.h"
#include "tests/plugin/LilvHost.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {
constexpr std::uint32_t renderFrames = 3 * 44100;

TimedMidiMessage midi(std::uint32_t frame, std::uint8_t status, std::uint8_t data1,
                      std::uint8_t data2) {
    return {frame, 3, {status, data1, data2}};
}

// A phrase with a chord, overlapping and repeated notes, the pedal, bends, velocities and
// channels, events in the middle of any block and several at one frame.
std::vector<TimedMidiMessage> phrase() {
    return {
        midi(0, 0x90, 60, 100),      midi(0, 0x90, 64, 90),       midi(0, 0x90, 67, 80),
        midi(5003, 0x80, 64, 0),     midi(9999, 0xE0, 0, 80),     midi(10000, 0x91, 72, 127),
        midi(22050, 0xB0, 64, 127),  midi(22051, 0x80, 60, 0),    midi(30001, 0x80, 67, 64),
        midi(40000, 0xE0, 0, 64),    midi(44100, 0x90, 72, 1),    midi(50000, 0xB0, 64, 0),
        midi(61237, 0x9F, 48, 127),  midi(70001, 0x80, 72, 0),    midi(80000, 0x8F, 48, 0),
        midi(90000, 0x90, 69, 127),  midi(100000, 0x90, 69, 127), midi(110000, 0x80, 69, 0),
    };
}

// A Standard MIDI File (format 0) of the events: 22050 ticks a quarter note at the default
// tempo of 120 a minute make a tick one frame at 44100 Hz.
std::string midiFile(const std::vector<TimedMidiMessage>& events) {
    std::string track;
    std::uint32_t last = 0;
    const auto delta = [&track](std::uint32_t value) {
        // A variable-length quantity: seven bits a byte, the first ones flagged.
        std::string bytes(1, static_cast<char>(value & 0x7F));
        while ((value >>= 7) != 0)
            bytes.insert(bytes.begin(), static_cast<char>(0x80 | (value & 0x7F)));
        track += bytes;
    };
    for (const TimedMidiMessage& event : events) {
        delta(event.frame - last);
        last = event.frame;
        track.append(reinterpret_cast<const char*>(event.bytes), event.size);
    }
    track += std::string("\x00\xFF\x2F\x00", 4);
    const auto bigEndian = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = bytes - 1; i >= 0; --i)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
        return out;
    };
    return "MThd" + bigEndian(6, 4) + bigEndian(0, 2) + bigEndian(1, 2) + bigEndian(22050, 2) +
           "MTrk" + bigEndian(static_cast<std::uint32_t>(track.size()), 4) + track;
}

// The notes player's own rendering: all frames in one call, every event at its frame.
std::vector<float> playerRender(const std::vector<TimedMidiMessage>& events) {
    SynthParams params;
    applyBenchSetting(params, BenchSetting::rich);
    NotePlayer player(44100.0f);
    std::vector<float> out(2 * renderFrames);
    player.render(params, out.data(), renderFrames, events.data(), events.size());
    return out;
}

struct BlockPattern {
    const char* name;
    std::vector<std::uint32_t> lengths; // in turn; empty: seeded random lengths
};
void PrintTo(const BlockPattern& pattern, std::ostream* out) {
    *out << pattern.name;
}

class PluginNotesBlockLength : public ::testing::TestWithParam<BlockPattern> {};

// Guards against events taken at the start of their block, or lost between blocks: any way of
// cutting the frames gives the notes player's samples, and synth-render's of the same events
// from a MIDI file.
TEST_P(PluginNotesBlockLength, PhraseEqualsTheNotesPlayer) {
    LilvHost host;
    HostedInstance instance(host, 44100);
    ASSERT_NE(instance.instance(), nullptr);
    ASSERT_EQ(instance.mode(), notesModeValue); // the default
    instance.controls() = richControlValues();
    const auto events = phrase();
    const BlockPattern& pattern = GetParam();
    std::mt19937 random(36);
    std::uniform_int_distribution<std::uint32_t> length(1, 5000);
    std::vector<float> plugin;
    std::size_t turn = 0;
    std::size_t next = 0;
    for (std::uint32_t done = 0; done < renderFrames;) {
        const std::uint32_t block =
            std::min(pattern.lengths.empty() ? length(random)
                                             : pattern.lengths[turn++ % pattern.lengths.size()],
                     renderFrames - done);
        std::vector<TimedMidiMessage> inBlock;
        for (; next < events.size() && events[next].frame < done + block; ++next) {
            inBlock.push_back(events[next]);
            inBlock.back().frame -= done;
        }
        instance.run(block, plugin, inBlock);
        done += block;
    }
    EXPECT_TRUE(std::any_of(plugin.begin(), plugin.end(), [](float s) { return s != 0.0f; }));
    ScratchFolder folder;
    std::vector<std::string> args = settingArguments(richControlValues());
    args.insert(args.begin(), {"-n", std::to_string(renderFrames), "--midi",
                               folder.write("phrase.mid", midiFile(events)).string()});
    for (const auto& [name, expected] :
         {std::pair{"the notes player", playerRender(events)},
          std::pair{"synth-render --midi", synthRender(args)}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(plugin.size(), expected.size());
        std::size_t differ = 0;
        while (differ < plugin.size() && std::memcmp(&plugin[differ], &expected[differ], 4) == 0)
            ++differ;
        EXPECT_EQ(differ, plugin.size()) << "first difference at frame " << differ / 2;
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, PluginNotesBlockLength,
                         ::testing::Values(BlockPattern{"1", {1}}, BlockPattern{"64", {64}},
                                           BlockPattern{"256", {256}},
                                           BlockPattern{"1000", {1000}},
                                           BlockPattern{"4096", {4096}},
                                           BlockPattern{"random", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// In notes mode the instrument is silent until a note; in drone mode notes change nothing and
// the drone sounds; back in notes mode no note left from before sounds.
TEST(PluginNotesMode, ModeChoosesTheDroneOrTheNotes) {
    LilvHost host;
    HostedInstance notes(host, 44100);
    HostedInstance drone(host, 44100, PlayMode::drone);
    HostedInstance reference(host, 44100, PlayMode::drone);
    ASSERT_NE(notes.instance(), nullptr);
    for (HostedInstance* instance : {&notes, &drone, &reference})
        instance->controls() = richControlValues();
    std::vector<float> silent;
    notes.run(4096, silent);
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](float s) { return s == 0.0f; }));

    std::vector<float> withNotes;
    std::vector<float> without;
    drone.run(4096, withNotes, {midi(10, 0x90, 60, 127), midi(100, 0xE0, 0, 0)});
    reference.run(4096, without);
    EXPECT_EQ(withNotes, without);
    EXPECT_TRUE(std::any_of(without.begin(), without.end(), [](float s) { return s != 0.0f; }));

    // A held note, then drone and back: the note is gone.
    std::vector<float> out;
    notes.run(256, out, {midi(0, 0x90, 60, 127)});
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float s) { return s != 0.0f; }));
    ASSERT_TRUE(notes.set(std::string(playModeSymbol), droneModeValue));
    notes.run(256, out);
    ASSERT_TRUE(notes.set(std::string(playModeSymbol), notesModeValue));
    out.clear();
    notes.run(256, out);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
}
} // namespace
