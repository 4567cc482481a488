#pragma once

#include <string>

class wxSlider;
class wxWindow;

// What a screen reader learns about a slider, set on the accessible object of the toolkit's
// own widget: its name (the label under it), which label names it, and the value as text
// ("Osc1 Freq: 440 Hz") besides the bare number, so that it is read out as "Osc1 Freq, 440 Hz"
// instead of as an unnamed slider at 44.
namespace AccessibleSlider {

// Names the slider after `label`, the control showing that text.
void name(wxSlider& slider, wxWindow& label, const std::string& text);
// The value as a screen reader reads it from now on.
void setValueText(wxSlider& slider, const std::string& text);

// What a screen reader reads: the accessible name of a control, and a slider's value text
// (empty when it has none).
std::string accessibleName(wxWindow& control);
std::string accessibleValueText(wxSlider& slider);

} // namespace AccessibleSlider
