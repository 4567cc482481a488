// synth-render: renders the synthesizer's voice to a WAV file or to standard output.

#include "CommandLine.h"
#include "OfflineRenderer.h"
#include "ProgressReporter.h"
#include "RawStreamSink.h"
#include "UsageError.h"
#include "WavFileSink.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

namespace {

// Status for a UsageError, kept apart from failed so that a script can tell a wrong command from a
// render that broke.
constexpr int badInput = 2;
constexpr int failed = 1;
// 128 plus 2, the number of SIGINT; a stop by SIGTERM returns it too.
constexpr int interruptedStatus = 130;

// The handler may only touch a flag of this type; volatile makes the render loop read it afresh.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) {
    interrupted = 1;
}

int run(int argc, char** argv) {
    // An empty result means that parse has already printed what was asked for, so there is nothing
    // to render.
    const auto request = RenderRequest::parse(argc, argv, std::cout);
    if (!request) return 0;

    std::unique_ptr<FrameSink> sink;
    if (request->output == "-") {
        sink = std::make_unique<RawStreamSink>(stdout);
    } else {
        sink = std::make_unique<WavFileSink>(request->output);
    }

    // Stop cleanly on Ctrl-C so that no partial file is left behind.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);

    ProgressReporter progress(request->frames, isatty(STDERR_FILENO) == 1, std::cerr);
    OfflineRenderer renderer(request->settings);
    // The callback runs after each written piece, so a signal takes effect at the next piece, even
    // when that was the last one.
    const bool complete =
        renderer.render(request->frames, request->block, *sink, [&](std::uint64_t done) {
            progress.update(done);
            return interrupted == 0;
        });
    progress.finish();
    if (!complete) {
        std::cerr << "synth-render: interrupted\n";
        return interruptedStatus;
    }
    // Reached only by a complete render; an interrupted one returns above without committing.
    sink->commit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const UsageError& error) {
        std::cerr << "synth-render: " << error.what() << '\n';
        return badInput;
    } catch (const std::exception& error) {
        std::cerr << "synth-render: " << error.what() << '\n';
        return failed;
    }
}
