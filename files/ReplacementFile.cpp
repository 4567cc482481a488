#include "files/ReplacementFile.h"

#include "files/PathRefused.h"
#include "files/SignalBlock.h"
#include "files/SignalCleanup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

std::string folderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// Why a file could not be made beside the target: the folder's doing (no right to write in it,
// a read-only file system), so the folder is named.
std::string cannotMakeBeside(const OutputTarget& target, int error) {
    std::string why = "cannot make a file in its folder '";
    why += folderOf(target.path());
    why += "': ";
    why += std::strerror(error);
    return target.cannotWrite(why);
}

// ".NAME.XXXXXX" beside path: hidden, and in the same file system so that rename() is atomic.
// NAME is cut short where the whole would pass the usual limit of 255 bytes for a name.
std::string hiddenPattern(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string().substr(0, 200);
    return (std::filesystem::path(folderOf(path)) / ("." + name + ".XXXXXX")).string();
}

std::string hiddenName(const std::string& path) {
    static std::mt19937 random{std::random_device{}()};
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = hiddenPattern(path);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    for (std::size_t i = name.size() - 6; i < name.size(); ++i)
        name[i] = letters[pick(random)];
    return name;
}

// The mode a new file gets from open(..., 0666): the umask read from the kernel's own account of
// the process. Setting it to learn it would, for a moment, let a file another thread creates
// come out writable by everyone. Where the account is missing, as strict as the usual 022.
mode_t newFileMode() {
    mode_t mask = 022;
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int read = 0;
        while (std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "Umask: %o", &read) == 1) {
                mask = static_cast<mode_t>(read) & 0777;
                break;
            }
        }
        std::fclose(status);
    }
    return 0666 & ~mask;
}

} // namespace

ReplacementFile::ReplacementFile(const OutputTarget& target, Naming naming) : target(target) {
    const std::string folder = folderOf(target.path());
    if (naming == Naming::Unnamed) openUnnamed(folder);
    if (fd < 0) openHidden();
    try {
        copyOwnerAndMode();
    } catch (...) {
        discard();
        throw;
    }
}

ReplacementFile::~ReplacementFile() {
    discard();
}

void ReplacementFile::openUnnamed(const std::string& folder) {
#ifdef O_TMPFILE
    fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) return;
    const int error = errno;
    // Kernels and file systems without unnamed files say so in one of these ways.
    if (error != EOPNOTSUPP && error != EISDIR && error != EINVAL) {
        throwPathCallFailed(error, cannotMakeBeside(target, error));
    }
#else
    static_cast<void>(folder);
#endif
}

void ReplacementFile::openHidden() {
    std::string pattern = hiddenPattern(target.path());
    const SignalBlock block;
    fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        throwPathCallFailed(error, cannotMakeBeside(target, error));
    }
    temporaryName = pattern;
    SignalCleanup::removeOnSignal(temporaryName);
}

void ReplacementFile::copyOwnerAndMode() {
    if (!target.existing()) {
        // mkstemp makes the file private; O_TMPFILE already applied the umask.
        if (!temporaryName.empty() && fchmod(fd, newFileMode()) != 0) {
            const int error = errno;
            throwPathCallFailed(error, target.cannotWrite(std::strerror(error)));
        }
        return;
    }
    const struct stat& old = *target.existing();
    bool ownerKept = old.st_uid == geteuid() && old.st_gid == getegid();
    if (!ownerKept) {
        ownerKept = fchown(fd, old.st_uid, old.st_gid) == 0;
        // Without the right to give the file away, the group may still be one of ours. Tested,
        // not cast away: glibc's fortified headers make ignoring the result a warning.
        if (!ownerKept && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
            // The file keeps our group; the mode below drops the set-ID bits all the same.
        }
    }
    // Set-user-ID and set-group-ID bits only on a file with its old owner.
    const mode_t mode = old.st_mode & (ownerKept ? 07777 : 0777);
    if (fchmod(fd, mode) != 0) {
        const int error = errno;
        throwPathCallFailed(error, target.cannotWrite(std::strerror(error)));
    }
}

void ReplacementFile::commit() {
    // From here on every failure is the machine's: the target took the file when it was made.
    if (fsync(fd) != 0) {
        const int error = errno;
        throw std::runtime_error(target.cannotWrite(std::strerror(error)));
    }
    if (temporaryName.empty()) {
        linkUnnamedInPlace();
    } else {
        const SignalBlock block;
        replaceTarget(temporaryName);
        SignalCleanup::keepOnSignal();
        temporaryName.clear();
    }
    close(fd);
    fd = -1;
}

void ReplacementFile::linkUnnamedInPlace() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const auto linkTo = [&](const std::string& name) {
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            return true;
        }
        // Without /proc the descriptor itself can be linked, by a process allowed to.
        if (errno != ENOENT) return false;
        return linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
    };
    // A new file gets its name in one step; linkat never replaces anything.
    if (!target.existing()) {
        if (linkTo(target.path())) return;
        const int error = errno;
        if (error != EEXIST) throw std::runtime_error(target.cannotWrite(std::strerror(error)));
    }
    // An existing file is replaced by rename(), which needs a name to move; the name lives only
    // while signals are held back.
    const SignalBlock block;
    for (int attempt = 0;; ++attempt) {
        const std::string name = hiddenName(target.path());
        if (linkTo(name)) {
            try {
                replaceTarget(name);
            } catch (...) {
                unlink(name.c_str());
                throw;
            }
            return;
        }
        const int error = errno;
        if (error != EEXIST || attempt == 100) {
            throw std::runtime_error(target.cannotWrite(std::strerror(error)));
        }
    }
}

void ReplacementFile::replaceTarget(const std::string& from) {
    // Whatever took the target's place while the file was written is not ours to replace.
    struct stat now {};
    if (lstat(target.path().c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        throw std::runtime_error(target.cannotWrite(
            "it was replaced by something other than a file while being written"));
    }
    if (std::rename(from.c_str(), target.path().c_str()) != 0) {
        const int error = errno;
        throw std::runtime_error(target.cannotWrite(std::strerror(error)));
    }
}

void ReplacementFile::discard() noexcept {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
    if (!temporaryName.empty()) {
        const SignalBlock block;
        unlink(temporaryName.c_str());
        SignalCleanup::keepOnSignal();
        temporaryName.clear();
    }
}
