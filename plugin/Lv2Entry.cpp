// The plugin's LV2 entry point: the descriptor a host finds with lv2_descriptor(), handing each
// call to a SynthPlugin.
#include "plugin/PluginPorts.h"
#include "plugin/SynthPlugin.h"

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <cstring>

namespace {
SynthPlugin* instanceOf(LV2_Handle handle) {
    return static_cast<SynthPlugin*>(handle);
}

// The host's URID map among its features, or null.
const LV2_URID_Map* uridMapOf(const LV2_Feature* const* features) {
    if (features == nullptr) return nullptr;
    for (; *features != nullptr; ++features) {
        if (std::strcmp((*features)->URI, LV2_URID__map) == 0) {
            return static_cast<const LV2_URID_Map*>((*features)->data);
        }
    }
    return nullptr;
}

// The URID map is the one feature required (the MIDI input's event types); any other one is
// ignored.
LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*,
                       const LV2_Feature* const* features) {
    try {
        return SynthPlugin::create(rate, uridMapOf(features)).release();
    } catch (...) {
        // Out of memory: the host learns it by the null handle.
        return nullptr;
    }
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
    if (handle != nullptr) instanceOf(handle)->connect(port, data);
}

void activate(LV2_Handle handle) {
    if (handle == nullptr) return;
    try {
        instanceOf(handle)->activate();
    } catch (...) {
        // Without its objects the instance stays silent: run() renders nothing.
    }
}

void run(LV2_Handle handle, uint32_t frameCount) SYNTH_NONBLOCKING {
    if (handle != nullptr) instanceOf(handle)->run(frameCount);
}

void cleanup(LV2_Handle handle) {
    delete instanceOf(handle);
}

const void* extensionData(const char*) {
    return nullptr;
}

// pluginUri is a literal, so its text ends in a NUL.
const LV2_Descriptor descriptor = {pluginUri.data(), instantiate, connectPort,  activate, run,
                                   nullptr,          cleanup,     extensionData};
} // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}
