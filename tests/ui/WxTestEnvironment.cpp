#include "WxTestEnvironment.h"

#include <wx/app.h>
#include <wx/init.h>

namespace {

LogCapture* capture = nullptr;

void failOnAssert(const wxString& file, int line, const wxString& function, const wxString& cond,
                  const wxString& message) {
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assertion " << cond << " in " << function << ": " << message;
}

const testing::Environment* const registered =
    testing::AddGlobalTestEnvironment(new WxTestEnvironment);

} // namespace

void WxTestEnvironment::SetUp() {
    wxApp::SetInstance(new wxApp);
    int argc = 1;
    char name[] = "ui_tests";
    char* argv[] = {name, nullptr};
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "no X display: run under xvfb-run";
    ASSERT_TRUE(wxTheApp->CallOnInit());
    wxSetAssertHandler(failOnAssert);
    capture = new LogCapture;
    delete wxLog::SetActiveTarget(capture);
}

void WxTestEnvironment::TearDown() {
    delete wxLog::SetActiveTarget(nullptr);
    capture = nullptr;
    wxTheApp->OnExit();
    wxEntryCleanup();
}

LogCapture& WxTestEnvironment::log() {
    return *capture;
}

// GLib, fontconfig and D-Bus, brought up by GTK, keep caches for the life of the process, which
// LeakSanitizer would report at exit; our own allocations have none of them in their stacks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n"
           "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}
