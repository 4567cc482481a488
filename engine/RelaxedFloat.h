#pragma once

#include <atomic>

// A 32-bit float shared between the GUI thread (stores) and the audio thread (loads) without a
// lock. Every access is relaxed: the fields are independent, so no ordering is needed, and the
// audio thread never waits.
class RelaxedFloat {
  public:
    static_assert(std::atomic<float>::is_always_lock_free, "the audio thread must never block");

    RelaxedFloat() = default;
    // Starts at value.
    explicit RelaxedFloat(float value) : value(value) {}
    RelaxedFloat(const RelaxedFloat&) = delete;
    RelaxedFloat& operator=(const RelaxedFloat&) = delete;

    float load() const noexcept { return value.load(std::memory_order_relaxed); }
    // Replaces the value with one whole 32-bit store.
    void store(float newValue) noexcept { value.store(newValue, std::memory_order_relaxed); }

  private:
    std::atomic<float> value{0.0f};
};
