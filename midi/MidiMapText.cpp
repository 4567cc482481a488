/*
 * Converts the map of slider bindings to the text a person edits, and back. Writing walks the
 * parameter table and gives each setting one line. Reading starts from the default map, splits the
 * text into lines and each line into words, and turns those into either a problem or a binding
 * that is applied at once, so a later good line for the same setting replaces an earlier one.
 * Channels count from 1 in the text and from 0 in memory.
 */
#include "midi/MidiMapText.h"

#include <charconv>
#include <optional>
#include <sstream>

namespace {

// The words are views into the line, so they are valid only as long as the caller's text. A
// carriage return counts as a blank, which lets files with CRLF line ends read the same. No word
// is ever empty.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) break;
        std::size_t end = line.find_first_of(" \t\r", start);
        if (end == std::string_view::npos) end = line.size();
        words.push_back(line.substr(start, end - start));
        at = end;
    }
    return words;
}

// The whole word must be the number: "14x" stops the conversion before the end and is refused, as
// is a value too large for int. "-1" converts but then fails the range.
std::optional<int> numberIn(std::string_view word, int lowest, int highest) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
    if (value < lowest || value > highest) return std::nullopt;
    return value;
}

// Meaningful only when readLine returned an empty text; an empty binding then stands for "none".
struct LineResult {
    std::size_t setting = 0;
    std::optional<MidiBinding> binding;
};

// Reads one line that is neither blank nor a comment; returns what is wrong, or the binding.
std::string readLine(const std::vector<std::string_view>& words, LineResult& result) {
    const std::optional<std::size_t> setting = parameterIndex(words[0]);
    if (!setting) return "no setting is named \"" + std::string(words[0]) + "\"";
    result.setting = *setting;
    if (words.size() == 2 && words[1] == "none") {
        result.binding.reset();
        return {};
    }
    // The count is tested first, so words[2] exists below. "oscFreq1 none x" also ends here, since
    // "none" must be the last word.
    if (words.size() < 3 || words[1] != "cc") {
        return "expected \"cc NUMBER\", \"cc NUMBER channel NUMBER\" or \"none\" after the "
               "setting";
    }
    const std::optional<int> controller = numberIn(words[2], 0, midiControllerCount - 1);
    if (!controller) return "the controller number must be 0 to 127";
    MidiBinding binding{static_cast<std::uint8_t>(*controller), std::nullopt};
    if (words.size() == 5 && words[3] == "channel") {
        const std::optional<int> channel = numberIn(words[4], 1, midiChannelCount);
        if (!channel) return "the channel must be 1 to 16";
        // "channel 3" is stored as 2.
        binding.channel = static_cast<std::uint8_t>(*channel - 1);
    } else if (words.size() != 3) {
        return "only \"channel NUMBER\" may follow the controller number";
    }
    result.binding = binding;
    return {};
}

} // namespace

std::string midiMapText(const MidiControlMap& map) {
    std::ostringstream out;
    out << "# Brenlow's Realtime Synth: the MIDI control of each slider, one setting per line:\n"
           "#   SETTING cc NUMBER                 that controller on every channel\n"
           "#   SETTING cc NUMBER channel NUMBER  only on that channel (1 to 16)\n"
           "#   SETTING none                      no control\n"
           "# A setting left out keeps its control out of the box. The window rewrites this file\n"
           "# when a control is learnt or forgotten.\n";
    for (std::size_t i = 0; i < parameterCount; ++i) {
        out << parameterTable[i].name;
        const std::optional<MidiBinding>& binding = map.binding(i);
        if (!binding) {
            // Written out rather than left out, because reading gives a missing setting its
            // default control back.
            out << " none\n";
            continue;
        }
        // The conversion to int makes the stream print digits; a byte would go out as a character.
        out << " cc " << int{binding->controller};
        if (binding->channel) out << " channel " << int{*binding->channel} + 1;
        out << '\n';
    }
    return out.str();
}

MidiMapReading readMidiMapText(std::string_view text, const std::string& fileName) {
    MidiMapReading reading{MidiControlMap::defaults(), {}};
    std::size_t lineNumber = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        // Steps over the newline; after a last line without one this lies past the end, which ends
        // the loop.
        at = end + 1;
        // Counted before blank lines and comments are skipped, so that problems name the line an
        // editor shows.
        ++lineNumber;
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.empty() || words[0].front() == '#') continue;
        LineResult result;
        const std::string problem = readLine(words, result);
        if (!problem.empty()) {
            reading.problems.push_back(fileName + ":" + std::to_string(lineNumber) + ": " +
                                       problem);
            // The setting keeps what it had, its default or an earlier good line's binding.
            continue;
        }
        if (result.binding) {
            reading.map.bind(result.setting, *result.binding);
        } else {
            reading.map.forget(result.setting);
        }
    }
    return reading;
}
