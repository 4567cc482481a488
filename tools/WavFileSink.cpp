/*
 * Writes a render to a hidden temporary file through libsndfile and puts it in the target's place
 * only on commit. Two fields carry the state: file is set while the sound file is open, and
 * temporary is non-empty while there is a file to remove. discard() works from these two alone, so
 * it suits a failed constructor, an abandoned render and a finished one. No write may follow
 * commit(), which closes the file.
 */
#include "WavFileSink.h"

#include "UsageError.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace {
constexpr int sampleRate = 44100;
constexpr int channels = 2;

std::string cannotWrite(const std::string& path, const std::string& why) {
    return "--output: cannot write '" + path + "': " + why;
}
} // namespace

WavFileSink::WavFileSink(std::string path) : target(std::move(path)) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory(target, error)) throw UsageError(cannotWrite(target, "is a directory"));
    // A rename needs write permission on the directory, not on the file it replaces, so a
    // read-only target has to be refused here.
    if (fs::exists(target, error) && access(target.c_str(), W_OK) != 0) {
        throw UsageError(cannotWrite(target, std::strerror(errno)));
    }

    // The temporary file lives in the target's directory so that the final rename stays
    // within one file system.
    const fs::path targetPath(target);
    // A bare name such as tone.wav has no parent path, which gives the pattern
    // "./.tone.wav.XXXXXX".
    const fs::path directory = targetPath.has_parent_path() ? targetPath.parent_path() : ".";
    const std::string pattern =
        (directory / ("." + targetPath.filename().string() + ".XXXXXX")).string();
    // mkstemp writes the chosen name over the X's, so it needs a writable, null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0) throw UsageError(cannotWrite(target, std::strerror(errno)));
    temporary = name.data();

    // mkstemp creates the file private to its owner; give it the mode a new file would get.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so the old one is put back at once. A mask of 022
    // gives mode 0644.
    umask(mask);
    static_cast<void>(fchmod(fd, 0666 & ~mask));

    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    file = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (file == nullptr) {
        const std::string why = sf_strerror(nullptr);
        close(fd);
        // The destructor does not run when the constructor throws, so the temporary file is
        // removed here.
        discard();
        throw UsageError(cannotWrite(target, why));
    }
}

WavFileSink::~WavFileSink() {
    discard();
}

void WavFileSink::write(const float* interleaved, std::size_t frames) {
    const auto count = static_cast<sf_count_t>(frames);
    if (sf_writef_float(file, interleaved, count) != count) {
        throw std::runtime_error(cannotWrite(target, sf_strerror(file)));
    }
}

void WavFileSink::commit() {
    const int closed = sf_close(file);
    // Cleared before the result is checked, so that discard() cannot close the file a second time.
    file = nullptr;
    if (closed != 0) throw std::runtime_error(cannotWrite(target, sf_error_number(closed)));
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        throw std::runtime_error(cannotWrite(target, std::strerror(errno)));
    }
    // An empty name tells the destructor that nothing is left to remove; after a failed rename the
    // name stays and the file is deleted.
    temporary.clear();
}

void WavFileSink::discard() noexcept {
    if (file != nullptr) {
        sf_close(file);
        file = nullptr;
    }
    if (!temporary.empty()) {
        std::remove(temporary.c_str());
        temporary.clear();
    }
}
