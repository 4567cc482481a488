#pragma once

#include "tests/support/ChildSignals.h"
#include "tests/support/ScratchFolder.h"
#include "tools/render/CommandLine.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

// What the tests of synth-render share: running the built program, parsing its arguments in
// process, and the files and folders they look at.

// synth-render run as a user runs it: a separate process with standard input from a file
// (/dev/null unless given; closed when the path is empty), its exit status and what it printed.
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

// A signal that ends synth-render, and how: SIGINT and SIGTERM stop the render, which then exits
// with status 130; the others end the process themselves.
struct EndingSignal {
    const char* name;
    int signal;
    bool stopsCleanly;
};
void PrintTo(const EndingSignal& s, std::ostream* out);
