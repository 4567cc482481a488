// Cost of the voice renderer per frame, in callbacks of 256 frames, next to the same voice built
// from the Synthesis ToolKit and, where it was built, next to the LV2 plugin run through its
// descriptor in blocks of 256 frames. Runs as a Google Benchmark binary; with
// --render=ours|stk|plugin it instead renders one setting (rich unless --setting=startup) once,
// for counting instructions under callgrind or timing the whole process; --render=notes
// --notes=N renders the setting as N notes held from the first frame (0 to 16); --print-settings
// prints the setting as synth-render's NAME=VALUE arguments.

#include "bench/BenchSettings.h"
#include "bench/StkVoice.h"
#include "dsp/AudioFormat.h"
#include "engine/ParameterTable.h"
#include "engine/RenderVoice.h"
#include "engine/SignalObjects.h"
#include "notes/NotePlayer.h"

#include <benchmark/benchmark.h>
#include <stk/Stk.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#ifdef SYNTH_LV2_PLUGIN
#include "engine/ParameterTable.h"
#include "plugin/PluginPorts.h"

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#endif

namespace {
constexpr unsigned long framesPerCallback = AudioFormat::framesPerCallback;
constexpr stk::StkFloat sampleRate = AudioFormat::sampleRate;

// Counter holding the time per frame (an inverted rate: seconds per frame, shown in ns).
constexpr const char* timePerFrame = "time/frame";

using CallbackBuffer = std::array<float, AudioFormat::channelCount * framesPerCallback>;

// Our voice: the nine signal objects and renderVoice, called as the stream's callback calls it.
struct OurRenderer {
    explicit OurRenderer(BenchSetting setting) {
        applyBenchSetting(params, setting);
        objects.create(params);
    }
    void render(CallbackBuffer& buffer) { renderVoice(params, buffer.data(), framesPerCallback); }
    SynthParams params;
    SignalObjects objects;
};

// The voice played by notes: count notes held from the first frame, from A4 down by semitones.
struct NotesRenderer {
    NotesRenderer(BenchSetting setting, unsigned count) {
        applyBenchSetting(params, setting);
        for (unsigned i = 0; i < count; ++i) {
            const std::uint8_t noteOn[] = {0x90, static_cast<std::uint8_t>(69 - i), 127};
            player.handle(noteOn, sizeof noteOn);
        }
    }
    void render(CallbackBuffer& buffer) {
        player.render(params, buffer.data(), framesPerCallback);
    }
    SynthParams params;
    NotePlayer player{static_cast<float>(sampleRate)};
};

#ifdef SYNTH_LV2_PLUGIN
// The URID map the plugin requires: the URIs in the order first asked for.
LV2_URID mapUri(LV2_URID_Map_Handle handle, const char* uri) {
    auto& uris = *static_cast<std::vector<std::string>*>(handle);
    for (std::size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

// The LV2 plugin as a host runs it: its shared object loaded, the descriptor's run() called
// with the setting in its control inputs, as the drone, both outputs written.
struct PluginRenderer {
    explicit PluginRenderer(BenchSetting setting) {
        SynthParams params;
        applyBenchSetting(params, setting);
        for (std::size_t i = 0; i < parameterCount; ++i)
            controls[i] = parameterField(params, i).load();
        library = dlopen(SYNTH_LV2_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        const auto entry =
            library == nullptr
                ? nullptr
                : reinterpret_cast<LV2_Descriptor_Function>(dlsym(library, "lv2_descriptor"));
        descriptor = entry == nullptr ? nullptr : entry(0);
        handle = descriptor == nullptr
                     ? nullptr
                     : descriptor->instantiate(descriptor, sampleRate, "", features.data());
        if (handle == nullptr) {
            std::fprintf(stderr, "cannot run the plugin %s\n", SYNTH_LV2_PLUGIN);
            std::abort();
        }
        for (std::uint32_t i = 0; i < parameterCount; ++i)
            descriptor->connect_port(handle, i, &controls[i]);
        descriptor->connect_port(handle, leftOutputPort, left.data());
        descriptor->connect_port(handle, rightOutputPort, right.data());
        descriptor->connect_port(handle, playModePort, &mode);
        descriptor->activate(handle);
    }
    ~PluginRenderer() {
        descriptor->cleanup(handle);
        dlclose(library);
    }
    PluginRenderer(const PluginRenderer&) = delete;
    PluginRenderer& operator=(const PluginRenderer&) = delete;
    void render(CallbackBuffer& buffer) {
        descriptor->run(handle, framesPerCallback);
        benchmark::DoNotOptimize(left.data());
        benchmark::DoNotOptimize(right.data());
        buffer[0] = left[0];
    }
    std::array<float, parameterCount> controls{};
    float mode = droneModeValue;
    std::array<float, framesPerCallback> left{};
    std::array<float, framesPerCallback> right{};
    std::vector<std::string> uris;
    LV2_URID_Map map{&uris, mapUri};
    LV2_Feature mapFeature{LV2_URID__map, &map};
    std::array<const LV2_Feature*, 2> features{&mapFeature, nullptr};
    void* library = nullptr;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle handle = nullptr;
};
#endif

// The same voice built from STK parts, reading the same parameter block.
struct StkRenderer {
    explicit StkRenderer(BenchSetting setting) { applyBenchSetting(params, setting); }
    void render(CallbackBuffer& buffer) { voice.render(params, buffer.data(), framesPerCallback); }
    SynthParams params;
    StkVoice voice;
};

template <class Renderer> void renderCallbacks(benchmark::State& state, BenchSetting setting) {
    Renderer renderer(setting);
    CallbackBuffer buffer{};
    for (auto _ : state) {
        renderer.render(buffer);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    const auto frames = static_cast<double>(state.iterations()) * framesPerCallback;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters[timePerFrame] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void registerBenchmarks() {
    for (const BenchSetting setting : {BenchSetting::startup, BenchSetting::rich}) {
        const std::string name(benchSettingName(setting));
        benchmark::RegisterBenchmark(("ours/" + name).c_str(), renderCallbacks<OurRenderer>,
                                     setting)
            ->Unit(benchmark::kNanosecond);
        benchmark::RegisterBenchmark(("stk/" + name).c_str(), renderCallbacks<StkRenderer>, setting)
            ->Unit(benchmark::kNanosecond);
#ifdef SYNTH_LV2_PLUGIN
        benchmark::RegisterBenchmark(("plugin/" + name).c_str(), renderCallbacks<PluginRenderer>,
                                     setting)
            ->Unit(benchmark::kNanosecond);
#endif
    }
}

// Console output plus, at the end, ns per frame of each pair and the ratio ours/STK.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal, so that piped or logged output stays plain.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const auto counter = run.counters.find(timePerFrame);
            if (counter == run.counters.end()) continue;
            Seen& seen = results[run.run_name.str()];
            if (run.run_type == Run::RT_Iteration) {
                seen.runSum += counter->second.value;
                ++seen.runCount;
            } else if (run.aggregate_name == "mean") {
                seen.mean = counter->second.value;
            }
        }
    }

    void printRatios() const {
        for (const BenchSetting setting : {BenchSetting::startup, BenchSetting::rich}) {
            const std::string name(benchSettingName(setting));
            const double oursNs = nsPerFrame("ours/" + name);
            const double peerNs = nsPerFrame("stk/" + name);
            const double pluginNs = nsPerFrame("plugin/" + name);
            if (oursNs > 0.0 && peerNs > 0.0) {
                std::printf("%-8s ours %.2f ns/frame, STK %.2f ns/frame, ours/STK %.3f\n",
                            (name + ":").c_str(), oursNs, peerNs, oursNs / peerNs);
            }
            if (oursNs > 0.0 && pluginNs > 0.0) {
                std::printf("%-8s plugin %.2f ns/frame, plugin/ours %.3f\n", (name + ":").c_str(),
                            pluginNs, pluginNs / oursNs);
            }
        }
        std::fflush(stdout);
    }

  private:
    // Seconds per frame of one benchmark: from its runs, or from the mean when only aggregates
    // are reported.
    struct Seen {
        double runSum = 0.0;
        int runCount = 0;
        double mean = 0.0;
    };

    // Mean ns per frame of a benchmark, 0 when it did not run.
    double nsPerFrame(const std::string& name) const {
        const auto found = results.find(name);
        if (found == results.end()) return 0.0;
        const Seen& seen = found->second;
        return 1e9 * (seen.runCount > 0 ? seen.runSum / seen.runCount : seen.mean);
    }

    std::map<std::string, Seen> results;
};

// The region callgrind counts (--toggle-collect=*measuredRender*): the callbacks only, without
// construction of the objects.
template <class Renderer>
[[gnu::noinline]] void measuredRender(Renderer& renderer, CallbackBuffer& buffer,
                                      unsigned long callbacks) {
    for (unsigned long i = 0; i < callbacks; ++i) {
        renderer.render(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
}

template <class Renderer, class... Extra>
int renderOnce(BenchSetting setting, unsigned long frames, Extra... extra) {
    Renderer renderer(setting, extra...);
    CallbackBuffer buffer{};
    const unsigned long callbacks = (frames + framesPerCallback - 1) / framesPerCallback;
    measuredRender(renderer, buffer, callbacks);
    const std::string_view name = benchSettingName(setting);
    std::printf("rendered %lu frames of the %.*s setting\n", callbacks * framesPerCallback,
                static_cast<int>(name.size()), name.data());
    return 0;
}

// The setting as synth-render's arguments, one NAME=VALUE a line, each value exact.
int printSettingArguments(BenchSetting setting) {
    SynthParams params;
    applyBenchSetting(params, setting);
    for (std::size_t i = 0; i < parameterTable.size(); ++i) {
        const std::string_view name = parameterTable[i].name;
        std::printf("%.*s=%.9g\n", static_cast<int>(name.size()), name.data(),
                    static_cast<double>(parameterField(params, i).load()));
    }
    return 0;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

int usage() {
    std::fprintf(stderr, "usage: synth-bench [benchmark options]\n"
                         "       synth-bench --render=ours|stk|plugin [--setting=rich|startup] "
                         "[--frames=N]\n"
                         "       synth-bench --render=notes --notes=N [--setting=rich|startup] "
                         "[--frames=N]\n"
                         "       synth-bench --print-settings [--setting=rich|startup]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv) {
    stk::Stk::setSampleRate(sampleRate);

    std::string_view callgrindVoice;
    BenchSetting setting = BenchSetting::rich;
    // Two seconds of sound: more than one full envelope cycle of the rich setting.
    unsigned long frames = 88200;
    bool otherArguments = false;
    bool printSettings = false;
    unsigned notes = 0;
    bool notesGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (startsWith(arg, "--render=")) {
            callgrindVoice = arg.substr(arg.find('=') + 1);
        } else if (arg == "--print-settings") {
            printSettings = true;
        } else if (arg == "--setting=rich") {
            setting = BenchSetting::rich;
        } else if (arg == "--setting=startup") {
            setting = BenchSetting::startup;
        } else if (startsWith(arg, "--notes=")) {
            const std::string_view value = arg.substr(arg.find('=') + 1);
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), notes);
            if (error != std::errc{} || end != value.data() + value.size() ||
                notes > NotePlayer::maxNotes) {
                return usage();
            }
            notesGiven = true;
        } else if (startsWith(arg, "--frames=")) {
            const std::string_view value = arg.substr(arg.find('=') + 1);
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), frames);
            if (error != std::errc{} || end != value.data() + value.size() || frames == 0) {
                return usage();
            }
        } else {
            otherArguments = true;
        }
    }
    if ((!callgrindVoice.empty() || printSettings) && otherArguments) return usage();
    if (notesGiven != (callgrindVoice == "notes")) return usage();
    if (callgrindVoice == "notes") return renderOnce<NotesRenderer>(setting, frames, notes);
    if (printSettings) return callgrindVoice.empty() ? printSettingArguments(setting) : usage();
    if (callgrindVoice == "ours") return renderOnce<OurRenderer>(setting, frames);
    if (callgrindVoice == "stk") return renderOnce<StkRenderer>(setting, frames);
#ifdef SYNTH_LV2_PLUGIN
    if (callgrindVoice == "plugin") return renderOnce<PluginRenderer>(setting, frames);
#endif
    if (!callgrindVoice.empty()) return usage();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return usage();
    registerBenchmarks();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
