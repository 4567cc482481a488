#include "ui/slider/AccessibleSlider.h"

#include "ui/slider/NativeSlider.h"

#include <wx/slider.h>

#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

namespace {

// Where the value text lives: on the widget, so it goes with it.
constexpr const char* valueTextKey = "synth-value-text";

const AtkValueIface* parentValue = nullptr;

// GTK's slider accessible reports the number only; ours adds the text kept on the widget.
void valueAndText(AtkValue* value, gdouble* current, gchar** text) {
    parentValue->get_value_and_text(value, current, text);
    if (text == nullptr) return;
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(value));
    const auto* kept =
        widget != nullptr
            ? static_cast<const char*>(g_object_get_data(G_OBJECT(widget), valueTextKey))
            : nullptr;
    if (kept != nullptr) {
        g_free(*text);
        *text = g_strdup(kept);
    }
}

void initValueInterface(gpointer iface, gpointer) {
    auto* value = static_cast<AtkValueIface*>(iface);
    parentValue = static_cast<const AtkValueIface*>(g_type_interface_peek_parent(value));
    value->get_value_and_text = valueAndText;
}

// GTK's own accessible for scales, with the value text of valueAndText. Every scale made from
// now on gets it; a scale without a kept text answers as GTK's does.
GType sliderAccessibleType() {
    static const GType type = [] {
        GTypeQuery parent;
        g_type_query(GTK_TYPE_SCALE_ACCESSIBLE, &parent);
        GTypeInfo info{};
        info.class_size = static_cast<guint16>(parent.class_size);
        info.instance_size = static_cast<guint16>(parent.instance_size);
        const GType registered = g_type_register_static(
            GTK_TYPE_SCALE_ACCESSIBLE, "SynthSliderAccessible", &info, GTypeFlags(0));
        const GInterfaceInfo valueInfo{initValueInterface, nullptr, nullptr};
        g_type_add_interface_static(registered, ATK_TYPE_VALUE, &valueInfo);
        auto* scaleClass = static_cast<GtkWidgetClass*>(g_type_class_ref(GTK_TYPE_SCALE));
        gtk_widget_class_set_accessible_type(scaleClass, registered);
        return registered;
    }();
    return type;
}

AtkObject* accessibleOf(wxWindow& control) {
    return gtk_widget_get_accessible(static_cast<GtkWidget*>(control.GetHandle()));
}

// Null when the slider has no native range widget.
AtkObject* sliderAccessible(wxSlider& slider) {
    sliderAccessibleType();
    GtkRange* range = NativeSlider::range(slider);
    return range != nullptr ? gtk_widget_get_accessible(GTK_WIDGET(range)) : nullptr;
}

} // namespace

namespace AccessibleSlider {

void name(wxSlider& slider, wxWindow& label, const std::string& text) {
    AtkObject* accessible = sliderAccessible(slider);
    if (accessible == nullptr) return;
    atk_object_set_name(accessible, text.c_str());
    AtkObject* labelAccessible = accessibleOf(label);
    atk_object_add_relationship(accessible, ATK_RELATION_LABELLED_BY, labelAccessible);
    atk_object_add_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, accessible);
}

void setValueText(wxSlider& slider, const std::string& text) {
    GtkRange* range = NativeSlider::range(slider);
    if (range == nullptr) return;
    const auto* kept = static_cast<const char*>(g_object_get_data(G_OBJECT(range), valueTextKey));
    if (kept != nullptr && text == kept) return;
    g_object_set_data_full(G_OBJECT(range), valueTextKey, g_strdup(text.c_str()), g_free);
    // Screen readers that listen for value changes ask again.
    g_object_notify(G_OBJECT(sliderAccessible(slider)), "accessible-value");
}

std::string accessibleName(wxWindow& control) {
    auto* slider = dynamic_cast<wxSlider*>(&control);
    AtkObject* accessible = slider != nullptr ? sliderAccessible(*slider) : accessibleOf(control);
    if (accessible == nullptr) return {};
    const gchar* text = atk_object_get_name(accessible);
    return text != nullptr ? text : "";
}

std::string accessibleValueText(wxSlider& slider) {
    AtkObject* accessible = sliderAccessible(slider);
    if (accessible == nullptr || !ATK_IS_VALUE(accessible)) return {};
    gdouble current = 0;
    gchar* text = nullptr;
    atk_value_get_value_and_text(ATK_VALUE(accessible), &current, &text);
    std::string result = text != nullptr ? text : "";
    g_free(text);
    return result;
}

} // namespace AccessibleSlider
