// A name kept between runs in the user's configuration, under the rules for files a user has.

#include "files/RememberedName.h"
#include "files/UserConfigFile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// The name written is the name read at the next run, in a folder made for it; a file kept is
// replaced whole with its mode, and a link to it stays a link. Guards against a choice that
// is lost between runs, and against a save that loosens the mode or replaces the link.
TEST(RememberedName, WhatIsSavedIsReadAtTheNextRunWithTheFilesModeAndLink) {
    const ScratchFolder scratch;
    const fs::path path = scratch.path() / "config" / "brenlow-synth" / "device";
    EXPECT_EQ(RememberedName(path.string()).load(), std::nullopt);
    EXPECT_EQ(RememberedName(path.string()).save("pulse"), std::nullopt);
    EXPECT_EQ(contentOf(path), "pulse\n");
    EXPECT_EQ(RememberedName(path.string()).load(), "pulse");

    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    const fs::path link = scratch.path() / "link";
    fs::create_symlink(path, link);
    RememberedName throughLink(link.string());
    EXPECT_EQ(throughLink.load(), "pulse");
    EXPECT_EQ(throughLink.save("HDA Intel PCH: ALC3246 Analog (hw:0,0)"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(contentOf(path), "HDA Intel PCH: ALC3246 Analog (hw:0,0)\n");
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// What the program did not write, or cannot read as its one line, is the user's: nothing is
// taken from it and nothing replaces it. A FIFO is never opened (a read would wait for ever).
TEST(RememberedName, AFileThatIsNotOneLineOrNotRegularIsLeftAlone) {
    const ScratchFolder scratch;
    const std::string longLine(RememberedName::longestName + 1, 'x');
    for (const std::string& text : {std::string(""), std::string("pulse"),
                                    std::string("pulse\nsystem\n"), std::string("\n"),
                                    longLine + "\n"}) {
        const fs::path path = scratch.write("device", text);
        RememberedName name(path.string());
        EXPECT_EQ(name.load(), std::nullopt) << text;
        EXPECT_NE(name.save("pulse"), std::nullopt) << text;
        EXPECT_EQ(contentOf(path), text);
    }
    const fs::path fifo = scratch.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    RememberedName name(fifo.string());
    EXPECT_EQ(name.load(), std::nullopt);
    EXPECT_NE(name.save("pulse"), std::nullopt);
    EXPECT_TRUE(fs::is_fifo(fifo));
    // Nowhere to keep it: said, not guessed.
    EXPECT_EQ(RememberedName("").load(), std::nullopt);
    EXPECT_NE(RememberedName("").save("pulse"), std::nullopt);
}

// The configuration folder by the XDG rules, shared by every file of the program's own.
TEST(UserConfigFile, FollowsXdgConfigHomeElseHome) {
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> config =
        savedConfig ? std::optional<std::string>(savedConfig) : std::nullopt;
    const char* savedHome = std::getenv("HOME");
    const std::optional<std::string> home =
        savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(userConfigFile("device"), "/cfg/brenlow-synth/device");
    // A relative XDG_CONFIG_HOME is ignored, as the rules say.
    setenv("XDG_CONFIG_HOME", "cfg", 1);
    EXPECT_EQ(userConfigFile("device"), "/home/u/.config/brenlow-synth/device");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    EXPECT_EQ(userConfigFile("device"), "");
    if (config) setenv("XDG_CONFIG_HOME", config->c_str(), 1);
    if (home) setenv("HOME", home->c_str(), 1);
}

} // namespace
