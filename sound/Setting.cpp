#include "sound/Setting.h"

#include "engine/ParameterTable.h"
#include "sound/FrameTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The "C" locale, for the one conversion that reads a locale's decimal point.
locale_t cNumericLocale() {
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Appended: the README's notes for developers on -Wrestrict.
std::string quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    out += text;
    out += '\'';
    return out;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Edits (a letter added, dropped, changed, or two neighbours swapped) from a to b, letter case
// aside; stops counting past limit.
std::size_t editDistance(std::string_view a, std::string_view b, std::size_t limit) {
    const std::size_t longer = std::max(a.size(), b.size());
    const std::size_t shorter = std::min(a.size(), b.size());
    if (longer - shorter > limit) return limit + 1;
    // Three rows of the optimal string alignment table.
    std::vector<std::size_t> before(b.size() + 1), previous(b.size() + 1), row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const bool same = lower(a[i - 1]) == lower(b[j - 1]);
            row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
                lower(a[i - 2]) == lower(b[j - 1])) {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
        before.swap(previous);
        previous.swap(row);
    }
    return previous[b.size()];
}

// The setting names closest to name, at most two edits away: " (did you mean oscFreq1?)", or
// empty when none is that close.
std::string closestNames(std::string_view name) {
    constexpr std::size_t mostEdits = 2;
    // A short word is two edits from too many names to suggest one.
    if (name.size() <= mostEdits) return {};
    std::size_t best = mostEdits + 1;
    std::vector<std::string_view> closest;
    for (const ParameterInfo& info : parameterTable) {
        const std::size_t distance = editDistance(name, info.name, mostEdits);
        if (distance > mostEdits) continue;
        if (distance < best) {
            best = distance;
            closest.clear();
        }
        if (distance == best) closest.push_back(info.name);
    }
    if (closest.empty()) return {};
    std::string text = "did you mean ";
    for (std::size_t i = 0; i < closest.size(); ++i) {
        if (i > 0) text += i + 1 < closest.size() ? ", " : " or ";
        text += closest[i];
    }
    return text + "?";
}

std::string_view withoutTrailingDigits(std::string_view name) {
    std::size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9')
        --end;
    return name.substr(0, end);
}

// A setting name that an earlier synth-render took and that now means nothing: the envelope
// times were numbered 1 to 5 by field before they took their sliders' numbers.
struct RenamedSetting {
    std::string_view old;
    std::string_view current;
};

// Old names refused with a hint. The old envTime5 (the release, now envTime6) cannot be among
// them: envTime5 is the second hold now.
constexpr RenamedSetting renamedSettings[] = {
    {"envTime3", "envTime34"},
    {"envTime4", "envTime5"},
};

// "a number from 1 to 4" for consecutive numbers, else "one of 1, 2, 34, 5 or 6".
std::string numberChoice(const std::vector<std::string_view>& numbers) {
    bool consecutive = true;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        consecutive = consecutive && numbers[i] == std::to_string(i + 1);
    }
    if (consecutive) return "a number from 1 to " + std::to_string(numbers.size());
    std::string text = "one of ";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text += i + 1 < numbers.size() ? ", " : " or ";
        text += numbers[i];
    }
    return text;
}

