#include "tools/render/ProgressReporter.h"

#include <chrono>

namespace {
// A render shorter than this shows no progress at all.
constexpr double quietSeconds = 1.0;
constexpr double refreshSeconds = 0.1;
} // namespace

ProgressReporter::ProgressReporter(std::uint64_t totalFrames, bool enabled, std::ostream& out,
                                   Clock clock)
    : total(totalFrames), enabled(enabled), out(out), clock(std::move(clock)),
      start(enabled ? this->clock() : 0.0) {}

void ProgressReporter::update(std::uint64_t framesDone) {
    if (!enabled || total == 0) return;
    done = framesDone;
    const double now = clock();
    if (now - start < quietSeconds || (shown && now - lastShown < refreshSeconds)) return;
    lastShown = now;
    shown = true;
    show();
}

void ProgressReporter::finish() {
    if (!shown) return;
    // The last update may have been skipped by the refresh limit; end on the true count.
    show();
    out << '\n' << std::flush;
}

void ProgressReporter::show() {
    const auto percent = static_cast<unsigned>(done * 100 / total);
    out << "\rsynth-render: " << percent << "% (" << done << " of " << total << " frames)"
        << std::flush;
}

double ProgressReporter::steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
