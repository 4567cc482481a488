// The map file: its text, its place, reading with bad lines, writing whole with the mode kept,
// and keeping a file the program could not take in.
#include "midi/MidiMapFile.h"
#include "midi/MidiMapText.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string contents(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

mode_t modeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

class MidiMapFileTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/midi-map-test.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        file = folder / "brenlow-synth" / "midi-map";
    }
    void TearDown() override {
        // Give back what a test took away, so that the folder can go.
        for (const fs::path& p : {folder, folder / "brenlow-synth"}) {
            if (fs::exists(p)) chmod(p.c_str(), 0700);
        }
        fs::remove_all(folder);
    }
    fs::path folder;
    fs::path file;
};

// Permissions mean nothing to root, who passes every check: run as root, the body runs in a
// child process as the user nobody, who is given the folder. Failures show in the child's
// output and fail the test through its exit status.
void asUnprivilegedUser(const fs::path& folder, const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    const struct passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    std::fflush(stdout);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(3);
        body();
        std::fflush(stdout);
        _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the checks run as nobody failed (above), status " << status;
}

} // namespace

TEST(MidiMapText, RoundTripsEveryKindOfBinding) {
    MidiControlMap map = MidiControlMap::defaults();
    map.bind(3, MidiBinding{7, 15});
    map.bind(20, MidiBinding{0, std::nullopt});
    map.forget(33);
    const std::string text = midiMapText(map);
    EXPECT_NE(text.find("\noscAmp4 cc 7 channel 16\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nenvMidLevel none\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\noscAmp1 cc 14\n"), std::string::npos) << text;
    const MidiMapReading reading = readMidiMapText(text, "map");
    EXPECT_TRUE(reading.problems.empty());
    EXPECT_TRUE(reading.map == map);
}

// Every bad line is named FILE:LINE with its reason; the good lines around it apply, and the
// settings it would have set keep their defaults.
TEST(MidiMapText, BadLinesAreReportedAndGoodLinesApply) {
    const std::string text = "# comment\n"
                             "\n"
                             "oscAmp2 cc 40\n"            // 3: good
                             "oscAmp9 cc 41\n"            // 4: no such setting
                             "oscAmp3 cc 128\n"           // 5: controller out of range
                             "oscAmp3 cc -1\n"            // 6
                             "oscAmp4 cc 12 channel 0\n"  // 7: channels are 1 to 16
                             "oscAmp4 cc 12 channel 17\n" // 8
                             "oscAmp4 cc 12 chanel 3\n"   // 9: misspelt
                             "oscFreq1 cc\n"              // 10
                             "oscFreq1 14\n"              // 11
                             "oscFreq2 none please\n"     // 12
                             "oscFreq3 cc 1x\n"           // 13
                             "   envMidLevel   cc 50   channel 2  \r\n" // 14: good
                             "envTime1 none\n"                          // 15: good
                             "oscAmp1 cc 0x10";                         // 16: no newline at the end
    const MidiMapReading reading = readMidiMapText(text, "/x/midi-map");
    ASSERT_EQ(reading.problems.size(), 11u);
    const int badLines[] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16};
    for (std::size_t i = 0; i < reading.problems.size(); ++i) {
        const std::string prefix = "/x/midi-map:" + std::to_string(badLines[i]) + ": ";
        EXPECT_EQ(reading.problems[i].rfind(prefix, 0), 0u) << reading.problems[i];
    }
    EXPECT_NE(reading.problems[0].find("oscAmp9"), std::string::npos);

    MidiControlMap expected = MidiControlMap::defaults();
    expected.bind(1, MidiBinding{40, std::nullopt});
    expected.bind(33, MidiBinding{50, 1});
    expected.forget(28);
    EXPECT_TRUE(reading.map == expected);
}

TEST(MidiMapFile, PathFollowsXdgConfigHomeThenHome) {
    const char* savedXdg = std::getenv("XDG_CONFIG_HOME");
    const std::string xdg = savedXdg ? savedXdg : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(MidiMapFile::defaultPath(), "/cfg/brenlow-synth/midi-map");
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);
    EXPECT_EQ(MidiMapFile::defaultPath(), "/home/u/.config/brenlow-synth/midi-map");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(MidiMapFile::defaultPath(), "/home/u/.config/brenlow-synth/midi-map");
    unsetenv("HOME");
    EXPECT_EQ(MidiMapFile::defaultPath(), "");
    if (savedXdg) setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
}

