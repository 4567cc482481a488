// What synth-render does to the thing its --output path names, run as a user runs it: links
// are followed, devices and FIFOs are written through and stay what they were, a replaced file
// keeps its mode, bad paths are refused before any frame is rendered, and no signal leaves
// anything beside the target.

#include "tests/tools/render/RenderTestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How a finished synth-render ended.
struct Outcome {
    // Exit status, or -1 when a signal ended it.
    int status = -1;
    // The signal that ended it, or 0.
    int signal = 0;
    std::string out;
    std::string err;
};

struct stat statusOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path << ": " << std::strerror(errno);
    return status;
}

// The frame count and samples of a float WAV file, or nothing when libsndfile cannot read it.
struct WavContents {
    sf_count_t frames = -1;
    std::vector<float> samples;
};

WavContents readWav(const fs::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    if (file == nullptr) return {};
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    WavContents wav{info.frames, std::vector<float>(static_cast<std::size_t>(2 * info.frames))};
    EXPECT_EQ(sf_readf_float(file, wav.samples.data(), info.frames), info.frames);
    sf_close(file);
    return wav;
}

// Whether the child has ended, leaving it to be waited for.
bool ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid != 0;
}

// Reads a non-blocking FIFO until the child that writes it has ended and nothing is left.
std::string readUntilEnded(int fifo, pid_t pid) {
    std::string bytes;
    char buffer[65536];
    for (bool last = false;;) {
        const ssize_t count = read(fifo, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (last) return bytes;
        last = ended(pid);
        if (!last) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Everything a pseudo-terminal's master side holds, once the child that wrote it has ended.
std::string drain(int master) {
    fcntl(master, F_SETFL, O_NONBLOCK);
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(master, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(count));
    return text;
}

// How to start synth-render.
struct Options {
    // Standard error on a terminal, where a render longer than a second shows progress.
    bool errorOnTerminal = false;
    // Run as the user nobody when the tests run as root, to meet folders it may not write.
    bool unprivileged = false;
};

} // namespace

class SynthRenderOutput : public testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(work);
        fs::create_directories(capture);
        // The folders must be open to an unprivileged child, whatever the umask.
        fs::permissions(scratch.path(), fs::perms(0755));
        fs::permissions(work, fs::perms(0755));
        fs::permissions(capture, fs::perms(0777));
    }

    // A copy of the program that the user nobody can run: the build folder may lie under one that
    // only its owner can enter, such as a clone in a private temporary folder.
    std::string programForNobody() const {
        const fs::path copy = scratch.path() / "synth-render";
        if (!fs::exists(copy)) {
            fs::copy_file(SYNTH_RENDER_PATH, copy);
            fs::permissions(copy, fs::perms(0755));
        }
        return copy.string();
    }

    // Starts synth-render with args in the capture folder, standard input from /dev/null. fork
    // rather than posix_spawn, since the child may have to give up root.
    pid_t start(const std::vector<std::string>& args, Options options = {}) {
        const bool dropRoot = options.unprivileged && geteuid() == 0;
        std::vector<std::string> all = {dropRoot ? programForNobody() : SYNTH_RENDER_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
        const int out =
            open((capture / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        int err = -1;
        if (options.errorOnTerminal) {
            terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            EXPECT_GE(terminal, 0) << std::strerror(errno);
            grantpt(terminal);
            unlockpt(terminal);
            err = open(ptsname(terminal), O_RDWR | O_NOCTTY | O_CLOEXEC);
        } else {
            err =
                open((capture / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        }
        EXPECT_TRUE(in >= 0 && out >= 0 && err >= 0) << std::strerror(errno);
        const char* folder = capture.c_str();

        const pid_t pid = fork();
        if (pid == 0) {
            startSignalsAfresh();
            if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(folder) != 0) {
                _exit(126);
            }
            if (dropRoot &&
                (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
                _exit(126);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in);
        close(out);
        close(err);
        EXPECT_GT(pid, 0) << std::strerror(errno);
        return pid;
    }

    // Waits for the child started by start() and collects what it wrote.
    Outcome finish(pid_t pid) {
        Outcome outcome;
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
        outcome.out = contentOf(capture / "stdout");
        if (terminal >= 0) {
            outcome.err = drain(terminal);
            close(terminal);
            terminal = -1;
        } else {
            outcome.err = contentOf(capture / "stderr");
        }
        return outcome;
    }

    Outcome run(const std::vector<std::string>& args, Options options = {}) {
        return finish(start(args, options));
    }

    ScratchFolder scratch;
    const fs::path work = scratch.path() / "work";
    const fs::path capture = scratch.path() / "capture";
    int terminal = -1;
};

TEST_F(SynthRenderOutput, FollowsASymbolicLinkAndReplacesTheFileItNames) {
    std::ofstream(work / "take.wav") << "an earlier render";
    fs::create_symlink("take.wav", work / "link.wav");

    const Outcome r = run({"-n", "1000", "-o", (work / "link.wav"), "oscAmp1=0.5"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(directoryListing(work), (std::set<std::string>{"link.wav", "take.wav"}));
    EXPECT_EQ(fs::read_symlink(work / "link.wav"), "take.wav");
    EXPECT_EQ(readWav(work / "take.wav").frames, 1000);
}

// A link to no file yet gets its file where it points, with the mode a new file gets.
TEST_F(SynthRenderOutput, CreatesTheFileADanglingLinkNames) {
    fs::create_directories(work / "takes");
    fs::create_symlink("takes/first.wav", work / "link.wav");

    const Outcome r = run({"-n", "1000", "-o", (work / "link.wav")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::read_symlink(work / "link.wav"), "takes/first.wav");
    EXPECT_EQ(directoryListing(work / "takes"), std::set<std::string>{"first.wav"});
    EXPECT_EQ(readWav(work / "takes" / "first.wav").frames, 1000);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(statusOf(work / "takes" / "first.wav").st_mode & 07777, 0666 & ~mask);
}

// Guards against the replaced file taking the temporary file's mode (0600 became 0644) and
// owner.
TEST_F(SynthRenderOutput, KeepsTheModeAndOwnerOfTheFileItReplaces) {
    const fs::path take = work / "take.wav";
    std::ofstream(take) << "an earlier render";
    ASSERT_EQ(chmod(take.c_str(), 0600), 0);
    // Only root can give a file away; as anyone else the owner is ours anyway.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(take.c_str(), 4321, 4321), 0) << std::strerror(errno);
    }
    const struct stat before = statusOf(take);

    const Outcome r = run({"-n", "1000", "-o", take});
    ASSERT_EQ(r.status, 0) << r.err;
    const struct stat after = statusOf(take);
    EXPECT_NE(after.st_ino, before.st_ino) << "the file was written in place, not replaced";
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(readWav(take).frames, 1000);
}

// Guards against a FIFO being replaced by a file: the reader gets the whole WAV file, with the
// samples raw output gives.
TEST_F(SynthRenderOutput, WritesAWholeWavFileThroughAFifoAndLeavesItAFifo) {
    const fs::path fifo = work / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
    const std::vector<std::string> voice = {"-n", "5000", "oscAmp1=0.5", "oscFreq1=440",
                                            "oscAmp2=0.25@1234"};

    std::vector<std::string> args = {"-o", fifo};
    args.insert(args.end(), voice.begin(), voice.end());
    // The reader is there first, so that synth-render does not wait for one; reading without
    // blocking, it cannot hang on a FIFO that was replaced.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    const pid_t pid = start(args);
    const std::string bytes = readUntilEnded(reader, pid);
    close(reader);
    const Outcome r = finish(pid);
    ASSERT_EQ(r.status, 0) << r.err;
    std::ofstream(capture / "received.wav", std::ios::binary) << bytes;
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
    EXPECT_EQ(directoryListing(work), std::set<std::string>{"pipe"});

    args = {"-o", "-"};
    args.insert(args.end(), voice.begin(), voice.end());
    const Outcome raw = run(args);
    ASSERT_EQ(raw.status, 0) << raw.err;
    const WavContents wav = readWav(capture / "received.wav");
    EXPECT_EQ(wav.frames, 5000);
    EXPECT_EQ(wav.samples, floatsOf(raw.out));
}

// Opening a FIFO waits for a reader; Ctrl-C ends the wait like a render.
TEST_F(SynthRenderOutput, StopsWaitingForAFifosReaderOnSigint) {
    const fs::path fifo = work / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
    const pid_t pid = start({"-n", "1000", "-o", fifo});
    // Asleep with its handlers in place: the only wait before rendering is the one for the
    // reader.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const fs::path proc = fs::path("/proc") / std::to_string(pid);
    const auto waiting = [&] {
        const std::string status = contentOf(proc / "status");
        const auto caught = status.find("SigCgt:");
        const std::string stat = contentOf(proc / "stat");
        const auto state = stat.rfind(')');
        return caught != std::string::npos && state != std::string::npos &&
               stat.compare(state, 4, ") S ") == 0 &&
               (std::stoull(status.substr(caught + 7), nullptr, 16) >> (SIGINT - 1) & 1) != 0;
    };
    while (!waiting() && !ended(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(kill(pid, SIGINT), 0);
    while (!ended(pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!ended(pid)) kill(pid, SIGKILL);

    const Outcome r = finish(pid);
    EXPECT_EQ(r.status, 130) << "ended by signal " << r.signal;
    EXPECT_EQ(r.err, "synth-render: interrupted\n");
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
    EXPECT_EQ(directoryListing(work), std::set<std::string>{"pipe"});
}

// Guards against /dev/null, as root, becoming a WAV file.
TEST_F(SynthRenderOutput, WritesThroughACharacterDeviceAndLeavesItADevice) {
    const fs::path device = work / "null";
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
        GTEST_SKIP() << "mknod of a null device needs the right to make devices: "
                     << std::strerror(errno);
    }
    if (const int fd = open(device.c_str(), O_WRONLY); fd >= 0) {
        close(fd);
    } else {
        GTEST_SKIP() << "devices cannot be opened in " << work
                     << " (a nodev mount?): " << std::strerror(errno);
    }

    const Outcome r = run({"-n", "100000", "-o", device, "oscAmp1=1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const struct stat after = statusOf(device);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, makedev(1, 3));
    EXPECT_EQ(directoryListing(work), std::set<std::string>{"null"});
}

// An --output path that cannot take the sound: how to make it in work, and a word the message
// must contain.
struct BadTarget {
    std::string kind;
    std::string output;
    void (*prepare)(const fs::path& work);
    std::string named;
    // Root may write any folder; the case needs an ordinary user.
    bool unprivileged = false;
};

void PrintTo(const BadTarget& target, std::ostream* out) {
    *out << target.kind;
}

class SynthRenderOutputRefused : public SynthRenderOutput,
                                 public testing::WithParamInterface<BadTarget> {};

// Guards against a render of minutes that fails only at its end: exit status 2 and one line at
// once, with no progress shown on the terminal (which a render longer than a second shows), and
// nothing written.
TEST_P(SynthRenderOutputRefused, BeforeAnyFrameIsRendered) {
    const BadTarget& target = GetParam();
    target.prepare(work);
    const auto before = directoryListing(work);
    std::string output = target.output;
    if (const auto at = output.find("{work}"); at != std::string::npos) {
        output.replace(at, 6, work.string());
    }

    const Outcome r = run({"-n", "50000000", "-o", output, "oscAmp1=1"},
                          {.errorOnTerminal = true, .unprivileged = target.unprivileged});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err.find('%'), std::string::npos) << "it rendered: " << r.err;
    // The terminal ends the line with \r\n.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.err.rfind("synth-render: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(target.named), std::string::npos) << r.err;
    EXPECT_EQ(directoryListing(work), before);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SynthRenderOutputRefused,
    testing::Values(
        BadTarget{"EmptyPath", "", [](const fs::path&) {}, "empty"},
        BadTarget{"MissingFolder", "{work}/missing/take.wav", [](const fs::path&) {},
                  "missing/take.wav"},
        BadTarget{"UnwritableFolder", "{work}/locked/take.wav",
                  [](const fs::path& work) {
                      fs::create_directory(work / "locked");
                      fs::permissions(work / "locked", fs::perms(0555));
                  },
                  // The folder refused the file: the folder is named, not only the file.
                  "/locked': Permission denied", true},
        BadTarget{
            "LinkIntoAMissingFolder", "{work}/link.wav",
            [](const fs::path& work) { fs::create_symlink("missing/take.wav", work / "link.wav"); },
            "missing/take.wav'):"},
        BadTarget{"Socket", "{work}/socket",
                  [](const fs::path& work) {
                      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                      sockaddr_un address{};
                      address.sun_family = AF_UNIX;
                      std::strncpy(address.sun_path, (work / "socket").c_str(),
                                   sizeof address.sun_path - 1);
                      ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
                          << std::strerror(errno);
                      close(fd);
                  },
                  "is a socket"},
        BadTarget{"Directory", "{work}/takes",
                  [](const fs::path& work) { fs::create_directory(work / "takes"); },
                  "is a directory"}),
    [](const testing::TestParamInfo<BadTarget>& info) { return info.param.kind; });

// A block device would be a disk written over; making one needs root.
TEST_F(SynthRenderOutput, RefusesABlockDevice) {
    const fs::path device = work / "disk";
    if (mknod(device.c_str(), S_IFBLK | 0600, makedev(7, 0)) != 0) {
        GTEST_SKIP() << "mknod of a block device needs the right to make devices: "
                     << std::strerror(errno);
    }
    const Outcome r = run({"-n", "1000", "-o", device});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("is a block device"), std::string::npos) << r.err;
    EXPECT_TRUE(S_ISBLK(statusOf(device).st_mode));
    EXPECT_EQ(directoryListing(work), std::set<std::string>{"disk"});
}

class SynthRenderOutputSignalled : public SynthRenderOutput,
                                   public testing::WithParamInterface<EndingSignal> {
  protected:
    // Waits until the child has written a megabyte to a new file in work (unnamed or hidden),
    // so that the render is under way; false if the child ended or it took too long. Files the
    // child inherited, such as a test runner's log, lie elsewhere.
    bool renderUnderWay(pid_t pid, const fs::path& old) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const fs::path descriptors = fs::path("/proc") / std::to_string(pid) / "fd";
        const std::string inWork = fs::canonical(work).string() + "/";
        const std::string earlier = fs::canonical(old).string();
        while (std::chrono::steady_clock::now() < deadline) {
            if (ended(pid)) return false;
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(descriptors, error)) {
                const std::string name = fs::read_symlink(entry.path(), error).string();
                struct stat open {};
                if (name.rfind(inWork, 0) == 0 && name != earlier &&
                    stat(entry.path().c_str(), &open) == 0 && S_ISREG(open.st_mode) &&
                    open.st_size >= (1 << 20)) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

// Guards against SIGHUP, SIGQUIT, SIGUSR1, SIGALRM and SIGKILL leaving a hidden temporary file
// of tens of megabytes beside the target.
TEST_P(SynthRenderOutputSignalled, LeavesOnlyTheEarlierFileUnchanged) {
    const fs::path take = work / "take.wav";
    const std::string earlier = "an earlier render";
    std::ofstream(take) << earlier;

    // 500 million frames take minutes: the signal always lands mid-render.
    const pid_t pid = start({"-n", "500000000", "-o", take, "oscAmp1=0.5", "oscFreq1=440"});
    const bool underWay = renderUnderWay(pid, take);
    if (!underWay) kill(pid, SIGKILL);
    ASSERT_TRUE(underWay) << "the render did not start";
    ASSERT_EQ(kill(pid, GetParam().signal), 0);
    const Outcome r = finish(pid);

    if (GetParam().stopsCleanly) {
        EXPECT_EQ(r.status, 130) << "ended by signal " << r.signal;
        EXPECT_EQ(r.err, "synth-render: interrupted\n");
    } else {
        EXPECT_EQ(r.signal, GetParam().signal) << "exit status " << r.status << ": " << r.err;
    }
    EXPECT_EQ(directoryListing(work), std::set<std::string>{"take.wav"});
    EXPECT_EQ(contentOf(take), earlier);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, SynthRenderOutputSignalled,
    testing::Values(EndingSignal{"SIGHUP", SIGHUP, false}, EndingSignal{"SIGINT", SIGINT, true},
                    EndingSignal{"SIGQUIT", SIGQUIT, false}, EndingSignal{"SIGTERM", SIGTERM, true},
                    EndingSignal{"SIGUSR1", SIGUSR1, false},
                    EndingSignal{"SIGALRM", SIGALRM, false},
                    EndingSignal{"SIGKILL", SIGKILL, false}),
    [](const testing::TestParamInfo<EndingSignal>& info) { return std::string(info.param.name); });
