#include "ui/slider/SliderReadout.h"

#include "ui/slider/AccessibleSlider.h"
#include "ui/slider/NativeSlider.h"
#include "ui/slider/SliderValueText.h"

#include <wx/slider.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

namespace {

constexpr const char* readoutKey = "synth-readout";

// What one slider's readout needs; kept on the native widget and freed with it.
struct Readout {
    wxSlider* slider;
    std::size_t row;
    const RelaxedFloat* field;
};

void show(const Readout& readout) {
    const std::string text = sliderValueText(readout.row, readout.field->load());
    if (readout.slider->GetToolTipText() != wxString::FromUTF8(text)) {
        readout.slider->SetToolTip(wxString::FromUTF8(text));
    }
    AccessibleSlider::setValueText(*readout.slider, text);
}

// Connected after the toolkit's own handler, which has already delivered the scroll event to
// the frame's handler: the field holds the new value.
void valueChanged(GtkRange*, gpointer data) {
    show(*static_cast<const Readout*>(data));
}

void freeReadout(gpointer data) {
    delete static_cast<Readout*>(data);
}

} // namespace

void SliderReadout::attach(wxSlider& slider, wxStaticText& label, std::size_t row,
                           const RelaxedFloat& field) {
    GtkRange* range = NativeSlider::range(slider);
    if (range == nullptr) {
        // Not the toolkit's own slider: the tooltip alone, as it stands now.
        slider.SetToolTip(wxString::FromUTF8(sliderValueText(row, field.load())));
        return;
    }
    auto* readout = new Readout{&slider, row, &field};
    g_object_set_data_full(G_OBJECT(range), readoutKey, readout, freeReadout);
    g_signal_connect(range, "value-changed", G_CALLBACK(valueChanged), readout);
    // A field changed beside the slider shows on the next hover.
    slider.Bind(wxEVT_ENTER_WINDOW, [&slider](wxMouseEvent& event) {
        refresh(slider);
        event.Skip();
    });
    AccessibleSlider::name(slider, label, std::string(label.GetLabel().utf8_str()));
    show(*readout);
}

void SliderReadout::refresh(wxSlider& slider) {
    GtkRange* range = NativeSlider::range(slider);
    if (range == nullptr) return;
    const auto* readout =
        static_cast<const Readout*>(g_object_get_data(G_OBJECT(range), readoutKey));
    if (readout != nullptr) show(*readout);
}
