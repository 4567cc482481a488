/*
 * Sets the time by hand and collects output in a string stream, so the tests can compare
 * everything written so far at exact moments.
 */
#include "tools/render/ProgressReporter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {
struct FakeClock {
    double now = 100.0;
    // The returned function reads now through this, so the clock must outlive its use and later
    // changes to now are seen.
    ProgressReporter::Clock clock() {
        return [this] { return now; };
    }
};
} // namespace

TEST(ProgressReporter, StaysQuietForTheFirstSecondThenRewritesOneLine) {
    FakeClock time;
    std::ostringstream out;
    ProgressReporter progress(200, true, out, time.clock());

    time.now = 100.9;
    progress.update(20);
    EXPECT_EQ(out.str(), "");

    time.now = 101.2;
    progress.update(100);
    EXPECT_EQ(out.str(), "\rsynth-render: 50% (100 of 200 frames)");

    time.now = 101.25; // within the refresh interval: nothing new
    progress.update(110);
    EXPECT_EQ(out.str(), "\rsynth-render: 50% (100 of 200 frames)");
    time.now = 101.4;
    // 0.2 s after the last line, enough for a new one; 0.05 s later the final 100% still gets out.
    progress.update(150);
    time.now = 101.45;
    progress.update(200);
    progress.finish();
    EXPECT_EQ(out.str(), "\rsynth-render: 50% (100 of 200 frames)"
                         "\rsynth-render: 75% (150 of 200 frames)"
                         "\rsynth-render: 100% (200 of 200 frames)\n");
}

TEST(ProgressReporter, PrintsNothingWhenDisabledOrWhenTheRenderIsShort) {
    for (bool enabled : {false, true}) {
        FakeClock time;
        std::ostringstream out;
        ProgressReporter progress(100, enabled, out, time.clock());
        // The disabled case runs 50 s, so only the flag keeps it silent.
        time.now += enabled ? 0.5 : 50.0;
        progress.update(100);
        progress.finish();
        EXPECT_EQ(out.str(), "") << "enabled " << enabled;
    }
}