TEST_F(MidiMapFileTest, MissingFileGivesTheDefaultsAndSaveCreatesFolderAndFile) {
    MidiMapFile mapFile(file.string());
    EXPECT_TRUE(mapFile.load() == MidiControlMap::defaults());
    EXPECT_TRUE(mapFile.problems().empty());
    EXPECT_FALSE(fs::exists(file)) << "reading writes nothing";

    MidiControlMap map = MidiControlMap::defaults();
    map.bind(0, MidiBinding{21, 4});
    EXPECT_EQ(mapFile.save(map), std::nullopt);
    EXPECT_EQ(contents(file), midiMapText(map));
    EXPECT_EQ(mapFile.keptAside(), "");

    MidiMapFile again(file.string());
    EXPECT_TRUE(again.load() == map);
    EXPECT_TRUE(again.problems().empty());
    // Nothing but the map itself in the folder: no temporary file left over.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
}

TEST_F(MidiMapFileTest, SaveKeepsTheModeAndALinkStaysALink) {
    const fs::path real = folder / "elsewhere" / "my-map";
    writeFile(real, midiMapText(MidiControlMap::defaults()));
    chmod(real.c_str(), 0600);
    fs::create_directories(file.parent_path());
    fs::create_symlink(real, file);

    MidiMapFile mapFile(file.string());
    MidiControlMap map = mapFile.load();
    map.forget(2);
    EXPECT_EQ(mapFile.save(map), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(modeOf(real), 0600u);
    EXPECT_EQ(contents(real), midiMapText(map));
}

// A file with bad lines is linked aside as midi-map.bad before the first save replaces it (then
// .bad.2 if that name is taken); the next save, of a file now fully understood, keeps nothing.
TEST_F(MidiMapFileTest, FileWithBadLinesIsKeptAsideBeforeItIsReplaced) {
    const std::string original = "oscAmp1 cc 20\nnonsense here\n";
    writeFile(file, original);
    writeFile(file.string() + ".bad", "an older kept file\n");
    MidiMapFile mapFile(file.string());
    MidiControlMap map = mapFile.load();
    ASSERT_EQ(mapFile.problems().size(), 1u);
    EXPECT_EQ(mapFile.problems()[0].rfind(file.string() + ":2: ", 0), 0u) << mapFile.problems()[0];
    EXPECT_EQ(map.binding(0)->controller, 20);
    EXPECT_EQ(contents(file), original) << "reading changes nothing";

    map.forget(5);
    EXPECT_EQ(mapFile.save(map), std::nullopt);
    EXPECT_EQ(mapFile.keptAside(), file.string() + ".bad.2");
    EXPECT_EQ(contents(file.string() + ".bad.2"), original);
    EXPECT_EQ(contents(file.string() + ".bad"), "an older kept file\n");
    EXPECT_EQ(contents(file), midiMapText(map));

    map.forget(6);
    EXPECT_EQ(mapFile.save(map), std::nullopt);
    EXPECT_FALSE(fs::exists(file.string() + ".bad.3"));
}

TEST_F(MidiMapFileTest, UnreadableFileIsReportedAndKeptAsideBeforeItIsReplaced) {
    asUnprivilegedUser(folder, [&] {
        writeFile(file, "oscAmp1 cc 20\n");
        chmod(file.c_str(), 0200);
        MidiMapFile mapFile(file.string());
        EXPECT_TRUE(mapFile.load() == MidiControlMap::defaults());
        ASSERT_EQ(mapFile.problems().size(), 1u);
        EXPECT_EQ(mapFile.problems()[0], file.string() + ": cannot read: Permission denied");

        EXPECT_EQ(mapFile.save(MidiControlMap::defaults()), std::nullopt);
        EXPECT_EQ(mapFile.keptAside(), file.string() + ".bad");
        EXPECT_EQ(modeOf(file.string() + ".bad"), 0200u);
        chmod((file.string() + ".bad").c_str(), 0600);
        EXPECT_EQ(contents(file.string() + ".bad"), "oscAmp1 cc 20\n");
        EXPECT_EQ(modeOf(file), 0200u) << "the replacement keeps the mode";
    });
}

TEST_F(MidiMapFileTest, UnreadableFolderIsReportedAndNothingIsWritten) {
    asUnprivilegedUser(folder, [&] {
        writeFile(file, "oscAmp1 cc 20\n");
        chmod(file.parent_path().c_str(), 0);
        MidiMapFile mapFile(file.string());
        EXPECT_TRUE(mapFile.load() == MidiControlMap::defaults());
        ASSERT_EQ(mapFile.problems().size(), 1u);
        EXPECT_NE(mapFile.problems()[0].find("Permission denied"), std::string::npos);
        const std::optional<std::string> failure = mapFile.save(MidiControlMap::defaults());
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find("Permission denied"), std::string::npos) << *failure;
        chmod(file.parent_path().c_str(), 0700);
        EXPECT_EQ(contents(file), "oscAmp1 cc 20\n");
    });
}

