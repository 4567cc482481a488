/*
 * Splits a stream into lines by taking single bytes straight from its buffer, checking both limits
 * before a byte is stored. The byte total, newlines included, runs on across calls.
 */
#include "BoundedLineReader.h"

#include <string_view>

namespace {

std::string bytes(std::uint64_t count) {
    // Takes the largest unit that divides evenly: 2048 gives "2 KiB", 1536 gives "1536 bytes".
    if (count % (1024 * 1024) == 0) return std::to_string(count / (1024 * 1024)) + " MiB";
    if (count % 1024 == 0) return std::to_string(count / 1024) + " KiB";
    return std::to_string(count) + " bytes";
}

} // namespace

bool BoundedLineReader::next(std::string& line) {
    line.clear();
    std::streambuf* buffer = in.rdbuf();
    if (buffer == nullptr || !in.good()) return false;
    const std::size_t current = number + 1;
    bool any = false;
    for (;;) {
        int c = std::char_traits<char>::eof();
        try {
            c = buffer->sbumpc();
        } catch (...) {
            in.setstate(std::ios::badbit);
            return false;
        }
        if (c == std::char_traits<char>::eof()) {
            in.setstate(std::ios::eofbit);
            // A last line without '\n' still counts: "a\nb" gives "a", "b", then false.
            if (!any) return false;
            break;
        }
        any = true;
        if (++total > limits.maxTotalBytes) {
            throw TextRefused(current, "longer than " + bytes(limits.maxTotalBytes) + " in all");
        }
        if (c == '\n') break;
        if (c == '\0') throw TextRefused(current, "a NUL byte: not a text file");
        // Tested before the append, so a line of exactly maxLineBytes passes if '\n' follows.
        if (line.size() == limits.maxLineBytes) {
            throw TextRefused(current, "a line longer than " + bytes(limits.maxLineBytes));
        }
        line.push_back(static_cast<char>(c));
    }
    number = current;
    return true;
}
