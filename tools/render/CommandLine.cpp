/*
 * Turns the command line into a RenderRequest, with refusals thrown as messages that name the
 * option, or the file and line. The numbers arrive as text and are converted in a fixed order: the
 * rate gives seconds their meaning in frames, and the length decides which settings can be
 * reached. Settings from files and arguments go through givenSetting into one list, later ones
 * taking precedence. When MIDI notes set the length, it is known only after all settings are read,
 * so the reach of each is checked at the end, with a parallel list telling where it was given.
 */
#include "tools/render/CommandLine.h"

#include "engine/ParameterTable.h"
#include "files/SmallFile.h"
#include "generated/SynthVersion.h"
#include "midifile/MidiFileReader.h"
#include "midifile/MidiFileRefused.h"
#include "sound/FrameTime.h"
#include "sound/SoundFileReader.h"
#include "tools/render/OfflineRenderer.h"
#include "tools/render/RenderFailure.h"
#include "tools/render/SettingsReference.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The first example of --help, also shown to a user who ran synth-render without arguments.
constexpr std::string_view firstExample = "synth-render -n 3s -o tone.wav oscAmp1=0.5 oscFreq1=440";

// --settings takes this for standard input.
constexpr std::string_view standardInputName = "-";

// Thrown by --settings-markdown, which, like --help, needs no output.
struct MarkdownRequested {};

// The statuses scripts can rely on, one a line.
std::string exitStatusHelp() {
    // Pads the number to five characters so that the meanings line up: 2 gets four spaces after it
    // and 130 gets two.
    const auto row = [](int status, const char* meaning) {
        std::string number = std::to_string(status);
        number.resize(5, ' ');
        return "  " + number + meaning + "\n";
    };
    // The numbers come from the ExitStatus constants, so changing one there changes the help as
    // well.
    return "\nExit status:\n" + row(ExitStatus::done, "the sound is complete") +
           row(ExitStatus::failed,
               "the system failed, at any stage: a full disk, an I/O error, a failing fsync") +
           row(ExitStatus::badInput,
               "a bad argument, settings file or MIDI file; nothing is written") +
           row(ExitStatus::interrupted, "stopped by SIGINT or SIGTERM") +
           "Unless the sound is complete, a file named by --output keeps what it held.\n";
}

// Builds the footer that parse hands to CLI11: fixed prose around the table from
// settingsReferenceText, then the exit statuses and the examples.
std::string settingHelp() {
    return "SETTING is NAME=VALUE (from frame 0) or NAME=VALUE@TIME (from then on; TIME is\n"
           "frames, or seconds with an s as for --frames: 2s, 1.5s, and must lie below\n"
           "--frames, or with --midi alone below the notes' end). Settings files come\n"
           "first, in the order given, then the arguments; for one field at one frame the\n"
           "last one given wins. A settings file holds one SETTING a line, spaces around =\n"
           "allowed; blank lines are skipped and # starts a comment.\n"
           "\n"
           "The voice starts as the window starts it: every amplitude 0. NAME is one of these,\n"
           "with the label of its slider in the window, the range a setting may take, the unit\n"
           "(- for a plain number), the value at start-up and what the slider gives over its\n"
           "positions:\n\n" +
           settingsReferenceText() +
           "\n"
           "The envelope times carry the numbers of their sliders in the window.\n"
           "\nA voice frequency the voice replaces (above 1000 Hz, or 5 Hz and below) and a peak\n"
           "above 1.0, which a sound card clips, are reported as warnings on standard error;\n"
           "--quiet leaves them out. The samples are the same either way. A voice at its\n"
           "start-up 50000 from frame 0, as a saved sound holds one never touched, is no\n"
           "warning.\n" +
           exitStatusHelp() + "\nExamples: " + std::string(firstExample) +
           "\n"
           "          synth-render -n 132300 -o bell.wav --settings examples/fm-bell.synth\n"
           "          synth-render -n 2s -o sound.wav --settings - < sound.synth\n";
}

