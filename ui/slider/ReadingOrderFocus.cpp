/*
 * Takes over Tab in a window: install sorts the controls once and binds a key handler that holds
 * the sorted list, and each Tab finds the focused control in it and steps from there. The list
 * holds bare pointers, so the controls must live as long as the handler can run.
 */
#include "ui/slider/ReadingOrderFocus.h"

#include <wx/event.h>
#include <wx/window.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace {

// The control that holds the focus, or contains the widget that does.
std::size_t indexOfFocus(const std::vector<wxWindow*>& order) {
    for (wxWindow* focus = wxWindow::FindFocus(); focus != nullptr; focus = focus->GetParent()) {
        const auto found = std::find(order.begin(), order.end(), focus);
        if (found != order.end()) return static_cast<std::size_t>(found - order.begin());
    }
    // One past the last index stands for no focus among these controls.
    return order.size();
}

void moveFocus(const std::vector<wxWindow*>& order, bool forward) {
    const std::size_t count = order.size();
    const std::size_t current = indexOfFocus(order);
    std::size_t next = current;
    for (std::size_t step = 0; step < count; ++step) {
        // With no starting point, Tab tries the first control and Shift+Tab the last.
        if (current == count && step == 0) {
            next = forward ? 0 : count - 1;
        } else {
            // Adding count before subtracting keeps the unsigned index from wrapping below zero:
            // with 34 controls, one back from 0 is 33.
            next = forward ? (next + 1) % count : (next + count - 1) % count;
        }
        wxWindow* control = order[next];
        if (control->IsShownOnScreen() && control->IsEnabled() &&
            control->CanAcceptFocusFromKeyboard()) {
            control->SetFocus();
            return;
        }
    }
}

} // namespace

std::vector<wxWindow*> ReadingOrderFocus::sorted(std::vector<wxWindow*> controls) {
    // The top edge decides first: a control at x 230, y 10 comes before one at x 10, y 50.
    std::stable_sort(controls.begin(), controls.end(), [](const wxWindow* a, const wxWindow* b) {
        const wxPoint pa = a->GetPosition();
        const wxPoint pb = b->GetPosition();
        return std::pair(pa.y, pa.x) < std::pair(pb.y, pb.x);
    });
    return controls;
}

void ReadingOrderFocus::install(wxWindow& window, std::vector<wxWindow*> controls) {
    if (controls.empty()) return;
    window.Bind(wxEVT_CHAR_HOOK, [order = sorted(std::move(controls))](wxKeyEvent& event) {
        // Shift only chooses the direction, so it is masked out; Ctrl+Tab and the like are passed
        // on.
        const int modifiers = event.GetModifiers() & ~wxMOD_SHIFT;
        if (event.GetKeyCode() != WXK_TAB || modifiers != wxMOD_NONE) {
            event.Skip();
            return;
        }
        moveFocus(order, !event.ShiftDown());
    });
}
