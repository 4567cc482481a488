// Recording what the stream plays: the tap between the callback and the writer's thread, and the
// WAV file the writer leaves.

#include "audio/RecordingTap.h"
#include "audio/RecordingWriter.h"
#include "files/PathRefused.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double rate = 48000.0;

// Frame n of the test signal: n on the left, -n on the right (exact in a float up to 2^24).
void fillBlock(std::vector<float>& block, std::size_t first, std::size_t frames) {
    block.resize(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        block[2 * i] = static_cast<float>(first + i);
        block[2 * i + 1] = -static_cast<float>(first + i);
    }
}

// Block sizes as hosts hand them: mostly the asked-for 256, some odd ones.
std::size_t blockSize(std::size_t block) {
    constexpr std::size_t sizes[] = {256, 256, 1, 511, 256, 64, 1000, 256};
    return sizes[block % std::size(sizes)];
}

// Plays `blocks` callbacks into tap on a thread of its own, numbering every frame; the recording
// is asked to end after `endAfter` of them; returns the frames of each callback and the index of
// its first frame.
struct Played {
    std::vector<std::pair<std::size_t, std::size_t>> blocks; // first frame, frames
};

Played playInto(RecordingTap& tap, std::size_t blocks, std::size_t endAfter,
                std::atomic<std::size_t>* progress = nullptr) {
    Played played;
    std::size_t next = 0;
    std::vector<float> block;
    for (std::size_t b = 0; b < blocks; ++b) {
        if (b == endAfter) tap.requestEnd();
        const std::size_t frames = blockSize(b);
        fillBlock(block, next, frames);
        tap.capture(block.data(), frames);
        played.blocks.emplace_back(next, frames);
        next += frames;
        if (progress != nullptr) progress->store(b + 1, std::memory_order_release);
        // Now and then a pause, as between callbacks.
        if (b % 16 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return played;
}

// Takes everything the recording keeps, as the writer's thread does, pausing `pause` between
// takes of at most `most` frames.
std::vector<float> takeAll(RecordingTap& tap, std::size_t most, std::chrono::microseconds pause) {
    std::vector<float> taken;
    std::vector<float> chunk(most * 2);
    for (;;) {
        const bool ended = tap.ended();
        const std::size_t frames = tap.take(chunk.data(), most);
        taken.insert(taken.end(), chunk.begin(), chunk.begin() + static_cast<long>(frames * 2));
        if (frames == 0 && ended) break;
        std::this_thread::sleep_for(pause);
    }
    return taken;
}

// What a taker should have of the callbacks before the end, given what it took: each callback
// whole where its first frame is, else missing whole, its frames counted in lost.
std::vector<float> wholeCallbacks(const Played& played, std::size_t endAfter,
                                  const std::vector<float>& taken, std::uint64_t& lost) {
    std::vector<float> expected;
    lost = 0;
    std::size_t at = 0;
    for (std::size_t b = 0; b < endAfter; ++b) {
        const auto [first, frames] = played.blocks[b];
        if (at < taken.size() && taken[at] == static_cast<float>(first)) {
            std::vector<float> block;
            fillBlock(block, first, frames);
            expected.insert(expected.end(), block.begin(), block.end());
            at += frames * 2;
        } else {
            lost += frames;
        }
    }
    return expected;
}

// What the writer's thread took is exactly the frames of the callbacks before the end: none lost,
// none twice, in order. A slow taker overflows the ring: then whole callbacks are missing, and
// exactly as many frames as are counted lost, never a frame in between. Guards against a
// recording that drops or repeats frames silently, or that runs on past its end.
TEST(RecordingTap, TheTakerGetsEveryFrameOfTheCallbacksBeforeTheEndOrCountsThemLost) {
    struct Case {
        const char* name;
        // Beyond all that is played, or far short of it.
        std::size_t capacity;
        std::size_t most;
        std::chrono::microseconds pause;
        // Callbacks played before the first take: with the small ring, more than it holds.
        std::size_t takeAfter;
    };
    for (const Case& c : {Case{"fast", 1 << 17, 4096, std::chrono::microseconds(50), 0},
                          Case{"slow", 2048, 300, std::chrono::microseconds(3000), 20}}) {
        RecordingTap tap(c.capacity);
        tap.begin();
        std::vector<float> taken;
        std::atomic<std::size_t> progress{0};
        std::thread taker([&] {
            while (progress.load(std::memory_order_acquire) < c.takeAfter)
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            taken = takeAll(tap, c.most, c.pause);
        });
        constexpr std::size_t blocks = 400;
        constexpr std::size_t endAfter = 300;
        const Played played = playInto(tap, blocks, endAfter, &progress);
        taker.join();

        // The callback at endAfter keeps nothing and ends the recording.
        std::uint64_t lost = 0;
        const std::vector<float> expected = wholeCallbacks(played, endAfter, taken, lost);
        EXPECT_EQ(taken, expected) << c.name;
        EXPECT_EQ(tap.lostFrames(), lost) << c.name;
        EXPECT_EQ(tap.keptFrames(), taken.size() / 2) << c.name;
        EXPECT_EQ(tap.lostFrames() > 0, c.takeAfter > 0) << c.name;
        EXPECT_FALSE(tap.recording()) << c.name;
    }
}

// A second recording on the same tap starts empty: nothing of the first comes again.
TEST(RecordingTap, ANewRecordingStartsEmpty) {
    RecordingTap tap(1024);
    std::vector<float> block;
    fillBlock(block, 0, 256);
    tap.begin();
    tap.capture(block.data(), 256);
    tap.endNow();
    fillBlock(block, 1000, 256);
    tap.capture(block.data(), 256); // after the end: not kept
    tap.begin();
    tap.capture(block.data(), 256);
    tap.endNow();
    std::vector<float> taken(1024 * 2);
    ASSERT_EQ(tap.take(taken.data(), 1024), 256u);
    EXPECT_EQ(taken[0], 1000.0f);
    EXPECT_EQ(tap.take(taken.data(), 1024), 0u);
}

struct WavFile {
    std::vector<float> samples;
    int rate = 0;
    int channels = 0;
    int format = 0;
    std::string comment;
};

WavFile readWav(const fs::path& path) {
    WavFile wav;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << path << ": " << sf_strerror(nullptr);
        return wav;
    }
    wav.rate = info.samplerate;
    wav.channels = info.channels;
    wav.format = info.format;
    wav.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    EXPECT_EQ(sf_readf_float(file, wav.samples.data(), info.frames), info.frames);
    if (const char* comment = sf_get_string(file, SF_STR_COMMENT)) wav.comment = comment;
    sf_close(file);
    return wav;
}

// The file holds exactly the frames the callbacks played while recording, as 32-bit float at the
// stream's rate; written by a slow thread the same. Lost frames are told in the file's comment.
TEST(RecordingWriter, TheFileHoldsExactlyWhatWasKeptAndTellsWhatWasLost) {
    const ScratchFolder scratch;
    for (const unsigned pause : {0u, 30u}) {
        const fs::path path = scratch.path() / ("take" + std::to_string(pause) + ".wav");
        // Room for all that is played: nothing is lost, however slow the thread.
        RecordingTap tap(1 << 17);
        tap.begin();
        RecordingWriter writer(path.string(), rate, tap);
        writer.start(pause);
        const Played played = playInto(tap, 200, 150);
        const RecordingWriter::Outcome outcome = writer.wait();
        EXPECT_EQ(outcome.failure, "");
        const WavFile wav = readWav(path);
        std::uint64_t lost = 0;
        EXPECT_EQ(wav.samples, wholeCallbacks(played, 150, wav.samples, lost)) << "pause " << pause;
        EXPECT_EQ(lost, 0u);
        EXPECT_EQ(wav.rate, 48000);
        EXPECT_EQ(wav.channels, 2);
        EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        EXPECT_EQ(outcome.frames, wav.samples.size() / 2);
        EXPECT_EQ(outcome.lost, 0u);
        EXPECT_EQ(wav.comment, "");
    }

    // A ring of four callbacks, five played before the thread starts: the fifth is lost.
    const fs::path path = scratch.path() / "gaps.wav";
    RecordingTap tap(1024);
    tap.begin();
    RecordingWriter writer(path.string(), rate, tap);
    std::vector<float> block;
    for (std::size_t b = 0; b < 5; ++b) {
        fillBlock(block, b * 256, 256);
        tap.capture(block.data(), 256);
    }
    tap.endNow();
    writer.start();
    const RecordingWriter::Outcome outcome = writer.wait();
    EXPECT_EQ(outcome.lost, 256u);
    EXPECT_EQ(outcome.frames, 1024u);
    const WavFile wav = readWav(path);
    ASSERT_EQ(wav.samples.size(), 2048u);
    EXPECT_EQ(wav.samples[2046], 1023.0f);
    EXPECT_EQ(wav.comment, RecordingWriter::lostText(256, rate));
    EXPECT_NE(wav.comment.find("256 frames"), std::string::npos);
}

// The user's files: a device, a FIFO or a folder is refused before anything is written; a link
// stays a link to the new file; a file keeps its mode; a recording that never ends in place leaves
// the old file as it was and nothing beside it.
TEST(RecordingWriter, FollowsTheRulesForFilesAUserNames) {
    const ScratchFolder scratch;
    RecordingTap tap(1024);
    const fs::path fifo = scratch.path() / "fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& refused : {fifo, scratch.path(), fs::path("/dev/null")}) {
        EXPECT_THROW(RecordingWriter(refused.string(), rate, tap), PathRefused) << refused;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));

    const fs::path kept = scratch.write("kept.wav", "old bytes");
    ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
    const fs::path link = scratch.path() / "link.wav";
    fs::create_symlink(kept, link);
    {
        // Given up before its thread ran: the old file stays.
        RecordingWriter abandoned(link.string(), rate, tap);
    }
    EXPECT_EQ(contentOf(kept), "old bytes");
    EXPECT_EQ(directoryListing(scratch.path()),
              (std::set<std::string>{"fifo.wav", "kept.wav", "link.wav"}));

    tap.begin();
    RecordingWriter writer(link.string(), rate, tap);
    std::vector<float> block;
    fillBlock(block, 0, 256);
    tap.capture(block.data(), 256);
    tap.endNow();
    writer.start();
    EXPECT_EQ(writer.wait().failure, "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readWav(kept).samples, block);
    struct stat status {};
    ASSERT_EQ(stat(kept.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

} // namespace
