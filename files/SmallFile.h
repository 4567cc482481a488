#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// What a small file may be: at most limit bytes, and, with regularFilesOnly, a regular file and
// nothing else (a FIFO or device is then refused unopened, for a reader that must never wait).
struct SmallFileRules {
    std::size_t limit;
    bool regularFilesOnly;
};

// Why a small file was not read. what() is the reason without the path: "is a folder",
// "is larger than 1 MiB", "cannot read it: Permission denied"; kind() tells them apart for code.
class SmallFileRefused : public std::runtime_error {
  public:
    enum class Kind {
        failedCall,     // a system call failed: error() is its errno
        notAllowedType, // a folder, or not a regular file where only those are read
        tooLarge,       // past the rules' limit, now or while being read
    };

    SmallFileRefused(Kind kind, int error, const std::string& reason)
        : std::runtime_error(reason), refusal(kind), number(error) {}
    Kind kind() const { return refusal; }
    // The errno of the call that failed, or 0 when the file is not what the rules allow.
    int error() const { return number; }

  private:
    Kind refusal;
    int number;
};

// The whole content of the file at path, read with memory bounded by rules.limit: a file that
// grows past it, or an endless device, is refused after limit + 1 bytes. A folder is always
// refused; without regularFilesOnly a FIFO or device is read to its end, as a pipe on
// /dev/stdin is. Throws SmallFileRefused.
std::string readSmallFile(const std::string& path, const SmallFileRules& rules);

// The same, read from fd, which stays open: standard input, which has no path of its own
// (/dev/stdin is missing when it is closed). A closed fd is refused with EBADF.
std::string readSmallDescriptor(int fd, const SmallFileRules& rules);
