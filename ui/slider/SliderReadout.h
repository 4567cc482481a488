#pragma once

#include "engine/RelaxedFloat.h"

#include <cstddef>

class wxSlider;
class wxStaticText;

// Makes a slider say its value: the tooltip and the accessible value read "Label: value unit"
// (sliderValueText) for the value its parameter field holds, and follow every change of the
// slider, whether the user drags it, steps it with the keyboard or a program moves it. The
// accessible name is the label's text. The slider's own scroll handlers are left alone: the
// texts are updated after them, from the native widget's change notification, and when the
// pointer enters the slider.
namespace SliderReadout {

// Attaches the readout of parameter `row` to `slider`, labelled by `label`; `field` is the
// parameter the slider drives and must outlive the slider.
void attach(wxSlider& slider, wxStaticText& label, std::size_t row, const RelaxedFloat& field);

// Shows the field's value now; for changes made to the field without moving the slider.
void refresh(wxSlider& slider);

} // namespace SliderReadout
