/*
 * Parses the command line and turns the parser's exceptions into an exit status: 0 for help or
 * version, 2 for a bad command line. Values collect in a local request, copied to the caller's
 * only after parsing succeeds, so a failed parse leaves that one untouched.
 */
#include "LaunchOptions.h"

#include "SynthVersion.h"

#include <CLI/CLI.hpp>

#include <string>

std::optional<int> answerLaunchOptions(int argc, const char* const* argv, std::ostream& out,
                                       std::ostream& err, LaunchRequest* request) {
    if (argc <= 1) return std::nullopt;
    CLI::App app{"Brenlow's Realtime Synth: one voice of four sine oscillators with amplitude and\n"
                 "frequency modulation and a looping envelope, shaped with 34 sliders while it\n"
                 "sounds. Select an output device in the list, press Start Audio and raise\n"
                 "\"Osc1 Amp\". The window reads Logo.bmp from the folder it starts in.",
                 "synth"};
    app.set_version_flag("--version", std::string("synth ") + synthVersion);
    // Keeps unknown arguments from raising a ParseError.
    app.allow_extras();
    LaunchRequest wanted;
    app.add_option("FILE", wanted.soundFile, "Sound file to open the window with");
    app.add_option("--device", wanted.deviceName,
                   "Select the output device of this name in the device list");
    app.footer("Render the same voice to a file without a window: synth-render --help");
    // CallForHelp and CallForVersion derive from ParseError, so their handlers must come first;
    // otherwise --help would end with status 2.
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
    if (request != nullptr) *request = wanted;
    return std::nullopt;
}
