#include "ui/BoxText.h"

#include <glib.h>

namespace {

constexpr std::string_view ellipsis = " \u2026 ";

// Characters kept of a long line's start and end; with the ellipsis, longestLine.
constexpr std::size_t keptAtStart = 80;
constexpr std::size_t keptAtEnd = BoxText::longestLine - keptAtStart - 3;
// Lines kept of a long text's start and end; with the line that counts the rest, mostLines.
constexpr std::size_t linesAtStart = 13;
constexpr std::size_t linesAtEnd = BoxText::mostLines - linesAtStart - 1;

bool startsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Byte offsets of the characters of line, valid UTF-8.
std::vector<std::size_t> characterStarts(std::string_view line) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < line.size(); ++i)
        if (startsCharacter(line[i])) starts.push_back(i);
    return starts;
}

std::string shortLine(std::string_view line) {
    const std::vector<std::size_t> starts = characterStarts(line);
    if (starts.size() <= BoxText::longestLine) return std::string(line);
    std::string out(line.substr(0, starts[keptAtStart]));
    out += ellipsis;
    out += line.substr(starts[starts.size() - keptAtEnd]);
    return out;
}

} // namespace

std::string BoxText::validUtf8(std::string_view text) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string out(valid);
    g_free(valid);
    // g_utf8_make_valid keeps NUL bytes, which end the text it returns; nothing after one shows.
    return out;
}

std::string BoxText::shortLines(std::string_view text) {
    std::string out;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end = text.find('\n', at);
        out += shortLine(text.substr(at, end == std::string_view::npos ? end : end - at));
        if (end == std::string_view::npos) break;
        out += '\n';
        at = end + 1;
    }
    return out;
}

std::string BoxText::fewerLines(std::string_view text) {
    std::vector<std::size_t> lineStarts{0};
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') lineStarts.push_back(i + 1);
    const std::size_t lines = lineStarts.size();
    if (lines <= mostLines) return std::string(text);
    std::string out(text.substr(0, lineStarts[linesAtStart]));
    out += "\u2026 ";
    out += std::to_string(lines - linesAtStart - linesAtEnd);
    out += " more lines \u2026\n";
    out += text.substr(lineStarts[lines - linesAtEnd]);
    return out;
}

std::string BoxText::fewOf(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size() && i < quotedLines; ++i) {
        out += lines[i];
        out += '\n';
    }
    if (lines.size() > quotedLines) {
        out += "and ";
        out += std::to_string(lines.size() - quotedLines);
        out += " more\n";
    }
    return out;
}

wxString BoxText::of(std::string_view text) {
    return wxString::FromUTF8(fewerLines(shortLines(validUtf8(text))));
}
