// The new version of a file, in both its forms: unnamed until complete, and the hidden named
// file used where unnamed files are not available, which a terminating signal must remove.

#include "ReplacementFile.h"
#include "OutputTarget.h"
#include "TerminationSignals.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Naming = ReplacementFile::Naming;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> listing(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

void writeAll(int fd, const std::string& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()))
        << std::strerror(errno);
}

} // namespace

class ReplacementFileTest : public testing::Test {
  protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        work = fs::temp_directory_path() /
               ("synth-replacement-test-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(work);
        fs::create_directories(work);
        take = work / "take.wav";
        std::ofstream(take) << earlier;
        chmod(take.c_str(), 0600);
    }
    void TearDown() override { fs::remove_all(work); }

    fs::path work;
    fs::path take;
    const std::string earlier = "an earlier render";
};

class ReplacementFileNaming : public ReplacementFileTest,
                              public testing::WithParamInterface<Naming> {};

TEST_P(ReplacementFileNaming, TakesTheTargetsPlaceWholeOnlyWhenCommitted) {
    const ::OutputTarget target = ::OutputTarget::find(take);
    {
        ReplacementFile abandoned(target, GetParam());
        writeAll(abandoned.descriptor(), "half a render");
    }
    EXPECT_EQ(listing(work), std::set<std::string>{"take.wav"});
    EXPECT_EQ(readFile(take), earlier);

    ReplacementFile file(target, GetParam());
    if (GetParam() == Naming::Unnamed && file.naming() == Naming::Hidden) {
        GTEST_SKIP() << work << " has no unnamed files";
    }
    EXPECT_EQ(file.naming(), GetParam());
    writeAll(file.descriptor(), "a new render");
    // Only the hidden form shows beside the target before the end.
    EXPECT_EQ(listing(work).size(), GetParam() == Naming::Hidden ? 2u : 1u);
    EXPECT_EQ(readFile(take), earlier);

    file.commit();
    EXPECT_EQ(listing(work), std::set<std::string>{"take.wav"});
    EXPECT_EQ(readFile(take), "a new render");
    struct stat status {};
    ASSERT_EQ(stat(take.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(Forms, ReplacementFileNaming,
                         testing::Values(Naming::Unnamed, Naming::Hidden),
                         [](const testing::TestParamInfo<Naming>& info) {
                             return info.param == Naming::Unnamed ? "Unnamed" : "Hidden";
                         });

// A catchable signal that ends the process, and whether it ends it by stopping the render.
struct EndingSignal {
    const char* name;
    int signal;
    bool stopsCleanly;
};

void PrintTo(const EndingSignal& s, std::ostream* out) {
    *out << s.name;
}

class ReplacementFileSignalled : public ReplacementFileTest,
                                 public testing::WithParamInterface<EndingSignal> {};

// The hidden file has a name that outlives the process unless the signal handler removes it.
TEST_P(ReplacementFileSignalled, RemovesTheHiddenFile) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        // As synth-render starts: no blocked or ignored signals inherited from the test runner.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction defaults {};
        defaults.sa_handler = SIG_DFL;
        for (int s = 1; s < NSIG; ++s)
            sigaction(s, &defaults, nullptr);
        int status = 99;
        try {
            TerminationSignals::install();
            ReplacementFile file(::OutputTarget::find(take), Naming::Hidden);
            const std::string megabyte(1 << 20, 'x');
            if (write(file.descriptor(), megabyte.data(), megabyte.size()) > 0 &&
                write(ready[1], "r", 1) == 1) {
                // As the render loop does: SIGINT and SIGTERM end it and the file is discarded.
                while (!TerminationSignals::stopRequested())
                    pause();
                status = 130;
            }
        } catch (...) {
        }
        _exit(status);
    }
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (!started) kill(pid, SIGKILL);
    ASSERT_TRUE(started) << "the child did not make its file";
    EXPECT_EQ(listing(work).size(), 2u) << "no hidden file beside the target";

    ASSERT_EQ(kill(pid, GetParam().signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (GetParam().stopsCleanly) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
    } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << status;
    }
    EXPECT_EQ(listing(work), std::set<std::string>{"take.wav"});
    EXPECT_EQ(readFile(take), earlier);
}

// SIGKILL cannot be caught: only the unnamed form survives it, which the synth-render tests show.
INSTANTIATE_TEST_SUITE_P(
    Signals, ReplacementFileSignalled,
    testing::Values(
        EndingSignal{"SIGHUP", SIGHUP, false}, EndingSignal{"SIGINT", SIGINT, true},
        EndingSignal{"SIGQUIT", SIGQUIT, false}, EndingSignal{"SIGTERM", SIGTERM, true},
        EndingSignal{"SIGUSR1", SIGUSR1, false}, EndingSignal{"SIGUSR2", SIGUSR2, false},
        EndingSignal{"SIGPIPE", SIGPIPE, false}, EndingSignal{"SIGALRM", SIGALRM, false},
        EndingSignal{"SIGXFSZ", SIGXFSZ, false}, EndingSignal{"SIGRTMIN", SIGRTMIN, false}),
    [](const testing::TestParamInfo<EndingSignal>& info) { return std::string(info.param.name); });