// Reads text as a number from smallest to largest, both included. The message repeats the text as
// typed together with the bounds: --block 0 is refused as not a whole number from 1 to 1048576.
// Passing the largest 64-bit value as largest means no upper bound, which the message words as "or
// more".
std::uint64_t wholeNumber(const std::string& option, const std::string& text,
                          std::uint64_t smallest, std::uint64_t largest) {
    std::uint64_t number = 0;
    // The parse is tested first, so the bounds are compared only with a number that was really
    // read.
    if (!parseWholeNumber(text, number) || number < smallest || number > largest) {
        const std::string range =
            largest == std::numeric_limits<std::uint64_t>::max()
                ? std::to_string(smallest) + " or more"
                : "from " + std::to_string(smallest) + " to " + std::to_string(largest);
        throw UsageError(option + ": '" + text + "' is not a whole number " + range);
    }
    return number;
}

// --frames as frames, or as seconds with an s (3s, 1.5s) at rate.
std::uint64_t frameCount(const std::string& text, std::uint64_t rate) {
    // Tests whether there is a result, not its value, so that 0 frames is accepted as a length.
    if (const auto frames = framesFromTime(text, rate)) return *frames;
    throw UsageError("--frames: '" + text +
                     "' is neither a whole number of frames 0 or more nor seconds such as 3s or "
                     "1.5s");
}

// A refusal of a name that is no setting name, with where the names are listed.
std::string withNameHint(const std::string& message, bool unknownName) {
    // Only an unknown name gets the hint; any other refusal passes through unchanged.
    return unknownName ? message + " (--help lists the names)" : message;
}

// How a render's length was set, for a setting that lies past it.
struct RenderLength {
    // The first frame that is not rendered: a length of 100 covers frames 0 to 99.
    std::uint64_t frames;
    // Set by --midi's notes, not by --frames.
    bool byNotes;
};

// Refuses a setting that the render never reaches. Frame 0 is the voice the render starts with,
// so it is kept even when nothing is rendered.
void checkReachable(const Setting& setting, const std::string& text, RenderLength length) {
    // With a length of 100, a setting at frame 99 passes and one at frame 100 is refused.
    if (setting.frame == 0 || setting.frame < length.frames) return;
    throw UsageError(
        "setting '" + text + "': frame " + std::to_string(setting.frame) + " is not below " +
        (length.byNotes
             ? "frame " + std::to_string(length.frames) + ", where the notes of --midi end"
             : "--frames " + std::to_string(length.frames)) +
        ", so it would never take effect");
}

// A setting's text and where it stands: a settings file's name and line, or no file for an
// argument.
struct GivenText {
    std::string text;
    // For --settings - this holds the words "standard input", as the messages do.
    std::string file;
    // Means nothing for an argument, whose refusal is passed on without a place.
    std::size_t line;
};

// A setting as given, and reached by the render when its length is already known.
Setting givenSetting(const std::string& text, std::optional<RenderLength> length,
                     std::uint64_t rate) {
    Setting setting{};
    try {
        // The rate turns a time in seconds into a frame, so it must be the rate of the render: @2s
        // at 48000 is frame 96000.
        setting = Setting::parse(text, rate);
    } catch (const SettingRefused& refused) {
        // Callers add the place to a UsageError only, so the refusal is turned into one here.
        throw UsageError(withNameHint(refused.what(), refused.unknownName()));
    }
    // No length yet means that the notes will set it; parse then calls checkReachable for every
    // setting once it knows the length.
    if (length) checkReachable(setting, text, *length);
    return setting;
}

// The events of a --midi file at rate, its end letting every note go.
std::vector<MidiFileEvent> midiFileNotes(const std::string& path, std::uint32_t rate) {
    try {
        // The events get their frames at this rate, which must be the one the renderer runs at.
        MidiFileContent content = readMidiFile(path, rate);
        // notesLength renders on until the player is silent, so it relies on no note being held
        // past the last event.
        releaseAtEnd(content);
        // The events are a member of a local object, which a plain return would copy; the move
        // avoids that.
        return std::move(content.events);
    } catch (const SmallFileRefused& refused) {
        // A nonzero error is an errno, and throwFailedCall picks the exception from it without
        // returning. Zero means that the file itself was refused, which is bad input.
        if (refused.error() != 0) {
            throwFailedCall(refused.error(), "--midi: cannot read '" + path +
                                                 "': " + std::strerror(refused.error()));
        }
        throw UsageError("--midi: '" + path + "' " + refused.what());
    } catch (const MidiFileRefused& refused) {
        throw UsageError("--midi: '" + path + "': " + refused.what());
    }
}

