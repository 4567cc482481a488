// The new version of a file, in both its forms: unnamed until complete, and the hidden named
// file used where unnamed files are not available, which a terminating signal must remove.

#include "files/OutputTarget.h"
#include "files/ReplacementFile.h"
#include "files/SignalCleanup.h"
#include "tests/support/ChildSignals.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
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

// As a program writes its files: regular files, devices and FIFOs.
const OutputRules rules{"", true, "regular files, character devices and FIFOs"};

// A signal that ends the process, and how: one that asks the program to stop (as SIGINT and
// SIGTERM ask synth-render) ends the writing in order, so that the file is discarded; any other
// ends the process from its handler, which removes the file SignalCleanup holds first.
struct EndingSignal {
    const char* name;
    int signal;
    bool stopsCleanly;
};

void PrintTo(const EndingSignal& s, std::ostream* out) {
    *out << s.name;
}

volatile std::sig_atomic_t stopAsked = 0;

void onStop(int) {
    stopAsked = 1;
}

void onFatal(int signal) {
    SignalCleanup::removeRegistered();
    raise(signal);
}

// Handles signal as a program that writes files handles it.
void handle(const EndingSignal& ending) {
    struct sigaction action {};
    action.sa_handler = ending.stopsCleanly ? onStop : onFatal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = ending.stopsCleanly ? 0 : SA_RESETHAND;
    sigaction(ending.signal, &action, nullptr);
}

void writeAll(int fd, const std::string& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()))
        << std::strerror(errno);
}

} // namespace

class ReplacementFileTest : public testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(take) << earlier;
        chmod(take.c_str(), 0600);
    }

    ScratchFolder scratch;
    const fs::path work = scratch.path();
    const fs::path take = work / "take.wav";
    const std::string earlier = "an earlier render";
};

class ReplacementFileNaming : public ReplacementFileTest,
                              public testing::WithParamInterface<Naming> {};

TEST_P(ReplacementFileNaming, TakesTheTargetsPlaceWholeOnlyWhenCommitted) {
    const ::OutputTarget target = ::OutputTarget::find(take, rules);
    {
        ReplacementFile abandoned(target, GetParam());
        writeAll(abandoned.descriptor(), "half a render");
    }
    EXPECT_EQ(directoryListing(work), std::set<std::string>{"take.wav"});
    EXPECT_EQ(contentOf(take), earlier);

    ReplacementFile file(target, GetParam());
    if (GetParam() == Naming::Unnamed && file.naming() == Naming::Hidden) {
        GTEST_SKIP() << work << " has no unnamed files";
    }
    EXPECT_EQ(file.naming(), GetParam());
    writeAll(file.descriptor(), "a new render");
    // Only the hidden form shows beside the target before the end.
    EXPECT_EQ(directoryListing(work).size(), GetParam() == Naming::Hidden ? 2u : 1u);
    EXPECT_EQ(contentOf(take), earlier);

    file.commit();
    EXPECT_EQ(directoryListing(work), std::set<std::string>{"take.wav"});
    EXPECT_EQ(contentOf(take), "a new render");
    struct stat status {};
    ASSERT_EQ(stat(take.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(Forms, ReplacementFileNaming,
                         testing::Values(Naming::Unnamed, Naming::Hidden),
                         [](const testing::TestParamInfo<Naming>& info) {
                             return info.param == Naming::Unnamed ? "Unnamed" : "Hidden";
                         });

// Only allowed without asking: a filter that ends the process on its first umask() call.
bool forbidUmask() {
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_umask, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// A new file gets the mode the umask allows, and the umask is read, never set: setting it to 0
// for a moment to learn it gave a file that another thread created then mode 0666. The process
// is ended by the kernel if it calls umask() at all.
TEST_F(ReplacementFileTest, ANewFileTakesTheUmaskWithoutTheUmaskBeingSet) {
    const fs::path fresh = work / "fresh.wav";
    const pid_t pid = fork();
    if (pid == 0) {
        umask(027);
        if (!forbidUmask()) _exit(98);
        int status = 99;
        try {
            ReplacementFile file(::OutputTarget::find(fresh, rules), Naming::Hidden);
            file.commit();
            status = 0;
        } catch (...) {
        }
        _exit(status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 98) << "no seccomp filter here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "status " + std::to_string(WEXITSTATUS(status)));
    struct stat made {};
    ASSERT_EQ(stat(fresh.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 07777, 0640u);
}

class ReplacementFileSignalled : public ReplacementFileTest,
                                 public testing::WithParamInterface<EndingSignal> {};

// The hidden file has a name that outlives the process unless the signal handler removes it.
TEST_P(ReplacementFileSignalled, RemovesTheHiddenFile) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        startSignalsAfresh();
        int status = 99;
        try {
            handle(GetParam());
            // Held back until the wait below, so that a SIGINT or SIGTERM arriving between the
            // check and the wait cannot be lost (as it could with pause()).
            sigset_t stopSignals;
            sigset_t waitMask;
            sigemptyset(&stopSignals);
            sigaddset(&stopSignals, SIGINT);
            sigaddset(&stopSignals, SIGTERM);
            sigprocmask(SIG_BLOCK, &stopSignals, &waitMask);
            ReplacementFile file(::OutputTarget::find(take, rules), Naming::Hidden);
            const std::string megabyte(1 << 20, 'x');
            if (write(file.descriptor(), megabyte.data(), megabyte.size()) > 0 &&
                write(ready[1], "r", 1) == 1) {
                // As the render loop does: a stop ends it and the file is discarded.
                while (stopAsked == 0)
                    sigsuspend(&waitMask);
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
    EXPECT_EQ(directoryListing(work).size(), 2u) << "no hidden file beside the target";

    ASSERT_EQ(kill(pid, GetParam().signal), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (GetParam().stopsCleanly) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
    } else {
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal) << status;
    }
    EXPECT_EQ(directoryListing(work), std::set<std::string>{"take.wav"});
    EXPECT_EQ(contentOf(take), earlier);
}

// SIGKILL cannot be caught: only the unnamed form survives it, which the synth-render tests show.
INSTANTIATE_TEST_SUITE_P(
    Signals, ReplacementFileSignalled,
    testing::Values(
        EndingSignal{"SIGHUP", SIGHUP, false}, EndingSignal{"SIGINT", SIGINT, true},
        EndingSignal{"SIGQUIT", SIGQUIT, false}, EndingSignal{"SIGTERM", SIGTERM, true},
        EndingSignal{"SIGUSR1", SIGUSR1, false}, EndingSignal{"SIGUSR2", SIGUSR2, false},
        EndingSignal{"SIGPIPE", SIGPIPE, false}, EndingSignal{"SIGALRM", SIGALRM, false},
        EndingSignal{"SIGXCPU", SIGXCPU, false}, EndingSignal{"SIGRTMIN", SIGRTMIN, false}),
    [](const testing::TestParamInfo<EndingSignal>& info) { return std::string(info.param.name); });
