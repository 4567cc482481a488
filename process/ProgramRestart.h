#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// Starts this program anew, with the sound in a private temporary file that the new program
// reads at its start and removes once it has (--restore FILE), and, when given, the device row
// of the same name selected. The program is started by the path it was started by, so that after
// an upgrade replaced the program file the new one starts. Starting does not wait: check() tells,
// whenever asked, whether the new program has read the sound or ended before it could.
class ProgramRestart {
  public:
    enum class State {
        // Started; the sound is not read yet.
        Waiting,
        // The new program has read the sound: this one may end.
        Read,
        // The new program ended before it read the sound; why() says how.
        Ended,
    };

    // Remembers how the program was started: argv0 as main received it, taken relative to the
    // working folder at the start, or found on PATH. Call at the start of main.
    static void rememberProgram(const char* argv0);
    // The path remembered, absolute; empty when none was.
    static const std::string& programPath();

    ProgramRestart() = default;
    ProgramRestart(const ProgramRestart&) = delete;
    ProgramRestart& operator=(const ProgramRestart&) = delete;
    // A new program still starting keeps its file, to read and remove it itself.
    ~ProgramRestart() = default;

    // Writes soundText (a sound file's text) to the temporary file and starts the new program.
    // Returns nothing when it runs, else what went wrong (and nothing is left behind).
    std::optional<std::string> start(const std::string& soundText, const std::string& deviceName);
    // Looks, without waiting, at where the new program is. Once it has ended unread, the file
    // is removed: the sound is still in this program.
    State check();
    // How the new program ended, for State::Ended.
    const std::string& why() const { return endedWhy; }

  private:
    std::string path;
    pid_t child = -1;
    State state = State::Waiting;
    std::string endedWhy;
};
