#pragma once

#include "audio/RecordingTap.h"
#include "files/OutputTarget.h"
#include "files/ReplacementFile.h"

#include <sndfile.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

// Writes a recording from a RecordingTap to a WAV file of 32-bit float samples, the format
// synth-render writes, on a thread of its own. The file is the user's: what synth-render's
// --output refuses is refused here too, and a device or a FIFO as well; the new file is made
// beside the target and put in its place only once complete, with the old file's mode, so a
// recording that fails leaves the old file as it was. Frames the tap lost are told in the file's
// comment.
class RecordingWriter {
  public:
    // What came of a recording.
    struct Outcome {
        // Frames in the file.
        std::uint64_t frames = 0;
        // Frames the tap had no room for.
        std::uint64_t lost = 0;
        // Why the file is not in place, or empty when it is.
        std::string failure;
    };

    // How a file's comment tells lost frames.
    static std::string lostText(std::uint64_t lost, double rate);
    // Frames the thread moves at a time.
    static constexpr std::size_t chunkFrames = 4096;

    // GUI thread: makes the file for path (throws PathRefused, naming it, or std::runtime_error);
    // nothing is taken from tap before start().
    RecordingWriter(const std::string& path, double rate, RecordingTap& tap);
    // Waits for the thread; the tap's recording must have ended.
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    // Starts the thread, which writes what the tap keeps until its recording ends, then puts
    // the file in place. pause (tests) is slept after every chunk.
    void start(unsigned pauseMs = 0);
    // True once the thread is done; wait() then returns at once.
    bool finished() const { return done.load(std::memory_order_acquire); }
    // Waits for the thread and tells what came of it.
    Outcome wait();
    // The path as the user gave it.
    const std::string& path() const { return target.given(); }

  private:
    void run(unsigned pauseMs);
    // Closes the file and puts it in place; the failure, if any.
    std::string finish();

    RecordingTap& tap;
    const double rate;
    OutputTarget target;
    ReplacementFile file;
    SNDFILE* sound = nullptr;
    std::thread thread;
    std::atomic<bool> done{false};
    Outcome outcome;
};
