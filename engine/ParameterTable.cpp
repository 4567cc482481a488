/*
 * Holds the constant table that describes the float settings of the voice, and the functions that
 * tie its rows to the fields of SynthParams. Small constexpr builders fill the rows, one builder
 * for each kind of setting, so rows of a kind share scales, start position and range. A row's
 * position is its identity: parameterIndex turns a name into that number, and parameterField turns
 * the number into a field. Nothing checks that the two agree, so moving or adding a row means
 * changing the index bounds in parameterField as well. applyStartupValues walks the same numbers
 * to give a block its start values.
 */
#include "engine/ParameterTable.h"

#include "dsp/AudioFormat.h"

namespace {
// Highest command-line frequencies: voice settings reach the 50000 of start-up, modulation
// oscillators may run at audio rate up to the Nyquist frequency.
constexpr float voiceFrequencyLimit = 50000.0f;
constexpr float modulationFrequencyLimit = AudioFormat::nyquistFrequency;

constexpr std::string_view hertz = "Hz";

// What the renderer's range rule does to a voice frequency setting.
constexpr std::string_view voiceFrequencyNote =
    "5 or below sounds at 880 Hz; above 1000, like the start value 50000, at 220 Hz";
constexpr std::string_view amDepthNote =
    "0 leaves the voice alone; 1 scales it by 1 - AM signal (0 to 1; a steady 0.5 while "
    "amOscAmp1 is 0)";
// The scale of the frequency shift is the renderer's choice from the first three voice
// frequency settings.
constexpr std::string_view fmDepthNote =
    "1 swings the frequency by up to fmOscAmp1 x S Hz: S is 10, but oscFreq1 if that is below "
    "10, else oscFreq2 if oscFreq2 or oscFreq3 is below 10";
// Between the ends the gain is level x depth + (1 - depth): at depth 0.25 an envelope level of 0
// still leaves 0.75 of the voice.
constexpr std::string_view envDepthNote = "0 ignores the envelope; 1 multiplies the voice by it";
// The renderer sums the four voices without scaling the total, so it can approach 4 in size.
constexpr std::string_view voiceAmpNote =
    "0 silences the voice; 1 is full scale, and voices at 1 add up beyond it, which a sound card "
    "clips";

constexpr ParameterInfo unit(std::string_view name, std::string_view label,
                             std::string_view note = {}) {
    // The values follow the member order of ParameterInfo; neighbours of the same type, such as
    // the two scales, would swap without a compiler error. Position 0 makes the start value 0 at
    // any scale.
    return {name, label, {}, note, unitScale, unitScale, 0, 0.0f, 1.0f};
}
// The two scales differ here: position 50 starts at 50 x 1000 = 50000, the very top of the range,
// while the slider handler's scale gives 500 for the same position.
constexpr ParameterInfo voiceFrequency(std::string_view name, std::string_view label) {
    return {name,
            label,
            hertz,
            voiceFrequencyNote,
            voiceFrequencyScale,
            voiceFrequencyStartupScale,
            50,
            0.0f,
            voiceFrequencyLimit};
}
// Starts at 50 x 0.1 = 5 Hz. The slider ends at 10 Hz, so higher frequencies up to the maximum can
// come from a command-line setting.
constexpr ParameterInfo modulationFrequency(std::string_view name, std::string_view label,
                                            std::string_view note) {
    return {name,
            label,
            hertz,
            note,
            modulationFrequencyScale,
            modulationFrequencyScale,
            50,
            0.0f,
            modulationFrequencyLimit};
}
} // namespace