// The settings of a --settings file, which may be a pipe such as /dev/stdin.
std::vector<SoundLine> settingsFileLines(const std::string& path) {
    try {
        return readSoundLines(path, SoundSource::AnyFile);
    } catch (const SoundFileError& error) {
        // System failures are sorted out first, since throwFailedCall does not return; below this
        // only refusals of the file or its text are left.
        if (error.systemError() != 0) {
            throwFailedCall(error.systemError(), "--settings: cannot read '" + path +
                                                     "': " + std::strerror(error.systemError()));
        }
        if (error.line() == 0) throw UsageError("--settings: " + std::string(error.what()));
        throw UsageError(withNameHint(error.what(), error.unknownName()));
    }
}

// The settings read from standard input, named name in messages, under the rules of a file:
// a folder or a closed standard input is refused as --settings /dev/stdin refuses it, not read
// as no settings at all.
std::vector<SoundLine> standardInputLines(const std::string& name) {
    std::string text;
    try {
        // Uses the same size limit as settings files, so a pipe that never ends is not read
        // without bound.
        text = readSmallDescriptor(STDIN_FILENO, {soundFileLimit, false});
    } catch (const SmallFileRefused& refused) {
        // Must come before the general test for a system error: a closed standard input is the
        // doing of whoever ran the command, so it counts as bad input.
        if (refused.error() == EBADF) {
            throw UsageError("--settings: " + name + ": is closed or not open for reading");
        }
        if (refused.error() != 0) {
            throwFailedCall(refused.error(), "--settings: cannot read " + name + ": " +
                                                 std::strerror(refused.error()));
        }
        throw UsageError("--settings: " + name + ": " + refused.what());
    }
    const SoundText sound = parseSoundText(text, name);
    if (!sound.problems.empty()) {
        // Only the first problem is reported, though the parser may have collected several.
        const SoundProblem& problem = sound.problems.front();
        if (problem.line == 0) throw UsageError("--settings: " + problem.located());
        throw UsageError(withNameHint(problem.located(), problem.unknownName));
    }
    return sound.settings;
}

} // namespace

