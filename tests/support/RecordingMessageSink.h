#pragma once

#include "audio/MessageSink.h"

#include <string>
#include <utility>
#include <vector>

// Keeps every message instead of showing it: (text, caption) in order.
class RecordingMessageSink final : public MessageSink {
  public:
    // Messages so far, oldest first.
    std::vector<std::pair<std::string, std::string>> messages;

    void showMessage(const std::string& text, const std::string& caption) override {
        messages.emplace_back(text, caption);
    }
};
