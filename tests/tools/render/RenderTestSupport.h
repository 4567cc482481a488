#pragma once

#include "CommandLine.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// What the tests of synth-render share: running the built program, parsing its arguments in
// process, and the files and folders they look at.

// synth-render run as a user runs it: a separate process with standard input from a file
// (/dev/null unless given), its exit status and what it printed.
struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the built synth-render with args, capturing its output in files under captureDirectory.
ProcessResult runSynthRender(const std::vector<std::string>& args,
                             const std::filesystem::path& captureDirectory,
                             const std::filesystem::path& standardInput = "/dev/null");

// The request args make (without the program name), or the UsageError message it is refused
// with.
struct ParsedArguments {
    std::optional<RenderRequest> request;
    std::string error;
};
ParsedArguments parseArguments(std::vector<std::string> args);

// Raw float32 bytes as floats.
std::vector<float> floatsOf(const std::string& bytes);

// The whole content of a file, as bytes.
std::string fileContent(const std::filesystem::path& path);

// A signal that ends synth-render, and how: SIGINT and SIGTERM stop the render, which then exits
// with status 130; the others end the process themselves.
struct EndingSignal {
    const char* name;
    int signal;
    bool stopsCleanly;
};
void PrintTo(const EndingSignal& s, std::ostream* out);

// In a forked child: nothing blocked, nothing ignored, as a shell starts a program (a test runner
// may ignore SIGINT and SIGQUIT, and its children would inherit that).
void startSignalsAfresh();

// The names of the entries of a directory.
std::set<std::string> directoryListing(const std::filesystem::path& directory);

// A fresh directory under the system's temporary directory, named after the running test and
// removed with everything in it at the end of the test, folders a test closed included.
class ScratchDirectory {
  public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return root; }

    // Writes text to a new file of that name in the directory and returns its path.
    std::filesystem::path write(const std::string& name, const std::string& text) const;

  private:
    std::filesystem::path root;
};
