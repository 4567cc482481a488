#include "files/OutputTarget.h"

#include "files/PathRefused.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

namespace {

// The same limit on links in a row as the kernel's.
constexpr int maxLinkHops = 40;

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

// Follows a chain of symbolic links that ends at no file, to the name the last one gives.
std::string danglingLinkEnd(const OutputTarget& target, std::string path) {
    namespace fs = std::filesystem;
    for (int hop = 0; hop < maxLinkHops; ++hop) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0) {
            const int error = errno;
            if (error == ENOENT) return path;
            throwPathCallFailed(error, target.cannotWrite(std::strerror(error)));
        }
        if (!S_ISLNK(status.st_mode)) return path;
        std::string link(PATH_MAX, '\0');
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length < 0) {
            const int error = errno;
            throwPathCallFailed(error, target.cannotWrite(std::strerror(error)));
        }
        // A result that fills the buffer may have been cut short.
        if (static_cast<std::size_t>(length) == link.size()) {
            throw PathRefused(target.cannotWrite(std::strerror(ENAMETOOLONG)));
        }
        link.resize(static_cast<std::size_t>(length));
        const fs::path next(link);
        path = next.is_absolute() ? link : (fs::path(path).parent_path() / next).string();
    }
    throw PathRefused(target.cannotWrite(std::strerror(ELOOP)));
}

} // namespace

OutputTarget::OutputTarget(const OutputRules& rules, Kind kind, std::string given,
                           std::string resolved, std::optional<struct stat> existing)
    : rules(rules), targetKind(kind), givenPath(std::move(given)),
      resolvedPath(std::move(resolved)), existingFile(existing) {}

std::string OutputTarget::refusal(const char* what) const {
    return rules.messagePrefix + quoted(givenPath) + " is " + what + "; " + rules.accepts;
}

std::string OutputTarget::cannotWrite(const std::string& why) const {
    // A link to a file still to be made is named with where it leads, the folder that counts.
    const std::string link = !existingFile && targetKind == Kind::File && resolvedPath != givenPath
                                 ? " (a link to " + quoted(resolvedPath) + ")"
                                 : "";
    return rules.messagePrefix + "cannot write " + quoted(givenPath) + link + ": " + why;
}

OutputTarget OutputTarget::find(const std::string& path, const OutputRules& rules) {
    if (path.empty()) throw PathRefused(rules.messagePrefix + "the path is empty");
    OutputTarget target(rules, Kind::File, path, path, std::nullopt);

    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        const int error = errno;
        if (error != ENOENT) throwPathCallFailed(error, target.cannotWrite(std::strerror(error)));
        // A new file; a dangling link gets its file where it points. Whether the folder exists
        // and takes files shows when the file is created, still before rendering.
        target.resolvedPath = danglingLinkEnd(target, path);
        if (target.resolvedPath.back() == '/') {
            throw PathRefused(target.cannotWrite("names a folder, not a file"));
        }
        return target;
    }

    if (S_ISREG(status.st_mode)) {
        if (access(path.c_str(), W_OK) != 0) {
            const int error = errno;
            throwPathCallFailed(error, target.cannotWrite(std::strerror(error)));
        }
        // The file itself is replaced, not a link to it: rename works on the resolved name.
        const std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr),
                                                               &std::free);
        if (!real) {
            const int error = errno;
            throwPathCallFailed(error, target.cannotWrite(std::strerror(error)));
        }
        target.resolvedPath = real.get();
        target.existingFile = status;
        return target;
    }
    if (rules.streamsAllowed && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
        target.targetKind = Kind::Stream;
        return target;
    }
    if (S_ISDIR(status.st_mode)) throw PathRefused(target.cannotWrite("is a directory"));
    if (S_ISCHR(status.st_mode)) throw PathRefused(target.refusal("a character device"));
    if (S_ISFIFO(status.st_mode)) throw PathRefused(target.refusal("a FIFO"));
    if (S_ISBLK(status.st_mode)) throw PathRefused(target.refusal("a block device"));
    if (S_ISSOCK(status.st_mode)) throw PathRefused(target.refusal("a socket"));
    throw PathRefused(target.refusal("not a regular file"));
}
