#include "sound/FrameTime.h"

#include "sound/Setting.h"

namespace {

// Seconds written as a plain decimal (3, 1.5, .25) as the nearest frame count, if they are.
std::optional<std::uint64_t> secondsAsFrames(std::string_view seconds, std::uint64_t rate) {
    const std::size_t point = seconds.find('.');
    const std::string_view wholeText = seconds.substr(0, point);
    std::string_view digits =
        point == std::string_view::npos ? std::string_view{} : seconds.substr(point + 1);
    if (wholeText.empty() && digits.empty()) return std::nullopt;
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::uint64_t whole = 0;
    if (!wholeText.empty() && !parseWholeNumber(wholeText, whole)) return std::nullopt;
    // A year of sound at up to a few MHz keeps the arithmetic below far from overflowing.
    constexpr std::uint64_t mostSeconds = 366ULL * 24 * 3600;
    if (whole > mostSeconds) return std::nullopt;
    // Digits past the twelfth move the result by less than a ten-millionth of a frame.
    digits = digits.substr(0, 12);
    std::uint64_t fraction = 0;
    std::uint64_t scale = 1;
    for (const char digit : digits) {
        fraction = 10 * fraction + static_cast<std::uint64_t>(digit - '0');
        scale *= 10;
    }
    return rate * whole + (rate * fraction + scale / 2) / scale;
}

} // namespace

std::optional<std::uint64_t> framesFromTime(std::string_view text, std::uint64_t rate) {
    std::uint64_t frames = 0;
    if (parseWholeNumber(text, frames)) return frames;
    if (!text.empty() && text.back() == 's')
        return secondsAsFrames(text.substr(0, text.size() - 1), rate);
    return std::nullopt;
}
