/*
 * Parses the command line with CLI11 into a LaunchRequest and decides whether the program ends
 * before its window opens. Options are bound to the fields of request, parsing fills them, and
 * whatever the parser left over is then checked against the toolkit's own options. Help and
 * version go to out with status 0, mistakes go to err with status 2, and an empty result means
 * carry on. argv is only read, so the toolkit's options remain in it.
 */
#include "ui/startup/LaunchOptions.h"

#include "dsp/AudioFormat.h"
#include "generated/SynthVersion.h"
#include "midi/MidiInput.h"

#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

namespace {

// Options the toolkit (GTK) takes itself, as --name=value or --name value; any other option is a
// mistake, not something to pass on.
constexpr std::string_view toolkitOptions[] = {
    "--display",   "--class",        "--name",      "--gtk-module",   "--g-fatal-warnings",
    "--gtk-debug", "--gtk-no-debug", "--gdk-debug", "--gdk-no-debug", "--sync"};

// Only the part before '=' is compared, so --gdk-debug=events matches --gdk-debug; without '=',
// find returns npos and substr keeps the whole argument.
bool isToolkitOption(std::string_view argument) {
    const std::string_view name = argument.substr(0, argument.find('='));
    for (const std::string_view option : toolkitOptions) {
        if (name == option) return true;
    }
    return false;
}

} // namespace

std::optional<int> answerLaunchOptions(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err, LaunchRequest& request) {
    // Without arguments no parser is built and request stays as the caller made it.
    if (argc <= 1) return std::nullopt;
    CLI::App app{
        std::string(synthWindowTitle) +
            ": one voice of four sine oscillators with amplitude and\n"
            "frequency modulation and a looping envelope, shaped with 34 sliders while it\n"
            "sounds. Select an output device in the list, press Start Audio and raise\n"
            "\"Osc1 Amp\".",
        "synth"};
    // --help needs no line of its own, since CLI::App adds that flag itself.
    app.set_version_flag("--version", std::string("synth ") + synthVersion);
    // The parser keeps a reference to the field and writes to it during parse; an argument that is
    // not given leaves its field untouched.
    app.add_option("FILE", request.soundFile,
                   "a sound file to open, as the window saves it (Ctrl+S) and synth-render\n"
                   "reads it (--settings FILE)")
        // The name says what it is; CLI11 would add the type, "FILE TEXT".
        ->type_name("");
    // The toolkit's options that take a value, so that the value is not taken for FILE.
    std::string toolkitValue;
    // One string serves all of these, since nothing reads the value afterwards; the empty group
    // keeps them out of the help text. --g-fatal-warnings and --sync take no value, so they are
    // not declared here and end up among the leftovers.
    for (const char* name : {"--display", "--class", "--name", "--gtk-module", "--gdk-debug",
                             "--gdk-no-debug", "--gtk-debug", "--gtk-no-debug"}) {
        app.add_option(name, toolkitValue)->group("");
    }
    // Without this, --sync would make parse throw; undeclared arguments are collected for the loop
    // at the end instead.
    app.allow_extras();
    app.add_option("--device", request.deviceName,
                   "select the output device of this name in the device list")
        ->type_name("NAME");
    // How a restart after a lost stream hands its sound over.
    app.add_option("--restore", request.restoredSound,
                   "open the sound in FILE, then remove FILE; Ctrl+S still asks for a name\n"
                   "(how the program hands its sound to itself when it restarts)")
        ->type_name("FILE");
    // The name the MIDI ports appear under.
    const std::string client = MidiInput::clientName;
    // The numbers of sliders and controllers are typed by hand: 14 to 31 are 18 controllers and
    // 102 to 117 are 16, together the 34 sliders. A change to either means editing this text too,
    // while the client name and sample rate follow their constants.
    app.footer(
        "Keys and menus:\n"
        "  Ctrl+O        open a sound file\n"
        "  Ctrl+S        save the sound (the first time, and an example, under a name you\n"
        "                choose)\n"
        "  Ctrl+Shift+S  save the sound under a new name\n"
        "A right-click on the window's background opens a menu of the same three; one on a\n"
        "slider shows its MIDI control, with \"Learn MIDI control\" and \"Forget MIDI control\".\n"
        "\n"
        "MIDI: the window opens an ALSA sequencer port, '" +
        client +
        ":MIDI in', and connects the\n"
        "controllers present to it (aconnect connects others), and, when a JACK server runs,\n"
        "a JACK MIDI port, '" +
        client +
        ":midi_in':\n"
        "  jack_connect 'SENDER:port' '" +
        client +
        ":midi_in'\n"
        "A second window's JACK client takes a number, as in '" +
        client +
        "-01:midi_in';\n"
        "each window's slider menus show its own port. Controllers 14 to 31 and 102 to 117\n"
        "on every channel move the 34 sliders in order. \"Learn MIDI control\" binds the next\n"
        "control moved to the slider, \"Forget MIDI control\" leaves it without one; both save\n"
        "the map at once to $XDG_CONFIG_HOME/brenlow-synth/midi-map (without XDG_CONFIG_HOME,\n"
        "~/.config/brenlow-synth/midi-map), one line a setting: oscAmp1 cc 14,\n"
        "oscAmp2 cc 20 channel 3, oscFreq1 none.\n"
        "\n"
        "Devices: a device plays at " +
        std::to_string(AudioFormat::sampleRate) +
        " Hz, or at a rate of its own when it refuses that\n"
        "(a JACK or PipeWire server at 48000 Hz); while a device plays, its row in the\n"
        "list says the rate.\n\n"
        "Render the same voice to a file without a window: synth-render --help\n"
        "(--rate N renders at a device's own rate)");
    // CallForHelp and CallForVersion derive from ParseError, so their handlers must stand before
    // its own, or --help would end with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "synth: " << error.what() << '\n';
        return 2;
    }
    for (const std::string& argument : app.remaining()) {
        // The length test lets a lone "-" through, which names no option.
        if (argument.size() > 1 && argument[0] == '-' && !isToolkitOption(argument)) {
            err << "synth: unknown option '" << argument << "'\n"
                << "Usage: synth [--help] [--version] [--device NAME] [FILE]\n";
            return 2;
        }
    }
    return std::nullopt;
}
