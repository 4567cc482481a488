#include "files/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

[[noreturn]] void cannotRead(int error) {
    throw SmallFileRefused(SmallFileRefused::Kind::failedCall, error,
                           std::string("cannot read it: ") + std::strerror(error));
}

// Why a file of this type is refused, or nothing when it may be read.
const char* refusedType(mode_t mode, bool regularFilesOnly) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "is a folder";
    if (!regularFilesOnly) return nullptr;
    if (S_ISFIFO(mode)) return "is a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
    if (S_ISSOCK(mode)) return "is a socket";
    return "is not a regular file";
}

std::string sizeText(std::size_t bytes) {
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    if (bytes % 1024 == 0) return std::to_string(bytes / 1024) + " KiB";
    return std::to_string(bytes) + " bytes";
}

[[noreturn]] void tooLarge(std::size_t limit) {
    throw SmallFileRefused(SmallFileRefused::Kind::tooLarge, 0,
                           "is larger than " + sizeText(limit));
}

void checkType(const struct stat& status, const SmallFileRules& rules) {
    if (const char* why = refusedType(status.st_mode, rules.regularFilesOnly)) {
        throw SmallFileRefused(SmallFileRefused::Kind::notAllowedType, 0, why);
    }
    if (S_ISREG(status.st_mode) && static_cast<std::uint64_t>(status.st_size) > rules.limit) {
        tooLarge(rules.limit);
    }
}

// Closes the descriptor however the read ends.
class OpenFile {
  public:
    explicit OpenFile(int fd) : fd(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(fd); }
    const int fd;
};

} // namespace

std::string readSmallFile(const std::string& path, const SmallFileRules& rules) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) cannotRead(errno);
    checkType(status, rules);
    // Non-blocking when only regular files are read: whatever took the file's place since
    // cannot make the open wait.
    const int flags = O_RDONLY | O_NOCTTY | O_CLOEXEC | (rules.regularFilesOnly ? O_NONBLOCK : 0);
    const int fd = open(path.c_str(), flags);
    if (fd < 0) cannotRead(errno);
    const OpenFile file(fd);
    return readSmallDescriptor(fd, rules);
}

std::string readSmallDescriptor(int fd, const SmallFileRules& rules) {
    struct stat status {};
    if (fstat(fd, &status) != 0) cannotRead(errno);
    checkType(status, rules);
    // One byte past the limit tells a file that grew since, or an endless one, from one that fits.
    std::string text(rules.limit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t count = read(fd, text.data() + got, text.size() - got);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            cannotRead(errno);
        }
        got += static_cast<std::size_t>(count);
    }
    if (got > rules.limit) tooLarge(rules.limit);
    text.resize(got);
    return text;
}
