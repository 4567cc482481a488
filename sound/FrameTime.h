#pragma once

#include "dsp/AudioFormat.h"

#include <cstdint>
#include <optional>
#include <string_view>

// A point or length in a render written as a whole number of frames (132300) or as seconds with
// an s (3s, 1.5s, .25s), which become the nearest frame at rate frames per second. Nothing when
// the text is neither.
std::optional<std::uint64_t> framesFromTime(std::string_view text,
                                            std::uint64_t rate = AudioFormat::sampleRate);
