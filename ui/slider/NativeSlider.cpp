/*
 * Searches a slider's widget tree depth first for its range widget; the result is null when there
 * is none, so callers check it.
 */
#include "ui/slider/NativeSlider.h"

#include <wx/slider.h>

namespace {

GtkRange* findRange(GtkWidget* widget) {
    if (GTK_IS_RANGE(widget)) return GTK_RANGE(widget);
    if (!GTK_IS_CONTAINER(widget)) return nullptr;
    // The list is a new one and ours to free; the widgets in it are not.
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    GtkRange* found = nullptr;
    for (GList* child = children; child != nullptr && found == nullptr; child = child->next) {
        found = findRange(GTK_WIDGET(child->data));
    }
    g_list_free(children);
    return found;
}

} // namespace

GtkRange* NativeSlider::range(wxSlider& slider) {
    return findRange(static_cast<GtkWidget*>(slider.GetHandle()));
}
