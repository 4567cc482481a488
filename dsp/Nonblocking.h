#pragma once

// Marks a function that must never block: no allocation, no lock, no blocking system call.
// Under RealtimeSanitizer (-fsanitize=realtime) everything such a function reaches runs in a
// real-time context, and any call that could block is reported. Compilers without the
// attribute see nothing.
#if defined(__has_cpp_attribute)
#if __has_cpp_attribute(clang::nonblocking)
#define SYNTH_NONBLOCKING [[clang::nonblocking]]
#endif
#endif
#ifndef SYNTH_NONBLOCKING
#define SYNTH_NONBLOCKING
#endif
