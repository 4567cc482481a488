#include "tools/render/OfflineRenderer.h"

#include "dsp/AudioFormat.h"
#include "engine/ParameterTable.h"
#include "engine/RenderVoice.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

// Callbacks of the pass that finds where the notes end: long, for speed.
constexpr std::uint64_t measureBlock = 4096;

bool startsANote(const MidiFileEvent& event) {
    return (event.bytes[0] & 0xF0) == 0x90 && event.bytes[2] > 0;
}

} // namespace

OfflineRenderer::OfflineRenderer(const std::vector<Setting>& settings, std::uint32_t rate,
                                 const std::vector<MidiFileEvent>* notes)
    : notes(notes) {
    // Ordered by frame, then by command-line position, so that the last one given wins.
    std::vector<std::size_t> order(settings.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(settings[a].frame, a) < std::pair(settings[b].frame, b);
    });
    for (std::size_t i : order)
        schedule.push_back(settings[i]);
    nextSetting = schedule.begin();
    applyStartupValues(params);
    objects.create(params, static_cast<float>(rate));
    if (notes != nullptr) player = std::make_unique<NotePlayer>(static_cast<float>(rate));
}

OfflineRenderer::~OfflineRenderer() = default;

void OfflineRenderer::advance(float* buffer, std::uint64_t limit) {
    for (; nextSetting != schedule.end() && nextSetting->frame <= done; ++nextSetting) {
        parameterField(params, nextSetting->index).store(nextSetting->value);
    }
    std::uint64_t end = limit;
    if (nextSetting != schedule.end() && nextSetting->frame < end) end = nextSetting->frame;
    const std::uint64_t count = end - done;
    if (!player) {
        renderVoice(params, buffer, count);
    } else {
        messages.clear();
        for (; nextNote < notes->size() && (*notes)[nextNote].frame < end; ++nextNote) {
            const MidiFileEvent& event = (*notes)[nextNote];
            TimedMidiMessage message;
            message.frame = static_cast<std::uint32_t>(event.frame - done);
            message.size = sizeof event.bytes;
            std::copy(std::begin(event.bytes), std::end(event.bytes), message.bytes);
            messages.push_back(message);
        }
        player->render(params, buffer, count, messages.data(), messages.size());
    }
    done = end;
}

bool OfflineRenderer::render(std::uint64_t frames, std::uint64_t block, FrameSink& sink,
                             const Continue& keepGoing) {
    std::vector<float> buffer(AudioFormat::channelCount * std::min(block, frames));
    while (done < frames) {
        const std::uint64_t start = done;
        // Callbacks keep their fixed grid; a setting inside one splits it in two.
        advance(buffer.data(), done + std::min(block - done % block, frames - done));
        sink.write(buffer.data(), done - start);
        if (!keepGoing(done)) return false;
    }
    return true;
}

std::uint64_t OfflineRenderer::notesLength(const std::vector<Setting>& settings, std::uint32_t rate,
                                           const std::vector<MidiFileEvent>& notes) {
    const auto last = std::find_if(notes.rbegin(), notes.rend(), startsANote);
    if (last == notes.rend()) return 0;
    const std::uint64_t lastStart = last->frame;
    std::vector<float> buffer(AudioFormat::channelCount * measureBlock);
    // Long callbacks up to the last event, after which only releases end; from there frame by
    // frame. Should the notes fall silent inside a long callback before that, the exact frame
    // is found by a second pass, frame by frame from that callback's start.
    std::uint64_t stepFrom = notes.back().frame + 1;
    for (bool firstPass : {true, false}) {
        OfflineRenderer dry(settings, rate, &notes);
        std::uint64_t lastSounding = lastStart + 1;
        while (dry.done < stepFrom) {
            dry.advance(buffer.data(), std::min(dry.done + measureBlock, stepFrom));
            if (!firstPass || dry.done <= lastStart) continue;
            if (!dry.player->sounding()) break;
            lastSounding = dry.done;
        }
        if (dry.done < stepFrom) {
            stepFrom = lastSounding;
            continue;
        }
        while (dry.player->sounding())
            dry.advance(buffer.data(), dry.done + 1);
        return dry.done;
    }
    return stepFrom;
}
