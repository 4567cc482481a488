#include "SettingsFile.h"

#include "FailedCall.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

namespace {

constexpr std::string_view blanks = " \t\r\f\v";

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

[[noreturn]] void unreadable(const std::string& path, int error) {
    throwFailedCall(error, "--settings: cannot read '" + path + "': " + std::strerror(error));
}

} // namespace

std::vector<SettingsFileLine> SettingsFile::lines(std::istream& in) {
    std::vector<SettingsFileLine> found;
    std::string line;
    for (std::size_t number = 1; std::getline(in, line); ++number) {
        // No setting contains '#', so it always starts a comment.
        const std::string_view text = trimmed(std::string_view(line).substr(0, line.find('#')));
        if (!text.empty()) found.push_back({number, std::string(text)});
    }
    return found;
}

std::vector<SettingsFileLine> SettingsFile::read(const std::string& path) {
    errno = 0;
    std::ifstream in(path);
    if (!in.is_open()) unreadable(path, errno != 0 ? errno : EIO);
    std::vector<SettingsFileLine> found = lines(in);
    if (in.bad()) unreadable(path, errno != 0 ? errno : EIO);
    return found;
}
