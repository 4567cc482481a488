#pragma once

#include "LogCapture.h"

#include <gtest/gtest.h>

// Starts wx (and GTK, on the X display of the test run) once for the whole binary, turns wx
// assertions into test failures and captures the log.
class WxTestEnvironment final : public testing::Environment {
  public:
    // Initialises wx with a plain application object.
    void SetUp() override;
    // Shuts wx down again.
    void TearDown() override;

    // The log target in force while the tests run.
    static LogCapture& log();
};
