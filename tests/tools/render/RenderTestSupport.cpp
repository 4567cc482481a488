/*
 * Runs synth-render as a child process with its output sent to files, and parses arguments in
 * process where no child is needed. A run waits for the child to end before it reads and removes
 * the files, so the result holds the complete output.
 */
#include "tests/tools/render/RenderTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/render/RenderFailure.h"

#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

ProcessResult runSynthRender(const std::vector<std::string>& args, const fs::path& captureDirectory,
                             const fs::path& standardInput) {
    // These names are fixed, so runs sharing a captureDirectory must follow one another.
    const fs::path out = captureDirectory / "synth-render.stdout";
    const fs::path err = captureDirectory / "synth-render.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (standardInput.empty()) {
        posix_spawn_file_actions_addclose(&actions, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, standardInput.c_str(), O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> all = {SYNTH_RENDER_PATH};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of all, which must stay unchanged until the spawn; the
    // closing null marks the end.
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    ProcessResult result;
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, SYNTH_RENDER_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0) << std::strerror(spawned);
    if (spawned != 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal is reported as a shell does: SIGKILL, 9, gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = contentOf(out);
    result.err = contentOf(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

ParsedArguments parseArguments(std::vector<std::string> args) {
    // The name takes argv[0] and goes in before pointers are taken, as inserting can move the
    // strings.
    args.insert(args.begin(), "synth-render");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream help;
    ParsedArguments parsed;
    try {
        // The help text is dropped; exceptions other than UsageError reach the caller.
        parsed.request = RenderRequest::parse(static_cast<int>(argv.size()), argv.data(), help);
    } catch (const UsageError& error) {
        parsed.error = error.what();
    }
    return parsed;
}

std::vector<float> floatsOf(const std::string& bytes) {
    // The division drops an incomplete last float: 10 bytes give 2 values.
    std::vector<float> values(bytes.size() / sizeof(float));
    // An empty vector's data() may be null, which memcpy must not be given even for 0 bytes.
    if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

void PrintTo(const EndingSignal& s, std::ostream* out) {
    *out << s.name;
}
