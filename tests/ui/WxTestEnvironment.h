#pragma once

#include "tests/ui/LogCapture.h"

#include <gtest/gtest.h>

#include <string>

// Starts wx (and GTK, on the X display of the test run) once for the whole binary, turns wx
// assertions into test failures and captures the log. Without a display wx stays down and the
// tests that need it skip themselves (SKIP_WITHOUT_DISPLAY), so a plain ctest reports them;
// where the run provides the display (SYNTH_TEST_REQUIRE_DISPLAY=1, as scripts/test sets it),
// they fail instead.
class WxTestEnvironment final : public testing::Environment {
  public:
    // Initialises wx with a plain application object, when a display can be opened.
    void SetUp() override;
    // Shuts wx down again.
    void TearDown() override;

    // The log target in force while the tests run.
    static LogCapture& log();
    // Why the window tests cannot run, or empty when wx came up.
    static const std::string& unavailableReason();
    // Whether the run promised a display, so that its absence is a failure.
    static bool displayRequired();
};

// Skips the current test, with its reason, when wx could not open a display; fails it when the
// run promised one.
#define SKIP_WITHOUT_DISPLAY()                                                                     \
    do {                                                                                           \
        if (!WxTestEnvironment::unavailableReason().empty()) {                                     \
            if (WxTestEnvironment::displayRequired())                                              \
                FAIL() << WxTestEnvironment::unavailableReason()                                   \
                       << " (SYNTH_TEST_REQUIRE_DISPLAY=1 promised one)";                          \
            GTEST_SKIP() << WxTestEnvironment::unavailableReason();                                \
        }                                                                                          \
    } while (false)
