#include "engine/ParameterTable.h"
#include "tests/engine/TestVoice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

// One thread renders while another keeps storing into every field, as the window's slider
// handlers do while a stream runs. Neither side locks; under ThreadSanitizer this must be free
// of data races, and every sample stays finite and within the four voices' full scale.
TEST(ConcurrentRender, RenderingWhileTheBlockChangesIsRaceFree) {
    TestVoice voice;
    std::atomic<bool> done{false};

    std::thread writer([&] {
        int step = 0;
        while (!done.load()) {
            for (std::size_t i = 0; i < parameterCount; ++i) {
                const ParameterInfo& info = parameterTable[i];
                const float fraction = static_cast<float>((step + static_cast<int>(i)) % 101) / 100;
                parameterField(voice.params, i)
                    .store(info.minimum + fraction * (info.maximum - info.minimum));
            }
            ++step;
        }
    });

    std::vector<float> out(2 * 256);
    for (int callback = 0; callback < 400; ++callback) {
        ASSERT_EQ(renderAudio(nullptr, out.data(), 256, nullptr, 0, &voice.params), 0);
        for (std::size_t k = 0; k < 256; ++k) {
            ASSERT_TRUE(std::isfinite(out[2 * k]));
            ASSERT_LE(std::fabs(out[2 * k]), 4.0f);
            ASSERT_EQ(out[2 * k], out[2 * k + 1]);
        }
    }
    done.store(true);
    writer.join();
}
