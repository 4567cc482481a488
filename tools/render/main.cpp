// synth-render: renders the synthesizer's voice, as the drone or playing a MIDI file, to a WAV or
// FLAC file or to standard output.

#include "files/OutputTarget.h"
#include "files/PathRefused.h"
#include "tools/render/CommandLine.h"
#include "tools/render/FlacFileSink.h"
#include "tools/render/OfflineRenderer.h"
#include "tools/render/OutputFormat.h"
#include "tools/render/PeakMeter.h"
#include "tools/render/ProgressReporter.h"
#include "tools/render/RawStreamSink.h"
#include "tools/render/RenderFailure.h"
#include "tools/render/RenderWarnings.h"
#include "tools/render/TerminationSignals.h"
#include "tools/render/WavFileSink.h"
#include "tools/render/WavStreamSink.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>

namespace {

// Where the sound file goes: a regular file is replaced whole at the end, a device or FIFO is
// written through (WAV only: a FLAC encoder seeks back to finish its header).
std::unique_ptr<FrameSink> fileSink(const std::string& path, OutputFormat format,
                                    std::uint64_t frames, std::uint32_t rate) {
    const OutputTarget target = OutputTarget::find(path, renderOutputRules);
    const bool stream = target.kind() == OutputTarget::Kind::Stream;
    if (format == OutputFormat::Flac) {
        if (stream) {
            throw UsageError("--output: '" + path +
                             "': FLAC goes to a regular file only; a device or FIFO takes WAV");
        }
        return std::make_unique<FlacFileSink>(target, rate);
    }
    if (stream) return std::make_unique<WavStreamSink>(target, frames, rate);
    return std::make_unique<WavFileSink>(target, frames, rate);
}

void warn(const std::string& line) {
    std::cerr << "synth-render: warning: " << line << '\n';
}

int run(int argc, char** argv) {
    const auto request = RenderRequest::parse(argc, argv, std::cout);
    if (!request) return ExitStatus::done;

    // Before any file exists, so that no signal can leave one behind.
    TerminationSignals::install();
    std::unique_ptr<FrameSink> sink;
    if (request->format == OutputFormat::Raw) {
        sink = std::make_unique<RawStreamSink>(stdout);
    } else {
        sink = fileSink(request->output, request->format, request->frames, request->rate);
    }
    PeakMeter meter(*sink);
    // Once the output is open, so that a refused one is reported on a line of its own.
    if (!request->quiet) {
        for (const std::string& line : replacedSettingWarnings(request->settings))
            warn(line);
    }

    ProgressReporter progress(request->frames, isatty(STDERR_FILENO) == 1, std::cerr);
    OfflineRenderer renderer(request->settings, request->rate,
                             request->notes ? &*request->notes : nullptr);
    bool complete = false;
    try {
        complete = renderer.render(request->frames, request->block, meter, [&](std::uint64_t done) {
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
    meter.commit();
    if (const auto peak = peakWarning(meter.peak(), request->format); peak && !request->quiet) {
        warn(*peak);
    }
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
    } catch (const PathRefused& error) {
        std::cerr << "synth-render: " << error.what() << '\n';
        return ExitStatus::badInput;
    } catch (const std::exception& error) {
        std::cerr << "synth-render: " << error.what() << '\n';
        return ExitStatus::failed;
    }
}
