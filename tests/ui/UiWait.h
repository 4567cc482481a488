#pragma once

#include <wx/app.h>
#include <wx/utils.h>

#include <chrono>
#include <functional>

// Lets the toolkit handle what the X server delivers until the condition holds, for at most
// five seconds; the short pause between polls leaves the CPU to the X server.
inline bool waitUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        wxYield();
        wxMilliSleep(2);
    }
    return true;
}
