#pragma once

#include "engine/ParameterTable.h"
#include "notes/NotePlayer.h"

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A small LV2 host on liblilv, as hosts such as Ardour find and run a plugin: it loads every
// bundle on LV2_PATH (the build tree's staged bundle, or an installed one), finds ours by its
// URI and runs instances of it through lilv, with a URID map for presets and state.
class LilvHost {
  public:
    LilvHost();
    ~LilvHost();
    LilvHost(const LilvHost&) = delete;
    LilvHost& operator=(const LilvHost&) = delete;

    // Our plugin, or null when no bundle on LV2_PATH holds it.
    const LilvPlugin* plugin() const { return ours; }
    LilvWorld* world() const { return lilvWorld; }
    LV2_URID_Map* map() { return &uridMap; }
    LV2_URID_Unmap* unmap() { return &uridUnmap; }
    // The features a plain host offers: URID map and unmap.
    const LV2_Feature* const* features() const { return featureList.data(); }
    const char* bundlePath() const;
    // The URIs of the plugin's presets.
    std::vector<std::string> presetUris() const;

    LV2_URID urid(const char* uri);

    // The bundle the tests run: $SYNTH_TEST_LV2_BUNDLE (an installed one), else the one staged
    // in the build tree.
    static std::string bundleUnderTest();
    // What the host sets LV2_PATH to: the bundle's folder, then the system's LV2 folder.
    static std::string lv2Path();

  private:
    static LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri);
    static const char* unmapUrid(LV2_URID_Unmap_Handle handle, LV2_URID urid);

    LilvWorld* lilvWorld = nullptr;
    const LilvPlugin* ours = nullptr;
    char* ourBundlePath = nullptr;
    std::vector<std::string> uris;
    LV2_URID_Map uridMap{this, mapUri};
    LV2_URID_Unmap uridUnmap{this, unmapUrid};
    LV2_Feature mapFeature{LV2_URID__map, &uridMap};
    LV2_Feature unmapFeature{LV2_URID__unmap, &uridUnmap};
    std::array<const LV2_Feature*, 3> featureList{&mapFeature, &unmapFeature, nullptr};
};

// One running instance with its control values, its MIDI input and output buffers, as a host
// keeps them.
class HostedInstance {
  public:
    // Instantiates at rate with the host's features, the mode input at mode (else at its
    // default), and activates; instance() is null when the plugin refused.
    HostedInstance(LilvHost& host, double rate, std::optional<PlayMode> mode = std::nullopt,
                   std::uint32_t maxBlock = 8192);
    ~HostedInstance();
    HostedInstance(const HostedInstance&) = delete;
    HostedInstance& operator=(const HostedInstance&) = delete;

    LilvInstance* instance() const { return lilvInstance; }
    // The value of every control input, by table index; starts at the ports' defaults.
    std::array<float, parameterCount>& controls() { return controlValues; }
    // Sets the control input with this symbol (a setting's or the mode's); false for an
    // unknown one.
    bool set(const std::string& symbol, float value);
    float mode() const { return modeValue; }

    // Runs one block of frames, with the MIDI events given (frames within the block), and
    // appends both outputs, interleaved, to out.
    void run(std::uint32_t frames, std::vector<float>& out,
             const std::vector<TimedMidiMessage>& events = {});

    // Restores a preset or state through lilv_state_restore; false when a port value came in a
    // type other than a 32-bit float or for a port that is not ours.
    bool restore(const LilvState* state);
    // The state as a host saves it into a session.
    LilvState* save();

  private:
    static void setPortValue(const char* symbol, void* self, const void* value, std::uint32_t size,
                             std::uint32_t type);
    static const void* portValue(const char* symbol, void* self, std::uint32_t* size,
                                 std::uint32_t* type);

    LilvHost& host;
    LilvInstance* lilvInstance = nullptr;
    std::array<float, parameterCount> controlValues{};
    float modeValue = 0.0f;
    // The MIDI input's atom sequence, in 64-bit words as atoms are aligned.
    std::vector<std::uint64_t> midiBuffer = std::vector<std::uint64_t>(8192);
    std::vector<float> left;
    std::vector<float> right;
    bool restoreFaultless = true;
};

// The raw float32 frames synth-render writes for these arguments (-o - is added), or an empty
// vector when it failed.
std::vector<float> synthRender(const std::vector<std::string>& args);

// The benchmark's rich setting as the control inputs' values.
std::array<float, parameterCount> richControlValues();

// NAME=VALUE arguments that set every control value of the array as synth-render takes them.
std::vector<std::string> settingArguments(const std::array<float, parameterCount>& values);

// The shortest decimal that reads back as value.
std::string shortestDecimal(float value);
