// Presets and sessions through lilv's state API: an example sound loaded as a preset sounds
// exactly as synth-render --settings of its file, and a state a host saves and restores sounds
// the same, bit for bit.
#include "bench/BenchSettings.h"
#include "plugin/PluginPorts.h"
#include "tests/plugin/LilvHost.h"
#include "tools/lv2/PluginMetadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr std::uint32_t renderFrames = 3 * 44100;

std::vector<float> render(HostedInstance& instance, std::uint32_t frames) {
    std::vector<float> out;
    for (std::uint32_t done = 0; done < frames; done += 256)
        instance.run(std::min(256u, frames - done), out);
    return out;
}

bool bitEqual(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

std::vector<std::filesystem::path> exampleSounds() {
    std::vector<std::filesystem::path> found;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(SYNTH_SOURCE_DIR) / "examples"))
        if (entry.path().extension() == ".synth") found.push_back(entry.path());
    return found;
}
} // namespace

// Guards against an example left out of the bundle or a preset the build did not regenerate.
TEST(PluginPresets, EveryExampleSoundIsAPreset) {
    LilvHost host;
    ASSERT_NE(host.plugin(), nullptr);
    const std::vector<std::string> presets = host.presetUris();
    const auto examples = exampleSounds();
    ASSERT_GE(examples.size(), 3u);
    EXPECT_EQ(presets.size(), examples.size());
    for (const auto& example : examples) {
        const std::string uri = presetUri(example.stem().string());
        EXPECT_NE(std::find(presets.begin(), presets.end(), uri), presets.end()) << uri;
    }
}

// Loading a preset the way hosts do (lilv_state_new_from_world, lilv_state_restore) sets every
// control input and sounds as synth-render plays the file.
TEST(PluginPresets, EachSoundsAsSynthRenderPlaysItsFile) {
    LilvHost host;
    ASSERT_NE(host.plugin(), nullptr);
    for (const auto& example : exampleSounds()) {
        SCOPED_TRACE(example);
        LilvNode* preset = lilv_new_uri(host.world(), presetUri(example.stem().string()).c_str());
        ASSERT_GE(lilv_world_load_resource(host.world(), preset), 0);
        LilvState* state = lilv_state_new_from_world(host.world(), host.map(), preset);
        lilv_node_free(preset);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(lilv_state_get_num_properties(state), 0u);
        // A preset is a sound: it leaves the mode as it was.
        HostedInstance instance(host, 44100, PlayMode::drone);
        ASSERT_NE(instance.instance(), nullptr);
        // Loaded over other values, so that a control the preset left out would show.
        SynthParams params;
        applyBenchSetting(params, BenchSetting::rich);
        for (std::size_t i = 0; i < parameterCount; ++i)
            instance.controls()[i] = parameterField(params, i).load();
        EXPECT_TRUE(instance.restore(state));
        lilv_state_free(state);
        const auto plugin = render(instance, renderFrames);
        const auto rendered =
            synthRender({"-n", std::to_string(renderFrames), "--settings", example.string()});
        ASSERT_FALSE(rendered.empty());
        EXPECT_TRUE(bitEqual(plugin, rendered));
    }
}

// A session: the host saves the state (the control inputs and the mode, nothing hidden) to
// text, reopens it into a new instance, and hears the same samples as the instance it saved.
TEST(PluginSession, StateSavedAndRestoredSoundsTheSame) {
    LilvHost host;
    ASSERT_NE(host.plugin(), nullptr);
    HostedInstance saved(host, 44100, PlayMode::drone);
    ASSERT_NE(saved.instance(), nullptr);
    SynthParams params;
    applyBenchSetting(params, BenchSetting::rich);
    for (std::size_t i = 0; i < parameterCount; ++i)
        saved.controls()[i] = parameterField(params, i).load();
    LilvState* state = saved.save();
    ASSERT_NE(state, nullptr);
    char* text = lilv_state_to_string(host.world(), host.map(), host.unmap(), state,
                                      "http://brenlow.example/test/session", nullptr);
    lilv_state_free(state);
    ASSERT_NE(text, nullptr);
    LilvState* reopened = lilv_state_new_from_string(host.world(), host.map(), text);
    lilv_free(text);
    ASSERT_NE(reopened, nullptr);

    HostedInstance restored(host, 44100);
    ASSERT_NE(restored.instance(), nullptr);
    EXPECT_TRUE(restored.restore(reopened));
    lilv_state_free(reopened);
    EXPECT_EQ(std::memcmp(restored.controls().data(), saved.controls().data(),
                          sizeof(float) * parameterCount),
              0);
    // The mode too: restored starts at the default, notes.
    EXPECT_EQ(restored.mode(), droneModeValue);
    const auto before = render(saved, renderFrames);
    const auto after = render(restored, renderFrames);
    EXPECT_TRUE(bitEqual(before, after));
    std::vector<std::string> args = settingArguments(saved.controls());
    args.insert(args.begin(), {"-n", std::to_string(renderFrames)});
    EXPECT_TRUE(bitEqual(after, synthRender(args)));
}
