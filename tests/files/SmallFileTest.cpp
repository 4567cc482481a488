// Reading a small file whole in bounded memory, whatever the path turns out to name.

#include "files/SmallFile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t limit = 100;

struct Outcome {
    std::string text;
    std::optional<SmallFileRefused> refused;
};

// Reads path on a thread of its own and gives up waiting after five seconds: a read that waits
// (a FIFO without a writer) fails the test instead of hanging it.
std::optional<Outcome> readWithin(const std::string& path, bool regularFilesOnly) {
    auto result = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> done = result->get_future();
    std::thread([path, regularFilesOnly, result] {
        Outcome outcome;
        try {
            outcome.text = readSmallFile(path, {limit, regularFilesOnly});
        } catch (const SmallFileRefused& refused) {
            outcome.refused = refused;
        }
        result->set_value(std::move(outcome));
    }).detach();
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return std::nullopt;
    return done.get();
}

struct Refusal {
    const char* kind;
    std::function<fs::path(const ScratchFolder&)> make;
    bool regularFilesOnly;
    int error;
    const char* reason;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.kind;
}

} // namespace

// A file of exactly the limit is read whole, bytes as they are; an empty one is empty.
TEST(SmallFile, ReadsAFileUpToTheLimitWhole) {
    const ScratchFolder scratch;
    const std::string full = std::string("a\0b\r\n", 5) + std::string(limit - 5, 'x');
    EXPECT_EQ(readSmallFile(scratch.write("full", full), {limit, true}), full);
    EXPECT_EQ(readSmallFile(scratch.write("empty", ""), {limit, false}), "");
}

class SmallFileRefusal : public testing::TestWithParam<Refusal> {};

// Each refusal says why without waiting, with the errno when a call failed and 0 when the
// file is not what the rules allow.
TEST_P(SmallFileRefusal, SaysWhyWithoutWaiting) {
    const Refusal& refusal = GetParam();
    const ScratchFolder scratch;
    const std::optional<Outcome> outcome =
        readWithin(refusal.make(scratch).string(), refusal.regularFilesOnly);
    ASSERT_TRUE(outcome) << "the read still waits after five seconds";
    ASSERT_TRUE(outcome->refused) << "read " << outcome->text.size() << " bytes";
    EXPECT_EQ(outcome->refused->error(), refusal.error);
    EXPECT_EQ(std::string(outcome->refused->what()), refusal.reason);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SmallFileRefusal,
    testing::Values(
        Refusal{"Missing", [](const ScratchFolder& s) { return s.path() / "none"; }, true, ENOENT,
                "cannot read it: No such file or directory"},
        Refusal{"OneBytePastTheLimit",
                [](const ScratchFolder& s) { return s.write("big", std::string(limit + 1, 'x')); },
                false, 0, "is larger than 100 bytes"},
        // Refused by its size, before any of it is read.
        Refusal{"HugeSparse",
                [](const ScratchFolder& s) {
                    const fs::path file = s.write("huge", "x");
                    fs::resize_file(file, std::uintmax_t{1} << 30);
                    return file;
                },
                true, 0, "is larger than 100 bytes"},
        Refusal{"FolderEvenWhenStreamsAreRead", [](const ScratchFolder& s) { return s.path(); },
                false, 0, "is a folder"},
        Refusal{"FifoWithoutWriter",
                [](const ScratchFolder& s) {
                    const fs::path fifo = s.path() / "pipe";
                    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
                    return fifo;
                },
                true, 0, "is a FIFO"},
        Refusal{"LinkToADevice",
                [](const ScratchFolder& s) {
                    fs::create_symlink("/dev/zero", s.path() / "zero");
                    return s.path() / "zero";
                },
                true, 0, "is a device"},
        // Endless: read no further than one byte past the limit. Guards against a settings file
        // of /dev/zero growing to gigabytes.
        Refusal{"EndlessDevice", [](const ScratchFolder&) { return fs::path("/dev/zero"); }, false,
                0, "is larger than 100 bytes"},
        // Reading a process's memory from address 0 fails with EIO: the machine's fault.
        Refusal{"IoError", [](const ScratchFolder&) { return fs::path("/proc/self/mem"); }, true,
                EIO, "cannot read it: Input/output error"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.kind; });

// Without regularFilesOnly a pipe is read to its end, as --settings /dev/stdin reads one.
TEST(SmallFile, ReadsAPipeToItsEndWhenStreamsAreAllowed) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string text = "oscAmp1=0.5\n";
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fds[1]);
    const std::string path = "/dev/fd/" + std::to_string(fds[0]);
    EXPECT_EQ(readSmallFile(path, {limit, false}), text);
    close(fds[0]);
}
