/*
 * Turns the text of a settings file into its setting lines, each cut at the first '#', trimmed and
 * paired with its line number; the NAME=VALUE part stays unparsed. Reading by path opens the file
 * and hands the stream to the other overload, which lets lines() do the work and turns a refusal
 * or a read error into a message naming the source.
 */
#include "SettingsFile.h"

#include "FailedCall.h"
#include "UsageError.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

namespace {

constexpr std::string_view blanks = " \t\r\f\v";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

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
    BoundedLineReader reader(in, limits);
    std::string line;
    while (reader.next(line)) {
        std::string_view text(line);
        // Removed before trimming: the mark's bytes are no blanks and would otherwise become part
        // of the first name.
        if (reader.lineNumber() == 1 && text.starts_with(byteOrderMark)) {
            text.remove_prefix(byteOrderMark.size());
        }
        // No setting contains '#', so it always starts a comment.
        text = trimmed(text.substr(0, text.find('#')));
        if (!text.empty()) found.push_back({reader.lineNumber(), std::string(text)});
    }
    return found;
}

std::vector<SettingsFileLine> SettingsFile::read(const std::string& path) {
    errno = 0;
    std::ifstream in(path);
    if (!in.is_open()) unreadable(path, errno != 0 ? errno : EIO);
    return read(in, path);
}

std::vector<SettingsFileLine> SettingsFile::read(std::istream& in, const std::string& name) {
    std::vector<SettingsFileLine> found;
    errno = 0;
    try {
        found = lines(in);
    } catch (const TextRefused& refused) {
        throw UsageError(name + ":" + std::to_string(refused.lineNumber()) + ": " + refused.what() +
                         "; a settings file holds one NAME=VALUE a line");
    }
    // The bad bit marks a read error, which a plain end of file does not set; unchecked, the lines
    // before the error would pass for the whole file.
    if (in.bad()) unreadable(name, errno != 0 ? errno : EIO);
    return found;
}
