// What a careless host may hand the plugin: a rate of 0 or below, no features or unknown ones,
// unconnected ports, empty blocks, a run before activate, controls that are not numbers or lie
// far outside their range. The plugin refuses to instantiate, does nothing or writes silence;
// it never crashes, never writes where it was not asked to and never sends a host a NaN.
#include "plugin/PluginPorts.h"
#include "tests/plugin/LilvHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace {
constexpr float sentinel = -12345.0f;
constexpr std::uint32_t block = 256;

// An instance made by calling the descriptor directly, as a host written without lilv does.
struct DirectInstance {
    const LV2_Descriptor* descriptor;
    LV2_Handle handle;
    std::array<float, parameterCount> controls{};
    float mode = droneModeValue;
    std::vector<float> left = std::vector<float>(block, sentinel);
    std::vector<float> right = std::vector<float>(block, sentinel);

    DirectInstance(const LV2_Descriptor* d, const char* bundle, double rate,
                   const LV2_Feature* const* features)
        : descriptor(d), handle(d->instantiate(d, rate, bundle, features)) {}
    ~DirectInstance() {
        if (handle != nullptr) descriptor->cleanup(handle);
    }
    void connectAll() {
        for (std::uint32_t i = 0; i < parameterCount; ++i)
            descriptor->connect_port(handle, i, &controls[i]);
        descriptor->connect_port(handle, leftOutputPort, left.data());
        descriptor->connect_port(handle, rightOutputPort, right.data());
        descriptor->connect_port(handle, playModePort, &mode);
    }
    bool untouched() const {
        for (std::uint32_t i = 0; i < block; ++i)
            if (left[i] != sentinel || right[i] != sentinel) return false;
        return true;
    }
    bool silent() const {
        for (std::uint32_t i = 0; i < block; ++i)
            if (left[i] != 0.0f || right[i] != 0.0f) return false;
        return true;
    }
};

// One instance through lilv keeps the shared object loaded and yields its descriptor.
class PluginBadInput : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(host.plugin(), nullptr);
        keeper = std::make_unique<HostedInstance>(host, 44100);
        ASSERT_NE(keeper->instance(), nullptr);
        descriptor = lilv_instance_get_descriptor(keeper->instance());
        ASSERT_NE(descriptor, nullptr);
    }
    // A sounding voice, so that a run that renders is told from one that does not.
    static void sound(DirectInstance& instance) {
        instance.controls[*parameterIndex("oscAmp1")] = 1.0f;
        instance.controls[*parameterIndex("oscFreq1")] = 440.0f;
    }

    LilvHost host;
    std::unique_ptr<HostedInstance> keeper;
    const LV2_Descriptor* descriptor = nullptr;
};
} // namespace

// The shared object holds one plugin: index 0 is ours, every other index is null.
TEST_F(PluginBadInput, DescriptorIndexPastTheOnePluginIsNull) {
    const LilvNode* binary = lilv_plugin_get_library_uri(host.plugin());
    char* path = lilv_node_get_path(binary, nullptr);
    ASSERT_NE(path, nullptr);
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    lilv_free(path);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry(0), nullptr);
    EXPECT_STREQ(entry(0)->URI, std::string(pluginUri).c_str());
    for (std::uint32_t index : {1u, 2u, 0xffffffffu})
        EXPECT_EQ(entry(index), nullptr) << index;
    dlclose(library);
}

// Guards against a division by the rate, or oscillators built at a rate that makes no sense.
TEST_F(PluginBadInput, RateOfZeroOrBelowOrNotFiniteIsRefused) {
    for (double rate :
         {0.0, -0.0, -44100.0, -1e-300, std::nan(""), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e300}) {
        SCOPED_TRACE(rate);
        EXPECT_EQ(lilv_plugin_instantiate(host.plugin(), rate, host.features()), nullptr);
        DirectInstance direct(descriptor, host.bundlePath(), rate, nullptr);
        EXPECT_EQ(direct.handle, nullptr);
    }
}