// The envelope times keep the numbers of the window's sliders: the third slider serves the
// decay and the climb back (segments 3 and 4), so the second hold and the release are 5 and 6.
const std::array<ParameterInfo, parameterCount> parameterTable = {{
    unit("oscAmp1", "Osc1 Amp", voiceAmpNote),
    unit("oscAmp2", "Osc2 Amp", voiceAmpNote),
    unit("oscAmp3", "Osc3 Amp", voiceAmpNote),
    unit("oscAmp4", "Osc4 Amp", voiceAmpNote),
    voiceFrequency("oscFreq1", "Osc1 Freq"),
    voiceFrequency("oscFreq2", "Osc2 Freq"),
    voiceFrequency("oscFreq3", "Osc3 Freq"),
    voiceFrequency("oscFreq4", "Osc4 Freq"),
    unit("oscAmDepth1", "Osc1 AM", amDepthNote),
    unit("oscAmDepth2", "Osc2 AM", amDepthNote),
    unit("oscAmDepth3", "Osc3 AM", amDepthNote),
    unit("oscAmDepth4", "Osc4 AM", amDepthNote),
    unit("oscFmDepth1", "Osc1 FM", fmDepthNote),
    unit("oscFmDepth2", "Osc2 FM", fmDepthNote),
    unit("oscFmDepth3", "Osc3 FM", fmDepthNote),
    unit("oscFmDepth4", "Osc4 FM", fmDepthNote),
    unit("oscEnvDepth1", "Osc1 Env", envDepthNote),
    unit("oscEnvDepth2", "Osc2 Env", envDepthNote),
    unit("oscEnvDepth3", "Osc3 Env", envDepthNote),
    unit("oscEnvDepth4", "Osc4 Env", envDepthNote),
    // The second oscillator of each pair only shapes the first: alone it changes nothing.
    unit("amOscAmp1", "AM Osc1 Amp",
         "0 holds the AM signal at a steady 0.5; 1 swings it around 0.5 by up to 0.25, or up to "
         "0.5 where AM Osc2 shapes it"),
    unit("amOscAmp2", "AM Osc2 Amp",
         "shapes AM Osc1's depth: 0 keeps it at half, 1 swings it between none and full; changes "
         "nothing while amOscAmp1 is 0"),
    modulationFrequency("amOscFreq1", "AM Osc1 Freq",
                        "how often a second the AM signal swings; nothing while amOscAmp1 is 0"),
    modulationFrequency("amOscFreq2", "AM Osc2 Freq",
                        "how often a second AM Osc2 shapes AM Osc1's depth; nothing while "
                        "amOscAmp2 is 0"),
    unit("fmOscAmp1", "FM Osc1 Amp",
         "0 leaves every voice at its frequency; 1 swings a voice of FM depth 1 by up to S Hz "
         "either way (S is 10, see oscFmDepth1)"),
    unit("fmOscAmp2", "FM Osc2 Amp",
         "shapes FM Osc1's frequency: 0 keeps it at fmOscFreq1, 1 sweeps it between 1.001 and "
         "3.001 times that; changes nothing while fmOscAmp1 is 0"),
    modulationFrequency("fmOscFreq1", "FM Osc1 Freq",
                        "how often a second the FM swings; nothing while fmOscAmp1 is 0"),
    modulationFrequency("fmOscFreq2", "FM Osc2 Freq",
                        "how often a second FM Osc2 sweeps FM Osc1's frequency; nothing while "
                        "fmOscAmp2 is 0"),
    unit("envTime1", "Env Time1 (A)", "t gives an attack of 2 x (t + 0.0001) s"),
    unit("envTime2", "Env Time2 (H)", "t gives a first hold of 2 x (t + 0.0001) s"),
    unit("envTime34", "Env Time3,4 (D,A)",
         "t gives a decay to envMidLevel and a climb back of t + 0.0001 s each"),
    unit("envTime5", "Env Time5 (H)", "t gives a second hold of 2 x (t + 0.0001) s"),
    unit("envTime6", "Env Time6 (R)",
         "t gives a release of 2 x (t + 0.0001) s; then the envelope starts over, so with "
         "every time at 0 it loops about every millisecond: a buzz, not a shape"),
    unit("envMidLevel", "Env Mid Level",
         "the level the decay falls to; 1 holds the envelope at 1 from the attack's end to the "
         "release"),
}};

// Each bound is the end of one group, and the subtraction gives the place within it: index 9 fails
// the first two tests, passes index < 12 and yields oscAmDepth[1], the row named oscAmDepth2.
const RelaxedFloat& parameterField(const SynthParams& params, std::size_t index) {
    // Offsets of each group's first field in table order.
    if (index < 4) return params.oscAmp[index];
    if (index < 8) return params.oscFreq[index - 4];
    if (index < 12) return params.oscAmDepth[index - 8];
    if (index < 16) return params.oscFmDepth[index - 12];
    if (index < 20) return params.oscEnvDepth[index - 16];
    // From here the modulation groups hold two fields each, amplitudes before frequencies.
    if (index < 22) return params.amOscAmp[index - 20];
    if (index < 24) return params.amOscFreq[index - 22];
    if (index < 26) return params.fmOscAmp[index - 24];
    if (index < 28) return params.fmOscFreq[index - 26];
    // The array place is not the number in the setting name: index 31 is envTime[3], whose row is
    // envTime5, because one slider serves two segments.
    if (index < 33) return params.envTime[index - 28];
    // Reached by index 33, and by any larger one too, since the range is not checked; the caller
    // must stay below parameterCount.
    return params.envMidLevel;
}

RelaxedFloat& parameterField(SynthParams& params, std::size_t index) {
    // The cast to const selects the other overload; without it this function would call itself
    // forever. Removing const afterwards is sound because the caller handed over a mutable block.
    return const_cast<RelaxedFloat&>(
        parameterField(static_cast<const SynthParams&>(params), index));
}

// Compares whole names, case included: "oscFreq2" gives 5, while "envTime3" gives no index because
// that row is called envTime34.
std::optional<std::size_t> parameterIndex(std::string_view name) {
    for (std::size_t i = 0; i < parameterTable.size(); ++i) {
        if (parameterTable[i].name == name) return i;
    }
    return std::nullopt;
}

// Each field is stored separately, so a thread reading meanwhile may see some start values beside
// older ones. The signal objects the block points to are left as they are.
void applyStartupValues(SynthParams& params) {
    for (std::size_t i = 0; i < parameterCount; ++i) {
        parameterField(params, i).store(startupValue(i));
    }
}
