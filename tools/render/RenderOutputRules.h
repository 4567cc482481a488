#pragma once

#include "OutputTarget.h"

// What --output may name: a file, replaced whole, or a device or FIFO written through.
inline const OutputRules renderOutputRules{
    "--output: ", true, "synth-render writes regular files, character devices and FIFOs"};
