// synth-render's exit status tells a script whom to blame: 2 for a bad argument, 1 when the
// machine fails (a full disk, an I/O error, a file size limit), at whatever stage it fails, and
// a file named by --output keeps what it held unless the sound is complete.

#include "tests/tools/render/RenderTestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct ExitCase {
    const char* name;
    // "{dir}" stands for the scratch folder, which holds a file "old.wav" reading "old".
    std::vector<std::string> args;
    int status;
    // Part of the one line on standard error.
    const char* message;
    // Standard output, for -o -.
    const char* stdoutPath = "/dev/null";
    // RLIMIT_FSIZE in bytes, for a write that fails part of the way.
    rlim_t fileSizeLimit = RLIM_INFINITY;
};

void PrintTo(const ExitCase& c, std::ostream* out) {
    *out << c.name;
}

// synth-render with standard error on a pipe, which no file size limit reaches.
ProcessResult runWith(const ExitCase& c, const std::vector<std::string>& args) {
    int errPipe[2];
    if (pipe(errPipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        startSignalsAfresh();
        // SIGXFSZ as a shell leaves it: the program itself must keep the limit from ending it.
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(c.stdoutPath, O_WRONLY);
        if (in < 0 || out < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(errPipe[1], 2);
        std::vector<std::string> all = {SYNTH_RENDER_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(SYNTH_RENDER_PATH, argv.data());
        _exit(127);
    }
    close(errPipe[1]);
    ProcessResult result;
    char buffer[4096];
    for (ssize_t n; (n = read(errPipe[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) result.err.append(buffer, static_cast<std::size_t>(n));
        if (n < 0 && errno != EINTR) break;
    }
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

class SynthRenderExitStatus : public testing::TestWithParam<ExitCase> {};

TEST_P(SynthRenderExitStatus, NamesWhomToBlameAndLeavesTheFileAsItWas) {
    const ExitCase& c = GetParam();
    const ScratchFolder scratch;
    scratch.write("old.wav", "old");
    fs::create_directory(scratch.path() / "folder");
    std::vector<std::string> args;
    for (std::string arg : c.args) {
        if (const auto at = arg.find("{dir}"); at != std::string::npos) {
            arg.replace(at, 5, scratch.path().string());
        }
        args.push_back(arg);
    }

    const ProcessResult r = runWith(c, args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(directoryListing(scratch.path()), (std::set<std::string>{"folder", "old.wav"}));
    EXPECT_EQ(contentOf(scratch.path() / "old.wav"), "old");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SynthRenderExitStatus,
    testing::Values(
        // The machine's failures: 1.
        ExitCase{"DiskFullOnADevice", {"-o", "/dev/full"}, 1, "No space left on device"},
        ExitCase{"DiskFullOnStandardOutput",
                 {"-o", "-"},
                 1,
                 "--output -: cannot write: No space left on device",
                 "/dev/full"},
        ExitCase{"FileSizeLimitWhileWritingTheHeader",
                 {"-o", "{dir}/new.wav"},
                 1,
                 "File too large",
                 "/dev/null",
                 16},
        ExitCase{"FileSizeLimitWhileRendering",
                 {"-n", "441000", "-o", "{dir}/new.wav"},
                 1,
                 "File too large",
                 "/dev/null",
                 65536},
        ExitCase{"FileSizeLimitReplacingAFile",
                 {"-n", "441000", "-o", "{dir}/old.wav"},
                 1,
                 "File too large",
                 "/dev/null",
                 65536},
        // Reading a process's memory at address 0 fails with EIO.
        ExitCase{"IoErrorReadingASettingsFile",
                 {"-o", "{dir}/new.wav", "--settings", "/proc/self/mem"},
                 1,
                 "Input/output error"},
        // The arguments' faults: 2.
        ExitCase{"NoSuchFolder", {"-o", "{dir}/missing/new.wav"}, 2, "No such file or directory"},
        ExitCase{"PathThroughAFile", {"-o", "{dir}/old.wav/new.wav"}, 2, "Not a directory"},
        ExitCase{"AFolder", {"-o", "{dir}/folder"}, 2, "is a directory"},
        ExitCase{"NoSuchSettingsFile",
                 {"-o", "-", "--settings", "{dir}/missing.synth"},
                 2,
                 "missing.synth"}),
    [](const testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

} // namespace
