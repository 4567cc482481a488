#include "CommandLine.h"

#include "ExitStatus.h"
#include "ParameterTable.h"
#include "SettingsFile.h"
#include "SettingsReference.h"
#include "SynthVersion.h"
#include "UsageError.h"

#include <CLI/CLI.hpp>

#include <limits>
#include <string>

namespace {

// Thrown by --settings-markdown, which, like --help, needs no output.
struct MarkdownRequested {};

// The statuses scripts can rely on, one a line.
std::string exitStatusHelp() {
    const auto row = [](int status, const char* meaning) {
        std::string number = std::to_string(status);
        number.resize(5, ' ');
        return "  " + number + meaning + "\n";
    };
    return "\nExit status:\n" + row(ExitStatus::done, "the sound is complete") +
           row(ExitStatus::failed,
               "the system failed, at any stage: a full disk, an I/O error, a failing fsync") +
           row(ExitStatus::badInput, "a bad argument or settings file; nothing is written") +
           row(ExitStatus::interrupted, "stopped by SIGINT or SIGTERM") +
           "Unless the sound is complete, a file named by --output keeps what it held.\n";
}

std::string settingHelp() {
    return "SETTING is NAME=VALUE (from frame 0) or NAME=VALUE@FRAME (from that frame on; FRAME\n"
           "must lie below --frames). Settings files come first, in the order given, then the\n"
           "arguments; for one field at one frame the last one given wins. A settings file\n"
           "holds one SETTING a line; blank lines are skipped and # starts a comment.\n"
           "\n"
           "The voice starts as the window starts it: every amplitude 0. NAME is one of these,\n"
           "with the label of its slider in the window, the range a setting may take, the unit\n"
           "(- for a plain number), the value at start-up and what the slider gives over its\n"
           "positions:\n\n" +
           settingsReferenceText() +
           "\n"
           "The envelope times carry the numbers of their sliders in the window.\n" +
           exitStatusHelp() +
           "\nExamples: synth-render -n 132300 -o tone.wav oscAmp1=0.5 oscFreq1=440\n"
           "          synth-render -n 132300 -o bell.wav --settings examples/fm-bell.synth\n";
}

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

// A setting that the render reaches. Frame 0 is the voice the render starts with, so it is
// kept even when nothing is rendered.
Setting reachableSetting(const std::string& text, std::uint64_t frames) {
    const Setting setting = Setting::parse(text);
    if (setting.frame > 0 && setting.frame >= frames) {
        throw UsageError("setting '" + text + "': frame " + std::to_string(setting.frame) +
                         " is not below --frames " + std::to_string(frames) +
                         ", so it would never take effect");
    }
    return setting;
}

} // namespace

std::optional<RenderRequest> RenderRequest::parse(int argc, const char* const* argv,
                                                  std::ostream& helpOut) {
    CLI::App app{"Renders the synthesizer's voice to a sound file, with no window and no "
                 "audio device.",
                 "synth-render"};
    RenderRequest request;
    std::string framesText = std::to_string(request.frames);
    std::string blockText = std::to_string(request.block);
    std::vector<std::string> settingsFiles;
    std::vector<std::string> settingTexts;

    app.add_option("-n,--frames", framesText, "frames to render; 0 renders nothing")
        ->type_name("N")
        ->default_str(framesText);
    app.add_option("-o,--output", request.output,
                   "a WAV file path (float32, " + std::to_string(AudioFormat::channelCount) +
                       " channels, " + std::to_string(AudioFormat::sampleRate) +
                       " Hz), or - for raw\n"
                       "interleaved little-endian float32 frames on standard output")
        ->type_name("PATH")
        ->required();
    app.add_option("-b,--block", blockText, "frames per callback")
        ->type_name("N")
        ->default_str(blockText);
    app.add_option("--settings", settingsFiles,
                   "a file of settings, one a line, applied before the arguments;\n"
                   "may be given more than once")
        ->check(CLI::ExistingFile.description(""))
        ->type_name("FILE")
        // One file per --settings, so that settings may follow it; every --settings counts.
        ->expected(1)
        ->allow_extra_args(false)
        ->take_all();
    app.add_flag_callback(
        "--settings-markdown", [] { throw MarkdownRequested{}; },
        "print the table of settings below in Markdown, as the README\n"
        "carries it, and exit");
    app.add_option("setting", settingTexts, "NAME=VALUE or NAME=VALUE@FRAME")->type_name("SETTING");
    app.footer(settingHelp());
    app.set_version_flag("--version", std::string("synth-render ") + synthVersion);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        helpOut << app.help();
        return std::nullopt;
    } catch (const CLI::CallForVersion&) {
        helpOut << app.version() << '\n';
        return std::nullopt;
    } catch (const MarkdownRequested&) {
        helpOut << settingsReferenceMarkdown();
        return std::nullopt;
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }

    request.frames =
        wholeNumber("--frames", framesText, 0, std::numeric_limits<std::uint64_t>::max());
    request.block = wholeNumber("--block", blockText, 1, maxBlock);
    if (request.output != "-" && request.frames > maxWavFrames) {
        throw UsageError("--frames: a WAV file holds at most " + std::to_string(maxWavFrames) +
                         " frames; use --output - for longer renders");
    }
    for (const std::string& path : settingsFiles) {
        for (const SettingsFileLine& line : SettingsFile::read(path)) {
            try {
                request.settings.push_back(reachableSetting(line.text, request.frames));
            } catch (const UsageError& error) {
                throw UsageError(path + ":" + std::to_string(line.number) + ": " + error.what());
            }
        }
    }
    for (const std::string& text : settingTexts)
        request.settings.push_back(reachableSetting(text, request.frames));
    return request;
}
