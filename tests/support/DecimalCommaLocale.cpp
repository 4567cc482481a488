#include "tests/support/DecimalCommaLocale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One folder for the whole test binary: localedef takes seconds. Never destroyed, so that the
// cleanup at exit still finds the name.
const std::string& localeFolder() {
    static const std::string* const folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "synth-locale-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return new std::string();
        const std::string command = "localedef -i de_DE -f UTF-8 '" + pattern + "/" +
                                    DecimalCommaLocale::name + "' >/dev/null 2>&1";
        // localedef may warn with status 1 about things of no matter here; the setlocale in the
        // constructor tells whether the locale is usable.
        static_cast<void>(std::system(command.c_str()));
        return new std::string(pattern);
    }();
    static const int cleanup = std::atexit([] {
        if (!folder->empty()) std::filesystem::remove_all(*folder);
    });
    static_cast<void>(cleanup);
    return *folder;
}

} // namespace

DecimalCommaLocale::DecimalCommaLocale() {
    const std::string& folder = localeFolder();
    if (folder.empty()) {
        why = "no temporary folder for the locale";
        return;
    }
    setenv("LOCPATH", folder.c_str(), 1);
    if (std::setlocale(LC_ALL, name) == nullptr) {
        why = std::string("localedef could not make ") + name +
              " (is the locales package installed?)";
        return;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 0.5);
    if (std::string(text) != "0,5") why = std::string(name) + " prints 0.5 as " + text;
}

DecimalCommaLocale::~DecimalCommaLocale() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}
