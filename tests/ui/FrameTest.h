#pragma once

#include "tests/support/FakeAudioBackend.h"
#include "tests/support/RecordingMessageSink.h"
#include "ui/SynthFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

// Runs each test in a fresh working directory holding our drawn "Logo.bmp", with a fake audio
// library serving four devices (an input, a duplex device, one without information, an output)
// and a recorder for the messages.
class FrameTest : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A frame as the program builds it, on the fakes; deleted after the test unless done before.
    SynthFrame* makeFrame();
    // Destroys the frame now, as closing the window does.
    void destroyFrame();
    // Replaces "Logo.bmp" in the working directory by these bytes.
    void writeLogo(const std::string& bytes) const;
    // Takes "Logo.bmp" away, whatever it is.
    void removeLogo() const;
    // XDG_CONFIG_HOME while the test runs: a folder inside the working directory, not made yet.
    std::filesystem::path configHome() const;

    FakeAudioBackend backend;
    RecordingMessageSink sink;
    SynthFrame* frame = nullptr;

  private:
    std::filesystem::path previousDirectory;
    std::filesystem::path workDirectory;
    std::optional<std::string> previousConfigHome;
};
