// plugin-realtime-host: a small host without lilv that loads the plugin's shared object, takes
// its descriptor and runs it as a host's audio thread does, for scripts/test-realtime: built
// with RealtimeSanitizer, an allocation, lock or blocking call inside run() aborts it. Every
// block must hold, bit for bit in both outputs, what renderVoicePlanar renders from the same
// controls on a voice of the host's own: a run() that renders nothing, or less, fails too.
//
//   plugin-realtime-host PATH_TO_SHARED_OBJECT
#include "BenchSettings.h"
#include "ParameterTable.h"
#include "PluginPorts.h"
#include "RenderVoice.h"
#include "SignalObjects.h"

#include <lv2/core/lv2.h>

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// NaN, never rendered, so that a block the plugin leaves untouched differs from any render.
void poison(std::vector<float>& samples) {
    std::fill(samples.begin(), samples.end(), std::numeric_limits<float>::quiet_NaN());
}

// The first `frames` samples of a and b are the same bits.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b, std::uint32_t frames) {
    return std::memcmp(a.data(), b.data(), frames * sizeof(float)) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: plugin-realtime-host PATH_TO_SHARED_OBJECT\n", stderr);
        return 2;
    }
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "plugin-realtime-host: %s\n", dlerror());
        return 1;
    }
    const auto entry = reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
    const LV2_Descriptor* descriptor = entry != nullptr ? entry(0) : nullptr;
    if (descriptor == nullptr) {
        std::fputs("plugin-realtime-host: no plugin in the shared object\n", stderr);
        return 1;
    }
    constexpr std::uint32_t longest = 5000;
    std::array<float, parameterCount> controls{};
    std::vector<float> left(longest);
    std::vector<float> right(longest);
    std::vector<float> expectedLeft(longest);
    std::vector<float> expectedRight(longest);
    // The rich setting, so that every path of the voice runs.
    SynthParams rich;
    applyBenchSetting(rich, BenchSetting::rich);
    for (std::size_t i = 0; i < parameterCount; ++i)
        controls[i] = parameterField(rich, i).load();

    LV2_Handle plugin = descriptor->instantiate(descriptor, 48000.0, "", nullptr);
    if (plugin == nullptr) {
        std::fputs("plugin-realtime-host: the plugin refused to instantiate\n", stderr);
        return 1;
    }
    for (std::uint32_t i = 0; i < parameterCount; ++i)
        descriptor->connect_port(plugin, i, &controls[i]);
    descriptor->connect_port(plugin, leftOutputPort, left.data());
    descriptor->connect_port(plugin, rightOutputPort, right.data());
    descriptor->activate(plugin);
    // The voice the plugin must render, built as its activate() builds its own.
    constexpr double rate = 48000.0;
    SynthParams reference;
    applyStartupValues(reference);
    SignalObjects referenceObjects;
    referenceObjects.create(reference, static_cast<float>(rate));

    // Block lengths a host uses, from one frame to the longest, with a control
    // moving between blocks; then the cases where run() must do nothing.
    std::uint64_t frames = 0;
    for (int round = 0; round < 50; ++round) {
        for (std::uint32_t block : {1u, 100u, 256u, 257u, 1000u, 4096u, longest}) {
            controls[*parameterIndex("oscFreq1")] = static_cast<float>(100 + round * 10);
            poison(left);
            poison(right);
            descriptor->run(plugin, block);
            for (std::size_t i = 0; i < parameterCount; ++i)
                parameterField(reference, i).store(controls[i]);
            renderVoicePlanar(reference, expectedLeft.data(), expectedRight.data(), block);
            if (!sameBits(left, expectedLeft, block) || !sameBits(right, expectedRight, block)) {
                std::fprintf(stderr,
                             "plugin-realtime-host: block %d of %u frames (after %llu frames) "
                             "differs from renderVoicePlanar's\n",
                             round, block, static_cast<unsigned long long>(frames));
                return 1;
            }
            frames += block;
        }
    }
    // Where run() must do nothing: the outputs keep what they held.
    poison(left);
    poison(right);
    descriptor->run(plugin, 0);
    descriptor->connect_port(plugin, leftOutputPort, nullptr);
    descriptor->run(plugin, 256);
    if (!std::isnan(left[0]) || !std::isnan(right[0])) {
        std::fputs("plugin-realtime-host: run() wrote with 0 frames or an output unconnected\n",
                   stderr);
        return 1;
    }

    if (descriptor->deactivate != nullptr) descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);
    dlclose(library);
    std::printf("plugin-realtime-host: %llu frames through run(), each as renderVoicePlanar "
                "renders it, no report\n",
                static_cast<unsigned long long>(frames));
    return 0;
}
