/*
 * Checks and parses a sound from the whole down to the line: first the size, then binary content,
 * then each line by itself. The first two end the parse with a single problem, while a bad line is
 * recorded and the loop goes on, so one call reports all bad lines.
 */
#include "sound/SoundText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// A control character that no text holds: any but the white space of line ends, tabs and page
// breaks.
bool binary(char c) {
    // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
    // characters below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    // strchr would find a NUL as the end of its string.
    return byte == 0 || (byte < 0x20 && std::strchr("\t\n\v\f\r", c) == nullptr) || byte == 0x7F;
}

std::string sizeText(std::size_t bytes) {
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    return std::to_string(bytes / 1024) + " KiB";
}

} // namespace

std::string SoundProblem::located() const {
    // Appended: the README's notes for developers on -Wrestrict.
    std::string text = file;
    if (line > 0) {
        text += ':';
        text += std::to_string(line);
    }
    text += ": ";
    text += message;
    return text;
}

SoundText parseSoundText(std::string_view text, std::string_view source) {
    SoundText sound;
    const auto problem = [&](std::size_t line, std::string message, bool unknownName = false) {
        sound.problems.push_back({std::string(source), line, std::move(message), unknownName});
    };
    if (text.size() > soundTextLimit) {
        problem(0, "is larger than " + sizeText(soundTextLimit) + ", too large for a sound");
        return sound;
    }
    if (const auto at = std::find_if(text.begin(), text.end(), binary); at != text.end()) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(*at));
        problem(static_cast<std::size_t>(std::count(text.begin(), at, '\n')) + 1,
                std::string("binary content (byte ") + byte + "), not a sound");
        return sound;
    }
    if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
    std::size_t number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without '\n' leaves end at npos, and npos + 1 wraps to 0: nothing would be
        // removed and the loop would never finish.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.size() > soundLineLimit) {
            problem(number, "a line longer than " + sizeText(soundLineLimit));
            continue;
        }
        // No setting contains '#', so it always starts a comment.
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        try {
            sound.settings.push_back({Setting::parse(line), number, std::string(line)});
        } catch (const SettingRefused& refused) {
            problem(number, refused.what(), refused.unknownName());
        }
    }
    return sound;
}