// Explains why name is not a setting name: an old name with its new one, a known field with a
// bad oscillator or slider number, or nothing known at all.
[[noreturn]] void rejectName(std::string_view text, std::string_view name) {
    const std::string prefix = "setting " + quoted(text) + ": ";
    for (const RenamedSetting& renamed : renamedSettings) {
        if (renamed.old == name) {
            throw SettingRefused(prefix + std::string(name) + " is now " +
                             std::string(renamed.current) +
                             " (the envelope times carry their sliders' numbers)");
        }
    }
    const std::string_view stem = withoutTrailingDigits(name);
    std::vector<std::string_view> numbers;
    bool unnumbered = false;
    for (const ParameterInfo& info : parameterTable) {
        const std::string_view infoStem = withoutTrailingDigits(info.name);
        if (infoStem != stem) continue;
        if (infoStem.size() == info.name.size()) {
            unnumbered = true;
        } else {
            numbers.push_back(info.name.substr(infoStem.size()));
        }
    }
    if (!numbers.empty()) {
        const std::string choice = numberChoice(numbers);
        if (stem.size() == name.size()) {
            throw SettingRefused(prefix + std::string(stem) + " needs " + choice);
        }
        throw SettingRefused(prefix + std::string(stem) + " takes " + choice + ", not " +
                         quoted(name.substr(stem.size())));
    }
    if (unnumbered) {
        throw SettingRefused(prefix + std::string(stem) + " takes no number");
    }
    const std::string suggestion = closestNames(name);
    if (suggestion.empty()) throw SettingRefused(prefix + "unknown name " + quoted(name), true);
    throw SettingRefused(prefix + "unknown name " + quoted(name) + "; " + suggestion);
}

float parseValue(std::string_view text, std::string_view valueText, const ParameterInfo& info) {
    const std::string prefix = "setting " + quoted(text) + ": ";
    double value = 0.0;
    const char* end = valueText.data() + valueText.size();
    const auto [ptr, ec] = std::from_chars(valueText.data(), end, value);
    if (ec == std::errc::invalid_argument || ptr != end) {
        throw SettingRefused(prefix + "value " + quoted(valueText) + " is not a number");
    }
    if (ec == std::errc::result_out_of_range) {
        // Still a number: the value is the nearest float whatever its size, so one too close to
        // 0 even for a double (1e-999) becomes 0 as 1e-50 does, and one too large for a double
        // becomes an infinity that every range refuses. strtod rounds both ways; it reads the
        // decimal point of the "C" locale here, whatever locale the window's toolkit set.
        value = strtod_l(std::string(valueText).c_str(), nullptr, cNumericLocale());
    }
    if (std::isnan(value) || (std::isinf(value) && ec != std::errc::result_out_of_range)) {
        throw SettingRefused(prefix + "value " + quoted(valueText) + " is not a finite number");
    }
    if (value < info.minimum || value > info.maximum) {
        std::ostringstream message;
        message.imbue(std::locale::classic());
        message << prefix << info.name << " must be from " << info.minimum << " to "
                << info.maximum;
        throw SettingRefused(message.str());
    }
    // Rounded once, straight to a float: through a double, a decimal close to the middle
    // between two floats could be rounded twice and miss the nearest one.
    float nearest = 0.0f;
    const auto [floatEnd, floatError] = std::from_chars(valueText.data(), end, nearest);
    if (floatError == std::errc() && floatEnd == end) return nearest;
    return static_cast<float>(value);
}

} // namespace

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool parseWholeNumber(std::string_view text, std::uint64_t& number) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) {
        return false;
    }
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    return ec == std::errc() && ptr == text.data() + text.size();
}

Setting Setting::parse(std::string_view text, std::uint64_t rate) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        throw SettingRefused("setting " + quoted(text) + ": expected NAME=VALUE or NAME=VALUE@FRAME");
    }
    const std::string_view name = trimmed(text.substr(0, equals));
    std::string_view valueText = trimmed(text.substr(equals + 1));
    std::uint64_t frame = 0;
    if (const std::size_t at = valueText.find('@'); at != std::string_view::npos) {
        const std::string_view frameText = trimmed(valueText.substr(at + 1));
        const auto time = framesFromTime(frameText, rate);
        if (!time) {
            throw SettingRefused("setting " + quoted(text) + ": " + quoted(frameText) +
                             " after @ is neither a whole number of frames 0 or more nor seconds "
                             "such as 2s or 1.5s");
        }
        frame = *time;
        valueText = trimmed(valueText.substr(0, at));
    }
    const auto index = parameterIndex(name);
    if (!index) rejectName(text, name);
    return Setting{*index, parseValue(text, valueText, parameterTable[*index]), frame};
}
