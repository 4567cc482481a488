#include "SoundFileWriter.h"

#include "ParameterTable.h"

#include <array>
#include <charconv>

std::string soundFileText(const SynthParams& params) {
    std::string text = "# Brenlow's Realtime Synth sound\n";
    for (std::size_t index = 0; index < parameterCount; ++index) {
        std::array<char, 32> digits{};
        const float value = parameterField(params, index).load();
        const auto [end, error] =
            std::to_chars(digits.data(), digits.data() + digits.size(), value);
        static_cast<void>(error);
        text += parameterTable[index].name;
        text += '=';
        text.append(digits.data(), end);
        text += '\n';
    }
    return text;
}
