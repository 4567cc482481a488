// What a careless host may hand the plugin: a rate of 0 or below, no features or unknown ones,
// unconnected ports, empty blocks, a run before activate. The plugin refuses to instantiate or
// does nothing; it never crashes and never writes where it was not asked to.
#include "LilvHost.h"
#include "PluginPorts.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {
constexpr float sentinel = -12345.0f;
constexpr std::uint32_t block = 256;

// An instance made by calling the descriptor directly, as a host written without lilv does.
struct DirectInstance {
    const LV2_Descriptor* descriptor;
    LV2_Handle handle;
    std::array<float, parameterCount> controls{};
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
    }
    bool untouched() const {
        for (std::uint32_t i = 0; i < block; ++i)
            if (left[i] != sentinel || right[i] != sentinel) return false;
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

TEST_F(PluginBadInput, RequiresNoFeatureASoItRunsInEveryHost) {
    LilvNodes* required = lilv_plugin_get_required_features(host.plugin());
    EXPECT_EQ(lilv_nodes_size(required), 0u);
    lilv_nodes_free(required);
}

// No feature list at all, an empty one, and features it does not know (one with null data)
// all give an instance that renders the voice.
TEST_F(PluginBadInput, MissingOrUnknownFeaturesStillInstantiate) {
    LV2_Feature unknown{"http://brenlow.example/no-such-feature", nullptr};
    LV2_Feature urid{LV2_URID__map, nullptr};
    const LV2_Feature* odd[] = {&unknown, &urid, nullptr};
    const LV2_Feature* empty[] = {nullptr};
    for (const LV2_Feature* const* features : {static_cast<const LV2_Feature* const*>(nullptr),
                                               static_cast<const LV2_Feature* const*>(empty),
                                               static_cast<const LV2_Feature* const*>(odd)}) {
        DirectInstance direct(descriptor, host.bundlePath(), 44100, features);
        ASSERT_NE(direct.handle, nullptr);
        sound(direct);
        direct.connectAll();
        descriptor->activate(direct.handle);
        descriptor->run(direct.handle, block);
        EXPECT_FALSE(direct.untouched());
        if (descriptor->deactivate != nullptr) descriptor->deactivate(direct.handle);
    }
}

// A port the host left unconnected (or connected to null) makes run() do nothing: no write
// through the null pointer, no write to the other outputs.
TEST_F(PluginBadInput, NullPortMakesRunDoNothing) {
    for (std::uint32_t port : {0u, 4u, leftOutputPort - 1, leftOutputPort, rightOutputPort}) {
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

// run() before activate() has no voice to render: it does nothing.
TEST_F(PluginBadInput, RunBeforeActivateDoesNothing) {
    DirectInstance direct(descriptor, host.bundlePath(), 44100, host.features());
    ASSERT_NE(direct.handle, nullptr);
    sound(direct);
    direct.connectAll();
    descriptor->run(direct.handle, block);
    EXPECT_TRUE(direct.untouched());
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
