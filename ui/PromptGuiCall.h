#pragma once

#include <functional>
#include <memory>

// Runs a function on the GUI thread soon after any thread asks, at the priority of input events
// and timers. The toolkit's own queued calls wait for its idle time, behind every input event
// and redraw: on a busy GUI a MIDI value sent before a click could take effect after it.
class PromptGuiCall {
  public:
    explicit PromptGuiCall(std::function<void()> work);
    // GUI thread; no call runs after it, even one already asked for.
    ~PromptGuiCall();
    PromptGuiCall(const PromptGuiCall&) = delete;
    PromptGuiCall& operator=(const PromptGuiCall&) = delete;

    // Any thread: the function runs once at the GUI thread's next turn.
    void request();

  private:
    struct Target {
        std::function<void()> work;
        // Read and cleared only on the GUI thread.
        bool alive = true;
    };
    std::shared_ptr<Target> target;
};
