#pragma once

#include "audio/RenderAudio.h"
#include "engine/ParameterTable.h"
#include "engine/SignalObjects.h"
#include "engine/SynthParams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

// A setting by name, e.g. {"oscFreq2", 440}.
using NamedValue = std::pair<std::string_view, float>;

// The voice as the window builds it: start-up values, then the given settings, then the nine
// signal objects, then renders through renderAudio.
class TestVoice {
  public:
    explicit TestVoice(const std::vector<NamedValue>& settings = {}) {
        applyStartupValues(params);
        set(settings);
        objects.create(params);
    }

    // Stores each value into its named field.
    void set(const std::vector<NamedValue>& settings) {
        for (const auto& [name, value] : settings) {
            const auto index = parameterIndex(name);
            ASSERT_TRUE(index.has_value()) << name;
            parameterField(params, *index).store(value);
        }
    }

    // Renders frames in callbacks of at most block frames and returns the left channel,
    // expecting each right sample to equal its left one and every callback to return 0.
    std::vector<float> render(unsigned long frames, unsigned long block) {
        std::vector<float> left;
        std::vector<float> out;
        for (unsigned long done = 0; done < frames;) {
            const unsigned long n = std::min(block, frames - done);
            out.assign(2 * n, -7.0f);
            EXPECT_EQ(renderAudio(nullptr, out.data(), n, nullptr, 0, &params), 0);
            for (unsigned long k = 0; k < n; ++k) {
                EXPECT_EQ(out[2 * k], out[2 * k + 1]) << "frame " << done + k;
                left.push_back(out[2 * k]);
            }
            done += n;
        }
        return left;
    }

    SynthParams params;
    SignalObjects objects;
};