// The URID map is the one feature required (the MIDI input's event types); every host that
// runs instruments offers it.
TEST_F(PluginBadInput, RequiresTheUridMapAlone) {
    LilvNodes* required = lilv_plugin_get_required_features(host.plugin());
    ASSERT_EQ(lilv_nodes_size(required), 1u);
    EXPECT_STREQ(lilv_node_as_uri(lilv_nodes_get(required, lilv_nodes_begin(required))),
                 LV2_URID__map);
    lilv_nodes_free(required);
}

// Without a URID map (no feature list, an empty one, unknown features, a map of null data) the
// plugin refuses to instantiate; with the map among features it does not know, it renders.
TEST_F(PluginBadInput, NoUridMapIsRefusedAndUnknownFeaturesAreIgnored) {
    LV2_Feature unknown{"http://brenlow.example/no-such-feature", nullptr};
    LV2_Feature nullMap{LV2_URID__map, nullptr};
    const LV2_Feature* odd[] = {&unknown, &nullMap, nullptr};
    const LV2_Feature* empty[] = {nullptr};
    for (const LV2_Feature* const* features : {static_cast<const LV2_Feature* const*>(nullptr),
                                               static_cast<const LV2_Feature* const*>(empty),
                                               static_cast<const LV2_Feature* const*>(odd)}) {
        DirectInstance direct(descriptor, host.bundlePath(), 44100, features);
        EXPECT_EQ(direct.handle, nullptr);
    }
    const LV2_Feature* withMap[] = {&unknown, host.features()[0], nullptr};
    DirectInstance direct(descriptor, host.bundlePath(), 44100, withMap);
    ASSERT_NE(direct.handle, nullptr);
    sound(direct);
    direct.connectAll();
    descriptor->activate(direct.handle);
    descriptor->run(direct.handle, block);
    EXPECT_FALSE(direct.untouched());
    EXPECT_FALSE(direct.silent());
}

// A port the host left unconnected (or connected to null) makes run() do nothing: no write
// through the null pointer, no write to the other outputs.
TEST_F(PluginBadInput, NullPortMakesRunDoNothing) {
    for (std::uint32_t port :
         {0u, 4u, leftOutputPort - 1, leftOutputPort, rightOutputPort, playModePort}) {
        SCOPED_TRACE(port);
        DirectInstance direct(descriptor, host.bundlePath(), 44100, host.features());
        ASSERT_NE(direct.handle, nullptr);
        sound(direct);
        direct.connectAll();
        descriptor->connect_port(direct.handle, port, nullptr);
        descriptor->activate(direct.handle);
        descriptor->run(direct.handle, block);
        EXPECT_TRUE(direct.untouched());
        // Connected again, it renders.
        direct.connectAll();
        descriptor->run(direct.handle, block);
        EXPECT_FALSE(direct.untouched());
    }
}

// A block of 0 frames writes nothing and advances nothing: the next block starts where the
// voice starts.
TEST_F(PluginBadInput, BlockOfZeroFramesDoesNothing) {
    DirectInstance direct(descriptor, host.bundlePath(), 44100, host.features());
    DirectInstance reference(descriptor, host.bundlePath(), 44100, host.features());
    ASSERT_NE(direct.handle, nullptr);
    ASSERT_NE(reference.handle, nullptr);
    for (DirectInstance* instance : {&direct, &reference}) {
        sound(*instance);
        instance->connectAll();
        descriptor->activate(instance->handle);
    }
    descriptor->run(direct.handle, 0);
    EXPECT_TRUE(direct.untouched());
    descriptor->run(direct.handle, block);
    descriptor->run(reference.handle, block);
    EXPECT_EQ(std::memcmp(direct.left.data(), reference.left.data(), block * sizeof(float)), 0);
    EXPECT_FALSE(direct.untouched());
}

