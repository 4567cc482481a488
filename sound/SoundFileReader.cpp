#include "SoundFileReader.h"

#include "BoundedLineReader.h"
#include "SettingsFile.h"
#include "UsageError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <stdexcept>

namespace {

std::string locatedMessage(const std::string& path, std::size_t line, const std::string& reason) {
    // Appended piece by piece: GCC 12 reports a false -Wrestrict overlap for ":" + a string.
    std::string message = path;
    if (line > 0) {
        message += ':';
        message += std::to_string(line);
    }
    message += ": ";
    message += reason;
    return message;
}

// Why a file of this type is no sound file, or nothing for a regular file.
const char* notAFile(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "is a folder, not a sound file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a sound file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a sound file";
    if (S_ISSOCK(mode)) return "is a socket, not a sound file";
    return "is not a regular file";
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

std::string tooLarge() {
    return "is larger than " + std::to_string(soundFileLimit / 1024 / 1024) +
           " MiB, too large for a sound file";
}

std::string contents(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
        throw SoundFileError(path, 0, std::string("cannot read it: ") + std::strerror(errno));
    }
    if (const char* why = notAFile(status.st_mode)) throw SoundFileError(path, 0, why);
    // Non-blocking all the same: whatever took the file's place since cannot make the open wait.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        throw SoundFileError(path, 0, std::string("cannot read it: ") + std::strerror(errno));
    }
    const OpenFile file(fd);
    if (fstat(fd, &status) != 0) {
        throw SoundFileError(path, 0, std::string("cannot read it: ") + std::strerror(errno));
    }
    if (const char* why = notAFile(status.st_mode)) throw SoundFileError(path, 0, why);
    if (static_cast<std::uint64_t>(status.st_size) > soundFileLimit) {
        throw SoundFileError(path, 0, tooLarge());
    }
    // One byte past the limit tells a file that grew since from one that fits.
    std::string text(soundFileLimit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t count = read(fd, text.data() + got, text.size() - got);
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            throw SoundFileError(path, 0, std::string("cannot read it: ") + std::strerror(errno));
        }
        got += static_cast<std::size_t>(count);
    }
    if (got > soundFileLimit) throw SoundFileError(path, 0, tooLarge());
    text.resize(got);
    return text;
}

// Text has no control characters but the white space of line ends, tabs and page breaks.
void checkText(const std::string& path, const std::string& text) {
    const auto binary = std::find_if(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // strchr would find a NUL as the end of its string.
        return byte == 0 || (byte < 0x20 && std::strchr("\t\n\v\f\r", c) == nullptr) ||
               byte == 0x7F;
    });
    if (binary == text.end()) return;
    const auto line = static_cast<std::size_t>(std::count(text.begin(), binary, '\n')) + 1;
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(*binary));
    throw SoundFileError(path, line,
                         std::string("binary content (byte ") + byte + "), not a sound file");
}

} // namespace

SoundFileError::SoundFileError(const std::string& path, std::size_t line, const std::string& reason)
    : std::runtime_error(locatedMessage(path, line, reason)), filePath(path), lineNumber(line),
      why(reason) {}

std::vector<Setting> readSoundFile(const std::string& path) {
    const std::string text = contents(path);
    checkText(path, text);
    std::istringstream in(text);
    std::vector<SettingsFileLine> lines;
    try {
        lines = SettingsFile::lines(in);
    } catch (const TextRefused& refused) {
        throw SoundFileError(path, refused.lineNumber(), refused.what());
    }
    std::vector<Setting> settings;
    for (const SettingsFileLine& line : lines) {
        Setting setting{};
        try {
            setting = Setting::parse(line.text);
        } catch (const UsageError& error) {
            throw SoundFileError(path, line.number, error.what());
        }
        if (setting.frame > 0) {
            throw SoundFileError(path, line.number,
                                 "setting '" + line.text +
                                     "': the window plays a sound from its "
                                     "start, so a setting from frame " +
                                     std::to_string(setting.frame) +
                                     " on has no meaning there (synth-render plays it)");
        }
        settings.push_back(setting);
    }
    return settings;
}
