/*
 * Gives each window test its own surroundings and removes them afterwards. SetUp changes two
 * process-wide settings, the current directory and XDG_CONFIG_HOME, and TearDown puts both back;
 * the logo helpers use relative paths and so depend on that directory.
 */
#include "tests/ui/FrameTest.h"

#include "tests/ui/WxTestEnvironment.h"
#include "tools/logo/BmpFile.h"
#include "tools/logo/LogoPainter.h"

#include <cstdlib>
#include <fstream>

void FrameTest::SetUp() {
    SKIP_WITHOUT_DISPLAY();
    // The entry without information still takes up index 2, which makes Speakers device 3 though
    // it is only the second output.
    backend.devices = {
        AudioDeviceInfo{"Line In", 2, 0, 0.2},
        AudioDeviceInfo{"pulse", 32, 32, 0.0853},
        std::nullopt,
        AudioDeviceInfo{"Speakers", 0, 2, 0.1},
    };
    previousDirectory = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "synth-ui-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    workDirectory = pattern;
    std::filesystem::current_path(workDirectory);
    // The frame reads the user's MIDI map; each test gets a configuration folder of its own.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer; nullopt records that the variable
    // was unset.
    previousConfigHome = config != nullptr ? std::optional<std::string>(config) : std::nullopt;
    setenv("XDG_CONFIG_HOME", configHome().c_str(), 1);
    ASSERT_TRUE(BmpFile::write("Logo.bmp", LogoPainter::paint()));
    WxTestEnvironment::log().records.clear();
}

void FrameTest::TearDown() {
    // Still empty if SetUp stopped before making the directory, when there is nothing to undo.
    if (workDirectory.empty()) return;
    destroyFrame();
    std::filesystem::current_path(previousDirectory);
    if (previousConfigHome) {
        setenv("XDG_CONFIG_HOME", previousConfigHome->c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(workDirectory);
}

SynthFrame* FrameTest::makeFrame() {
    frame = new SynthFrame("Brenlow's Realtime Synth", 100, 100, 600, 450, &backend, &sink);
    return frame;
}

std::filesystem::path FrameTest::configHome() const {
    return workDirectory / "config";
}

void FrameTest::destroyFrame() {
    delete frame;
    // Lets TearDown call this again after a test has destroyed the frame, as deleting null does
    // nothing.
    frame = nullptr;
}

void FrameTest::writeLogo(const std::string& bytes) const {
    std::ofstream("Logo.bmp", std::ios::binary | std::ios::trunc) << bytes;
}

void FrameTest::removeLogo() const {
    std::filesystem::remove_all("Logo.bmp");
}
