// plugin-realtime-host: a small host without lilv that loads the plugin's shared object, takes
// its descriptor and runs it as a host's audio thread does, for scripts/test-realtime: built
// with RealtimeSanitizer, an allocation, lock or blocking call inside run() aborts it.
//
//   plugin-realtime-host PATH_TO_SHARED_OBJECT
#include "BenchSettings.h"
#include "ParameterTable.h"
#include "PluginPorts.h"

#include <lv2/core/lv2.h>

#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <vector>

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

    // Block lengths a host uses, from one frame to the longest, with a control
    // moving between blocks; then the cases where run() must do nothing.
    std::uint64_t frames = 0;
    for (int round = 0; round < 50; ++round) {
        for (std::uint32_t block : {1u, 100u, 256u, 257u, 1000u, 4096u, longest}) {
            controls[*parameterIndex("oscFreq1")] = static_cast<float>(100 + round * 10);
            descriptor->run(plugin, block);
            frames += block;
        }
    }
    descriptor->run(plugin, 0);
    descriptor->connect_port(plugin, leftOutputPort, nullptr);
    descriptor->run(plugin, 256);

    if (descriptor->deactivate != nullptr) descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);
    dlclose(library);
    std::printf("plugin-realtime-host: %llu frames through run(), no report\n",
                static_cast<unsigned long long>(frames));
    return 0;
}
