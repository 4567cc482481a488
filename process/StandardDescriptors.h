#pragma once

// Standard input, output and error as the process starts: a descriptor among 0, 1 and 2 that the
// caller closed (synth 2>&-) would be the next one a pipe or a file takes, and whatever then
// writes "to standard error" writes into that. Each closed one is opened on /dev/null instead.
class StandardDescriptors {
  public:
    // Fills closed descriptors 0, 1 and 2 with /dev/null; call first, before anything opens.
    static void fillClosed();
};
