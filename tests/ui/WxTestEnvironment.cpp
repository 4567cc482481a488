#include "tests/ui/WxTestEnvironment.h"

#include <wx/app.h>
#include <wx/init.h>

#include <gtk/gtk.h>

#include <cstdlib>

namespace {

LogCapture* capture = nullptr;
bool started = false;
std::string reason;

// GTK aborts the process on its first drawing call without a display connection, so the
// display is looked for before wx is started at all.
std::string missingDisplay() {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        return "no display (DISPLAY is not set): window tests need an X server, e.g. xvfb-run";
    }
    return {};
}

void failOnAssert(const wxString& file, int line, const wxString& function, const wxString& cond,
                  const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assertion " << cond << " in " << function << ": " << message;
}

const testing::Environment* const registered =
    testing::AddGlobalTestEnvironment(new WxTestEnvironment);

} // namespace

void WxTestEnvironment::SetUp() {
    reason = missingDisplay();
    if (!reason.empty()) return;
    wxApp::SetInstance(new wxApp);
    int argc = 1;
    char name[] = "ui_tests";
    char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) {
        reason = "the X display " +
                 std::string(std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "") +
                 " cannot be opened: window tests need an X server, e.g. xvfb-run";
        return;
    }
    started = true;
    // GTK reads the user's settings (the font among them) once, when they are first asked for;
    // ask now, before a test points XDG_CONFIG_HOME at a folder of its own, as the program reads
    // them at its start.
    gchar* font = nullptr;
    g_object_get(gtk_settings_get_default(), "gtk-font-name", &font, nullptr);
    g_free(font);
    ASSERT_TRUE(wxTheApp->CallOnInit());
    wxSetAssertHandler(failOnAssert);
    capture = new LogCapture;
    delete wxLog::SetActiveTarget(capture);
}

void WxTestEnvironment::TearDown() {
    if (!started) return;
    delete wxLog::SetActiveTarget(nullptr);
    capture = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
}

LogCapture& WxTestEnvironment::log() {
    return *capture;
}

const std::string& WxTestEnvironment::unavailableReason() {
    return reason;
}

bool WxTestEnvironment::displayRequired() {
    const char* required = std::getenv("SYNTH_TEST_REQUIRE_DISPLAY");
    return required != nullptr && std::string(required) == "1";
}

// GLib, fontconfig and D-Bus, brought up by GTK, keep caches for the life of the process, which
// LeakSanitizer would report at exit; our own allocations have none of them in their stacks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n"
           "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
