#pragma once

#include <string>

// Where the stream control's messages go: a modal box in the program, a recorder in tests.
class MessageSink {
  public:
    virtual ~MessageSink() = default;

    // Shows text under caption; returns once the user has dismissed it.
    virtual void showMessage(const std::string& text, const std::string& caption) = 0;
};
