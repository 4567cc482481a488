// Times in a render: whole frames, or seconds with an s at the render's rate.

#include "sound/FrameTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

struct TimeCase {
    const char* text;
    std::uint64_t rate;
    std::optional<std::uint64_t> frames;
};

} // namespace

// Seconds become the nearest frame at the rate given, so a render at 48000 Hz puts 2s at frame
// 96000, not at the 88200 of 44100 Hz; anything else than frames or seconds is nothing.
TEST(FrameTime, TakesFramesOrSecondsAtTheRateGiven) {
    for (const auto& [text, rate, frames] :
         {TimeCase{"100", 44100, 100}, TimeCase{"2s", 44100, 88200}, TimeCase{"2s", 48000, 96000},
          TimeCase{"1.5s", 44100, 66150}, TimeCase{".25s", 48000, 12000},
          TimeCase{"0.00001s", 48000, 0}, TimeCase{"0.00002s", 48000, 1},
          TimeCase{"100", 48000, 100}, TimeCase{"1.5", 44100, std::nullopt},
          TimeCase{"s", 44100, std::nullopt}, TimeCase{"-1s", 44100, std::nullopt},
          TimeCase{"2 s", 44100, std::nullopt}, TimeCase{"", 44100, std::nullopt}}) {
        EXPECT_EQ(framesFromTime(text, rate), frames) << text << " at " << rate;
    }
    EXPECT_EQ(framesFromTime("3s"), std::optional<std::uint64_t>(132300));
}