// Declares the options, lets CLI11 fill them, converts the numbers, then reads the MIDI file and
// the settings. The options refer to the local strings and to request, so these must live until
// app.parse has returned. The request is handed out only after the last check; until then a
// refusal leaves by exception.
std::optional<RenderRequest> RenderRequest::parse(int argc, const char* const* argv,
                                                  std::ostream& helpOut) {
    CLI::App app{"Renders the synthesizer's voice to a sound file, with no window and no "
                 "audio device.",
                 "synth-render"};
    RenderRequest request;
    // One second at whichever rate is asked for.
    std::string framesText = "1s";
    // Numbers are taken as text so that wholeNumber words the refusals. The preset is what stays
    // when the option is absent, and also the default that --help shows.
    std::string rateText = std::to_string(request.rate);
    std::string blockText = std::to_string(request.block);
    std::vector<std::string> settingsFiles;
    std::vector<std::string> settingTexts;
    std::string midiPath;

    app.add_option("-n,--frames", framesText,
                   "frames to render, or seconds with an s (3s, 1.5s); 0 renders nothing;\n"
                   "with --midi, until the last note's release has ended unless given")
        ->type_name("N")
        ->default_str(framesText);
    app.add_option("-o,--output", request.output,
                   "a .wav file (float32, " + std::to_string(AudioFormat::channelCount) +
                       " channels, at --rate; a path without an\n"
                       "extension, such as a device, gets WAV too), a .flac file (24-bit), or -\n"
                       "for raw interleaved little-endian float32 frames on standard "
                       "output")
        ->type_name("PATH")
        ->required();
    app.add_option("--rate", rateText,
                   "frames per second, from " + std::to_string(AudioFormat::lowestSampleRate) +
                       " to " + std::to_string(AudioFormat::highestSampleRate) +
                       ": the window plays at " + std::to_string(AudioFormat::sampleRate) +
                       ",\nor at the rate of a device that refuses it (JACK or PipeWire at "
                       "48000 Hz);\nat the rate the window plays at, the samples are the window's")
        ->type_name("N")
        ->default_str(rateText);
    app.add_option("-b,--block", blockText, "frames per callback")
        ->type_name("N")
        ->default_str(blockText);
    app.add_option("--settings", settingsFiles,
                   "a file of settings, one a line, applied before the arguments, or -\n"
                   "for standard input (once); may be given more than once")
        ->check(CLI::Validator(
            [](std::string& path) {
                // The name - stands for no file, so it skips the test that the file exists.
                return path == standardInputName ? std::string() : CLI::ExistingFile(path);
            },
            ""))
        ->type_name("FILE")
        // One file per --settings, so that settings may follow it; every --settings counts.
        ->expected(1)
        ->allow_extra_args(false)
        ->take_all();
    app.add_option("--midi", midiPath,
                   "a Standard MIDI File (format 0 or 1) to play from frame 0: its notes,\n"
                   "sustain pedal (CC 64) and pitch bend, on any channel, with the voice the\n"
                   "settings make, transposed from note 69 (A4) as set; the drone is not\n"
                   "heard. Its end lets go of every note still held.")
        ->type_name("FILE");
    app.add_flag("-q,--quiet", request.quiet,
                 "no warnings about settings the voice replaces or a peak above 1.0");
    // The exception unwinds out of app.parse to the handler below, which prints the table and
    // returns no request.
    app.add_flag_callback(
        "--settings-markdown", [] { throw MarkdownRequested{}; },
        "print the table of settings below in Markdown, as the README\n"
        "carries it, and exit");
    // A name without dashes makes this positional: it collects the arguments that belong to no
    // option.
    app.add_option("setting", settingTexts, "NAME=VALUE or NAME=VALUE@TIME")->type_name("SETTING");
    app.footer(settingHelp());
    app.set_version_flag("--version", std::string("synth-render ") + synthVersion);

    try {
        // The requests for help and version are themselves kinds of ParseError in CLI11, so their
        // handlers must stand before the one for ParseError, or --help would be reported as bad
        // input.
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
        // Only the program name was given, or not even that.
        if (argc <= 1) {
            // A first try: show how a command looks, not only what is missing.
            const std::string help = app.help();
            // Cuts the usage line out of the full help, from the word to the end of its line.
            const std::size_t usage = help.find("Usage:");
            throw UsageError(std::string(error.what()) + "\n" +
                             help.substr(usage, help.find('\n', usage) - usage) +
                             "\nExample: " + std::string(firstExample) +
                             "\nsynth-render --help tells of every option and setting.");
        }
        throw UsageError(error.what());
    }

    // Converted before the length and the settings, because both may be given in seconds: 1.5s is
    // 72000 frames at 48000.
    request.rate = static_cast<std::uint32_t>(wholeNumber(
        "--rate", rateText, AudioFormat::lowestSampleRate, AudioFormat::highestSampleRate));
    // Seconds, in --frames and after @, count frames at the rate the render runs at.
    const std::uint64_t rate = request.rate;
    // With --midi and no --frames, the notes set the length once the settings are known.
    const bool playsNotes = app.count("--midi") > 0;
    // A given --frames wins over the notes, and then the length is known before any file is read.
    const bool lengthByNotes = playsNotes && app.count("--frames") == 0;
    // Stays empty while the notes have yet to set it; givenSetting takes that as a sign to put off
    // its check.
    std::optional<RenderLength> length;
    // Reads length and request.format when called, so both must be set by then. It serves both
    // ways of setting the length, and the message says which one it was.
    const auto checkWavLimit = [&] {
        if (request.format != OutputFormat::Wav || length->frames <= maxWavFrames) return;
        throw UsageError(std::string(lengthByNotes ? "--midi: the notes last " +
                                                         std::to_string(length->frames) +
                                                         " frames, and a WAV file holds"
                                                   : "--frames: a WAV file holds") +
                         " at most " + std::to_string(maxWavFrames) +
                         " frames; use a .flac file or --output - for longer renders");
    };
    request.block = wholeNumber("--block", blockText, 1, maxBlock);
    // Must precede checkWavLimit: the format starts as Wav, so a long .flac render would otherwise
    // be held to the WAV limit.
    request.format = outputFormatFor(request.output);
    // A length given by --frames is checked here, so a render too long for WAV is refused before
    // any file is read.
    if (!lengthByNotes) {
        length = RenderLength{frameCount(framesText, rate), false};
        checkWavLimit();
    }
    // A second read would find the input already at its end and silently yield no settings.
    if (std::count(settingsFiles.begin(), settingsFiles.end(), standardInputName) > 1) {
        throw UsageError("--settings -: standard input can be read only once; give - to one "
                         "--settings only");
    }
    // Stays unset without --midi, which is how the request tells playing notes from the drone.
    if (playsNotes) request.notes = midiFileNotes(midiPath, request.rate);
    // Where each setting was given, for a refusal once the notes have set the length.
    std::vector<GivenText> given;
    // Files go in before the arguments, and at the same frame the renderer lets the later entry
    // win: oscAmp1=0.2 in a file gives way to oscAmp1=0.5 on the command line.
    for (const std::string& path : settingsFiles) {
        const bool standardInput = path == standardInputName;
        const std::string name = standardInput ? "standard input" : path;
        const std::vector<SoundLine> lines =
            standardInput ? standardInputLines(name) : settingsFileLines(path);
        for (const SoundLine& line : lines) {
            try {
                // With the length known, this also refuses a setting beyond the end, so that the
                // message below can name its line.
                request.settings.push_back(givenSetting(line.text, length, rate));
            } catch (const UsageError& error) {
                // The inner message knows only the setting; this puts the file's name and the line
                // with it.
                throw UsageError(SoundProblem{name, line.line, error.what()}.located());
            }
            // Each push to request.settings is paired with one here, in the same order; the check
            // after the notes relies on equal indexes.
            given.push_back({line.text, name, line.line});
        }
    }
    for (const std::string& text : settingTexts) {
        // "--settings a b" takes b for a setting: a file's name is no NAME=VALUE.
        if (text.find('=') == std::string::npos && std::filesystem::is_regular_file(text)) {
            // Without this the file's name would be refused merely as a malformed setting, with no
            // word on how to pass a second file.
            throw UsageError("setting '" + text + "': expected NAME=VALUE; to read " + text +
                             " as a settings file, give it its own --settings (each file needs "
                             "one)");
        }
        request.settings.push_back(givenSetting(text, length, rate));
        given.push_back({text, "", 0});
    }
    if (lengthByNotes) {
        // Measured with all settings in place, since they shape how long the last release sounds.
        // Without any note the length is 0, and then only settings at frame 0 are reachable.
        length = RenderLength{
            OfflineRenderer::notesLength(request.settings, request.rate, *request.notes), true};
        // Makes up for the check that givenSetting skipped while the length was unknown. If the
        // notes end at frame 90000, a setting at 89999 is kept and one at 90000 is refused.
        for (std::size_t i = 0; i < given.size(); ++i) {
            try {
                checkReachable(request.settings[i], given[i].text, *length);
            } catch (const UsageError& error) {
                // An argument has no file or line to add, so its refusal goes on as it is.
                if (given[i].file.empty()) throw;
                throw UsageError(
                    SoundProblem{given[i].file, given[i].line, error.what()}.located());
            }
        }
        // The same limit as for --frames, possible only now that the notes have been measured.
        checkWavLimit();
    }
    // Replaces the default of one second; length is set by now on either path.
    request.frames = length->frames;
    return request;
}
