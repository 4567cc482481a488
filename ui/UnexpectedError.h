#pragma once

#include "audio/MessageSink.h"

// What the window says of an exception that no handler below caught: a box, and the window
// stays, so that the sound on its sliders can still be saved.
class UnexpectedError {
  public:
    static constexpr const char* caption = "Unexpected Error";

    // Tells the exception being handled to messages; call only inside a catch block.
    static void tell(MessageSink& messages);
};
