#include "process/ProcessTitle.h"

#include <sys/prctl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Fields 48 to 51 of /proc/self/stat: where the arguments and the environment lie in memory.
struct Area {
    std::uintptr_t argStart = 0, argEnd = 0, envStart = 0, envEnd = 0;
};

bool readArea(Area& area) {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name, field 2, may hold spaces and parentheses; the fields after it do not.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return false;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::vector<std::string> field;
    for (std::string word; fields >> word;)
        field.push_back(word);
    // field[0] is field 3.
    if (field.size() < 49) return false;
    try {
        area.argStart = std::stoull(field[45]);
        area.argEnd = std::stoull(field[46]);
        area.envStart = std::stoull(field[47]);
        area.envEnd = std::stoull(field[48]);
    } catch (const std::exception&) {
        return false;
    }
    return area.argStart != 0 && area.argEnd > area.argStart;
}

void setCommandLine(const Area& area, std::string_view title) {
    // The kernel reads a title on into the environment when the arguments' last byte is no
    // longer their end.
    const std::uintptr_t end = area.envStart == area.argEnd && area.envEnd > area.envStart
                                   ? area.envEnd
                                   : area.argEnd;
    const std::size_t room = end - area.argStart;
    if (room < 2) return;
    environ = nullptr;
    char* const start = reinterpret_cast<char*>(area.argStart);
    const std::size_t length = std::min(title.size(), room - 1);
    std::memset(start, 0, room);
    std::memcpy(start, title.data(), length);
}

} // namespace

void ProcessTitle::set(std::string_view name, std::string_view title) {
    char shortName[16] = {};
    name.copy(shortName, sizeof shortName - 1);
    Area area;
    if (readArea(area)) setCommandLine(area, title);
    // Last, so that whoever sees the name sees the command line too.
    ::prctl(PR_SET_NAME, shortName, 0, 0, 0);
}
