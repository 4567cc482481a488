#pragma once

#include <string_view>

// What ps, top and pgrep show for this process: a helper forked from the program would otherwise
// show as a second copy of it.
class ProcessTitle {
  public:
    // Makes name the process's name (its first 15 bytes, as the kernel keeps them) and title its
    // command line, as much of it as fits where the arguments and the environment were. The
    // environment's strings are overwritten: call in a process that no longer reads them.
    static void set(std::string_view name, std::string_view title);
};