TEST_F(MidiMapFileTest, UnwritableFolderLeavesTheFileAndSaysWhy) {
    asUnprivilegedUser(folder, [&] {
        writeFile(file, "oscAmp1 cc 20\n");
        chmod(file.parent_path().c_str(), 0500);
        MidiMapFile mapFile(file.string());
        MidiControlMap map = mapFile.load();
        EXPECT_TRUE(mapFile.problems().empty());
        map.forget(0);
        const std::optional<std::string> failure = mapFile.save(map);
        ASSERT_TRUE(failure.has_value());
        EXPECT_NE(failure->find("Permission denied"), std::string::npos) << *failure;
        EXPECT_EQ(failure->find("--output"), std::string::npos) << *failure;
        EXPECT_EQ(contents(file), "oscAmp1 cc 20\n");

        // A config folder that cannot be made at all.
        chmod(folder.c_str(), 0500);
        MidiMapFile nowhere((folder / "new" / "midi-map").string());
        EXPECT_TRUE(nowhere.save(map).has_value());
    });
}

// A FIFO where the map should be is neither read (that could wait for ever) nor replaced.
TEST_F(MidiMapFileTest, FifoIsNeitherReadNorReplaced) {
    fs::create_directories(file.parent_path());
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    MidiMapFile mapFile(file.string());
    EXPECT_TRUE(mapFile.load() == MidiControlMap::defaults());
    ASSERT_EQ(mapFile.problems().size(), 1u);
    EXPECT_NE(mapFile.problems()[0].find("not a regular file"), std::string::npos);
    EXPECT_TRUE(mapFile.save(MidiControlMap::defaults()).has_value());
    EXPECT_TRUE(fs::is_fifo(file));
}

// A map past its size limit is told apart from one of the wrong type by the refusal's kind:
// the fault guarded against is a too large file reported as "not a regular file".
TEST_F(MidiMapFileTest, TooLargeFileIsReportedAsTooLarge) {
    fs::create_directories(file.parent_path());
    { std::ofstream{file}; }
    fs::resize_file(file, (1u << 20) + 1);
    MidiMapFile mapFile(file.string());
    EXPECT_TRUE(mapFile.load() == MidiControlMap::defaults());
    ASSERT_EQ(mapFile.problems().size(), 1u);
    EXPECT_NE(mapFile.problems()[0].find("larger than a MIDI map can be"), std::string::npos)
        << mapFile.problems()[0];
}

// The fault guarded against: two windows each saved their whole map from memory, so the later
// save undid the earlier one's learn or forget. A change re-reads the file and changes only its
// own binding, and the window takes in what the other wrote.
TEST_F(MidiMapFileTest, TwoWindowsChangingTheirOwnBindingsKeepEachOthers) {
    MidiMapFile first(file.string());
    MidiMapFile second(file.string());
    MidiControlMap firstMap = first.load();
    MidiControlMap secondMap = second.load();

    EXPECT_EQ(first.change(0, std::nullopt, firstMap), std::nullopt);
    EXPECT_EQ(second.change(1, MidiBinding{40, 1}, secondMap), std::nullopt);
    EXPECT_EQ(first.change(2, MidiBinding{41, std::nullopt}, firstMap), std::nullopt);

    MidiControlMap expected = MidiControlMap::defaults();
    expected.forget(0);
    expected.bind(1, MidiBinding{40, 1});
    expected.bind(2, MidiBinding{41, std::nullopt});
    EXPECT_EQ(contents(file), midiMapText(expected));
    EXPECT_TRUE(firstMap == expected) << "the first window took in the second's learn";
    EXPECT_FALSE(secondMap.binding(2) == expected.binding(2))
        << "the second window takes the first's last change at its own next change";
    EXPECT_EQ(second.change(3, std::nullopt, secondMap), std::nullopt);
    expected.forget(3);
    EXPECT_TRUE(secondMap == expected);
    EXPECT_EQ(contents(file), midiMapText(expected));
}

// A learnt control taken from another setting by the change is taken from it in the file too,
// and a file that cannot be read leaves the window's own map standing, changed.
TEST_F(MidiMapFileTest, ChangeBindsOverTheFileAndFallsBackToMemory) {
    writeFile(file, "oscAmp3 cc 70\n");
    MidiMapFile mapFile(file.string());
    MidiControlMap map = MidiControlMap::defaults();
    EXPECT_EQ(mapFile.change(5, MidiBinding{70, std::nullopt}, map), std::nullopt);
    EXPECT_EQ(map.binding(2), std::nullopt) << "CC 70 was oscAmp3's in the file";
    EXPECT_EQ(map.binding(5), (MidiBinding{70, std::nullopt}));
    EXPECT_EQ(contents(file), midiMapText(map));

    fs::remove(file);
    fs::create_directory(file);
    MidiControlMap own = MidiControlMap::defaults();
    own.forget(7);
    EXPECT_TRUE(mapFile.change(8, std::nullopt, own).has_value()) << "a folder is not replaced";
    EXPECT_EQ(own.binding(7), std::nullopt);
    EXPECT_EQ(own.binding(8), std::nullopt);
    EXPECT_TRUE(fs::is_directory(file));
}