// run() before activate() has no voice to render: it writes silence, so that the host's
// buffers do not sound what they held.
TEST_F(PluginBadInput, RunBeforeActivateWritesSilence) {
    DirectInstance direct(descriptor, host.bundlePath(), 44100, host.features());
    ASSERT_NE(direct.handle, nullptr);
    sound(direct);
    direct.connectAll();
    descriptor->run(direct.handle, block);
    EXPECT_TRUE(direct.silent());
}

// A control that is NaN or infinite keeps its last finite value: the blocks sound as if it had
// never come, bit for bit, and no sample is ever anything but a finite number. Every control
// in turn, at the rich setting.
TEST_F(PluginBadInput, ControlThatIsNotFiniteKeepsItsLastFiniteValue) {
    const std::array<float, parameterCount> rich = richControlValues();
    for (std::size_t index = 0; index < parameterCount; ++index) {
        for (const float bad : {std::nanf(""), std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity()}) {
            SCOPED_TRACE(testing::Message() << parameterTable[index].name << " = " << bad);
            DirectInstance direct(descriptor, host.bundlePath(), 44100, host.features());
            DirectInstance reference(descriptor, host.bundlePath(), 44100, host.features());
            for (DirectInstance* instance : {&direct, &reference}) {
                instance->controls = rich;
                instance->connectAll();
                descriptor->activate(instance->handle);
            }
            for (int turn = 0; turn < 3; ++turn) {
                // The middle block sees the bad value; the last one the good value again.
                direct.controls[index] = turn == 1 ? bad : rich[index];
                descriptor->run(direct.handle, block);
                descriptor->run(reference.handle, block);
                ASSERT_EQ(std::memcmp(direct.left.data(), reference.left.data(),
                                      block * sizeof(float)),
                          0)
                    << "block " << turn;
            }
        }
    }
}

// A finite value outside a setting's range is held to the range synth-render accepts (the
// parameter table's): 1e30 sounds as the maximum, -1e30 as the minimum, never a runaway sound.
TEST_F(PluginBadInput, ValueOutsideItsRangeIsHeldToIt) {
    const std::array<float, parameterCount> rich = richControlValues();
    for (std::size_t index = 0; index < parameterCount; ++index) {
        const ParameterInfo& info = parameterTable[index];
        for (const auto& [huge, held] : {std::pair{1e30f, info.maximum},
                                         std::pair{-1e30f, info.minimum}}) {
            SCOPED_TRACE(testing::Message() << info.name << " = " << huge);
            DirectInstance direct(descriptor, host.bundlePath(), 44100, host.features());
            DirectInstance reference(descriptor, host.bundlePath(), 44100, host.features());
            direct.controls = rich;
            reference.controls = rich;
            direct.controls[index] = huge;
            reference.controls[index] = held;
            for (DirectInstance* instance : {&direct, &reference}) {
                instance->connectAll();
                descriptor->activate(instance->handle);
                descriptor->run(instance->handle, block);
            }
            EXPECT_EQ(std::memcmp(direct.left.data(), reference.left.data(), block * sizeof(float)),
                      0);
        }
    }
}

// Ports past the last are ignored: connecting one writes nowhere and changes no port.
TEST_F(PluginBadInput, PortsPastTheLastAreIgnored) {
    DirectInstance direct(descriptor, host.bundlePath(), 44100, host.features());
    DirectInstance reference(descriptor, host.bundlePath(), 44100, host.features());
    float stray = sentinel;
    for (DirectInstance* instance : {&direct, &reference}) {
        sound(*instance);
        instance->connectAll();
    }
    for (std::uint32_t port : {pluginPortCount, pluginPortCount + 1, 1000u, 0xffffffffu})
        descriptor->connect_port(direct.handle, port, &stray);
    for (DirectInstance* instance : {&direct, &reference}) {
        descriptor->activate(instance->handle);
        descriptor->run(instance->handle, block);
    }
    EXPECT_EQ(stray, sentinel);
    EXPECT_EQ(std::memcmp(direct.left.data(), reference.left.data(), block * sizeof(float)), 0);
}
