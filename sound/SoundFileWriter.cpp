#include "sound/SoundFileWriter.h"

#include "engine/ParameterTable.h"
#include "files/OutputTarget.h"
#include "files/ReplacementFile.h"
#include "files/WriteEveryByte.h"
#include "generated/SynthVersion.h"

#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace {

// A sound goes to a regular file only: a device or FIFO would take it and keep nothing, and a
// FIFO without a reader would stall the window.
const OutputRules soundFileRules{"", false, "a sound is saved as a regular file"};

std::string shortestDecimal(float value) {
    // Enough for any float in the shortest form: sign, 9 digits, point, exponent.
    std::array<char, 32> digits{};
    const auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
    static_cast<void>(ec);
    return std::string(digits.data(), end);
}

} // namespace

std::string soundFileText(const SynthParams& params) {
    std::string text = std::string("# A sound of Brenlow's Realtime Synth, saved by synth ") +
                       synthVersion + "; play it with synth-render --settings FILE\n";
    for (std::size_t i = 0; i < parameterCount; ++i) {
        text += parameterTable[i].name;
        text += '=';
        text += shortestDecimal(parameterField(params, i).load());
        text += '\n';
    }
    return text;
}

void saveSoundFile(const std::string& path, const SynthParams& params) {
    const std::string text = soundFileText(params);
    const OutputTarget target = OutputTarget::find(path, soundFileRules);
    ReplacementFile file(target);
    if (const int error = writeEveryByte(file.descriptor(), text.data(), text.size())) {
        throw std::runtime_error(target.cannotWrite(std::strerror(error)));
    }
    file.commit();
}
