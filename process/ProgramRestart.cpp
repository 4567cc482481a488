#include "ProgramRestart.h"

#include "StandardErrorFilter.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

// How long the old program waits for the new one to read the sound before it leaves the file
// to the runtime folder's own cleaning.
constexpr std::chrono::milliseconds readWait{3000};

std::string temporaryFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (runtime != nullptr && runtime[0] == '/' && ::stat(runtime, &info) == 0 &&
        S_ISDIR(info.st_mode)) {
        return runtime;
    }
    return "/tmp";
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string failure(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// Waits until the file watched by watch has been read and closed, the child has ended, or the
// wait is over; true when it was read.
bool waitForRead(int watch, pid_t child) {
    const auto deadline = std::chrono::steady_clock::now() + readWait;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd ready{watch, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(std::min<long>(left.count(), 100)));
        if (polled > 0) return true;
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) return false;
    }
}

} // namespace

std::string restartProgram(const std::string& soundText, const std::string& deviceName) {
    char program[4096];
    const ssize_t length = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) return failure("cannot find the program", errno);
    program[length] = '\0';

    std::string path = temporaryFolder() + "/synth-restart-XXXXXX.synth";
    const int fd = ::mkstemps(path.data(), 6);
    if (fd < 0) return failure("cannot save the sound in " + temporaryFolder(), errno);
    const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, soundText);
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(path.c_str());
        return failure("cannot save the sound in " + path, writeError);
    }

    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0) ::inotify_add_watch(watch, path.c_str(), IN_CLOSE_NOWRITE);

    std::vector<std::string> arguments{program};
    if (!deviceName.empty()) arguments.push_back("--device=" + deviceName);
    arguments.push_back("--restore=" + path);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The new program writes to the real standard error, not into this one's filter.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (const int original = StandardErrorFilter::originalDescriptor(); original >= 0) {
        posix_spawn_file_actions_adddup2(&actions, original, STDERR_FILENO);
    }
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        if (watch >= 0) ::close(watch);
        ::unlink(path.c_str());
        return failure("cannot start " + std::string(program), spawned);
    }
    if (watch >= 0) {
        if (waitForRead(watch, child)) ::unlink(path.c_str());
        ::close(watch);
    }
    return {};
}
