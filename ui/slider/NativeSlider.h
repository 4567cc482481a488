#pragma once

#include <gtk/gtk.h>

class wxSlider;

namespace NativeSlider {

// The toolkit's range widget that a wxSlider draws and moves: the slider's own widget, or the
// one inside it when labels surround it.
GtkRange* range(wxSlider& slider);

} // namespace NativeSlider
