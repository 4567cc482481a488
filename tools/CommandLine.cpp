/*
 * Turns the command line into a checked RenderRequest. CLI11 first sorts the arguments into plain
 * text, then the number helper and Setting::parse turn that text into values, so what is refused
 * ends up as a UsageError. Help and version requests are printed to the caller's stream and give
 * an empty result. The frame limit depends on the output, so it is checked once both are known.
 */
#include "CommandLine.h"

#include "ParameterTable.h"
#include "SynthVersion.h"
#include "UsageError.h"

#include <CLI/CLI.hpp>

#include <limits>
#include <string>

namespace {

std::string settingHelp() {
    std::string text =
        "SETTING is NAME=VALUE (from frame 0) or NAME=VALUE@FRAME (from that frame on).\n"
        "Settings for one field at one frame: the last one given wins. Ranges: amplitudes,\n"
        "depths, envelope times and envMidLevel 0 to 1; oscFreq 0 to 50000; amOscFreq and\n"
        "fmOscFreq 0 to 22050. The voice starts as the window starts it: every amplitude 0.\n"
        "\nNAME is one of:";
    // Names gather in this line until the next one would take it past 76 characters. The loop
    // writes a line out only when it overflows, so the last one is added after it.
    std::string line;
    for (const ParameterInfo& info : parameterTable) {
        if (line.size() + info.name.size() + 1 > 76) {
            text += "\n " + line;
            line.clear();
        }
        line += " " + std::string(info.name);
    }
    text +=
        "\n " + line + "\n\nExample: synth-render -n 132300 -o tone.wav oscAmp1=0.5 oscFreq1=440\n";
    return text;
}

// Accepts smallest and largest themselves. With 1 and 1048576, the text "0" gives "--block: '0' is
// not a whole number from 1 to 1048576"; a largest of the type's maximum reads as "or more".
std::uint64_t wholeNumber(const std::string& option, const std::string& text,
                          std::uint64_t smallest, std::uint64_t largest) {
    std::uint64_t number = 0;
    if (!parseWholeNumber(text, number) || number < smallest || number > largest) {
        const std::string range =
            largest == std::numeric_limits<std::uint64_t>::max()
                ? std::to_string(smallest) + " or more"
                : "from " + std::to_string(smallest) + " to " + std::to_string(largest);
        throw UsageError(option + ": '" + text + "' is not a whole number " + range);
    }
    return number;
}

} // namespace

std::optional<RenderRequest> RenderRequest::parse(int argc, const char* const* argv,
                                                  std::ostream& helpOut) {
    CLI::App app{"Renders the synthesizer's voice to a sound file, with no window and no "
                 "audio device.",
                 "synth-render"};
    // The numbers are taken as text so that wholeNumber judges them and words the error; the
    // defaults pass through the same check.
    std::string framesText = "44100";
    std::string blockText = "256";
    std::vector<std::string> settingTexts;
    RenderRequest request;

    app.add_option("-n,--frames", framesText, "frames to render; 0 renders nothing")
        ->type_name("N")
        ->default_str("44100");
    app.add_option("-o,--output", request.output,
                   "a WAV file path (float32, 2 channels, 44100 Hz), or - for raw\n"
                   "interleaved little-endian float32 stereo frames on standard output")
        ->type_name("PATH")
        ->required();
    app.add_option("-b,--block", blockText, "frames per callback")
        ->type_name("N")
        ->default_str("256");
    app.add_option("setting", settingTexts, "NAME=VALUE or NAME=VALUE@FRAME")->type_name("SETTING");
    app.footer(settingHelp());
    app.set_version_flag("--version", std::string("synth-render ") + synthVersion);

    // CLI11 derives its help and version exceptions from ParseError, so they must be caught before
    // it or --help would end as a usage error.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        helpOut << app.help();
        return std::nullopt;
    } catch (const CLI::CallForVersion&) {
        helpOut << app.version() << '\n';
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }

    request.frames =
        wholeNumber("--frames", framesText, 0, std::numeric_limits<std::uint64_t>::max());
    request.block = wholeNumber("--block", blockText, 1, maxBlock);
    // At 8 bytes a frame the limit comes to 536870399 frames. Raw output has no size field, so it
    // is exempt.
    if (request.output != "-" && request.frames > maxWavFrames) {
        throw UsageError("--frames: a WAV file holds at most " + std::to_string(maxWavFrames) +
                         " frames; use --output - for longer renders");
    }
    for (const std::string& text : settingTexts)
        request.settings.push_back(Setting::parse(text));
    return request;
}
