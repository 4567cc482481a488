// synth-render: renders the synthesizer's voice to a WAV file or to standard output.

#include "CommandLine.h"
#include "ExitStatus.h"
#include "OfflineRenderer.h"
#include "OutputTarget.h"
#include "ProgressReporter.h"
#include "RawStreamSink.h"
#include "StopRequested.h"
#include "TerminationSignals.h"
#include "UsageError.h"
#include "WavFileSink.h"
#include "WavStreamSink.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

// Where the WAV file goes: a regular file is replaced whole at the end, a device or FIFO is
// written through.
std::unique_ptr<FrameSink> wavSink(const std::string& path, std::uint64_t frames) {
    const OutputTarget target = OutputTarget::find(path);
    if (target.kind() == OutputTarget::Kind::Stream) {
        return std::make_unique<WavStreamSink>(target, frames);
    }
    return std::make_unique<WavFileSink>(target);
}

int run(int argc, char** argv) {
    const auto request = RenderRequest::parse(argc, argv, std::cout);
    if (!request) return ExitStatus::done;

    // Before any file exists, so that no signal can leave one behind.
    TerminationSignals::install();
    std::unique_ptr<FrameSink> sink;
    if (request->output == "-") {
        sink = std::make_unique<RawStreamSink>(stdout);
    } else {
        sink = wavSink(request->output, request->frames);
    }

    ProgressReporter progress(request->frames, isatty(STDERR_FILENO) == 1, std::cerr);
    OfflineRenderer renderer(request->settings);
    bool complete = false;
    try {
        complete = renderer.render(request->frames, request->block, *sink, [&](std::uint64_t done) {
            progress.update(done);
            return !TerminationSignals::stopRequested();
        });
    } catch (const StopRequested&) {
        // A write that waited on a stalled reader, cut short.
    }
    progress.finish();
    if (!complete) {
        std::cerr << "synth-render: interrupted\n";
        return ExitStatus::interrupted;
    }
    sink->commit();
    return ExitStatus::done;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const StopRequested&) {
        // Waiting for a FIFO's reader, before rendering.
        std::cerr << "synth-render: interrupted\n";
        return ExitStatus::interrupted;
    } catch (const UsageError& error) {
        std::cerr << "synth-render: " << error.what() << '\n';
        return ExitStatus::badInput;
    } catch (const std::exception& error) {
        std::cerr << "synth-render: " << error.what() << '\n';
        return ExitStatus::failed;
    }
}
