#include "OfflineRenderer.h"

#include "AudioFormat.h"
#include "ParameterTable.h"
#include "RenderVoice.h"

#include <algorithm>
#include <numeric>
#include <utility>

OfflineRenderer::OfflineRenderer(const std::vector<Setting>& settings, std::uint32_t rate) {
    // Ordered by frame, then by command-line position, so that the last one given wins.
    std::vector<std::size_t> order(settings.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(settings[a].frame, a) < std::pair(settings[b].frame, b);
    });
    for (std::size_t i : order)
        schedule.push_back(settings[i]);
    applyStartupValues(params);
    objects.create(params, static_cast<float>(rate));
}

bool OfflineRenderer::render(std::uint64_t frames, std::uint64_t block, FrameSink& sink,
                             const Continue& keepGoing) {
    std::vector<float> buffer(AudioFormat::channelCount * std::min(block, frames));
    auto next = schedule.begin();
    std::uint64_t done = 0;
    while (done < frames) {
        for (; next != schedule.end() && next->frame <= done; ++next) {
            parameterField(params, next->index).store(next->value);
        }
        // Callbacks keep their fixed grid; a setting inside one splits it in two.
        std::uint64_t end = done + std::min(block - done % block, frames - done);
        if (next != schedule.end() && next->frame < end) end = next->frame;
        const std::uint64_t count = end - done;
        renderVoice(params, buffer.data(), count);
        sink.write(buffer.data(), count);
        done = end;
        if (!keepGoing(done)) return false;
    }
    return true;
}
