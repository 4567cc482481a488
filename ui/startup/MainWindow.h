#pragma once

#include "audio/AudioBackend.h"
#include "audio/MessageSink.h"
#include "generated/SynthVersion.h"
#include "ui/SynthFrame.h"

#include <wx/string.h>

// Title, first position and outer size of the main window.
inline constexpr const char* mainWindowTitle = synthWindowTitle;
inline constexpr int mainWindowX = 100;
inline constexpr int mainWindowY = 100;
inline constexpr int mainWindowWidth = 600;
inline constexpr int mainWindowHeight = 450;

// Creates the main window, gives it a one-field status bar with a size grip showing statusText,
// centres it on the screen and shows it. audio and messages as for SynthFrame.
SynthFrame* openMainWindow(const wxString& statusText, AudioBackend* audio = nullptr,
                           MessageSink* messages = nullptr);
