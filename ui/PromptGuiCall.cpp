#include "ui/PromptGuiCall.h"

#include <glib.h>

PromptGuiCall::PromptGuiCall(std::function<void()> work)
    : target(std::make_shared<Target>(Target{std::move(work), true})) {}

PromptGuiCall::~PromptGuiCall() {
    target->alive = false;
}

void PromptGuiCall::request() {
    // The toolkit runs GLib's default main context on the GUI thread; adding a source to it is
    // safe from any thread. Each request holds the target until its source is done with it.
    auto* held = new std::shared_ptr<Target>(target);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            const std::shared_ptr<Target>& target = *static_cast<std::shared_ptr<Target>*>(data);
            if (target->alive) target->work();
            return G_SOURCE_REMOVE;
        },
        held, [](gpointer data) { delete static_cast<std::shared_ptr<Target>*>(data); });
}
