#include "tests/ui/ExpectedSliders.h"
#include "tests/ui/ExpectedValueTexts.h"
#include "tests/ui/FrameTest.h"
#include "ui/slider/AccessibleSlider.h"
#include "ui/slider/NativeSlider.h"
#include "ui/slider/SliderReadout.h"

#include <gtk/gtk.h>

#include <string>

namespace {

std::string tooltipOf(wxSlider* slider) {
    return std::string(slider->GetToolTipText().utf8_str());
}

TEST_F(FrameTest, EachSliderIsNamedByItsLabelAndSaysItsStartValue) {
    makeFrame();

    for (std::size_t row = 0; row < expectedSliders.size(); ++row) {
        SCOPED_TRACE(expectedSliders[row].label);
        wxSlider* slider = frame->sliderAt(row);
        EXPECT_EQ(tooltipOf(slider), expectedValueTexts[row].atStart);
        EXPECT_EQ(AccessibleSlider::accessibleName(*slider), expectedSliders[row].label);
        EXPECT_EQ(AccessibleSlider::accessibleValueText(*slider), expectedValueTexts[row].atStart);

        // The label is the one that names it, both ways round.
        AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(NativeSlider::range(*slider)));
        AtkObject* label =
            gtk_widget_get_accessible(static_cast<GtkWidget*>(frame->labelAt(row)->GetHandle()));
        AtkRelationSet* relations = atk_object_ref_relation_set(accessible);
        AtkRelation* labelledBy =
            atk_relation_set_get_relation_by_type(relations, ATK_RELATION_LABELLED_BY);
        ASSERT_NE(labelledBy, nullptr);
        GPtrArray* targets = atk_relation_get_target(labelledBy);
        ASSERT_EQ(targets->len, 1u);
        EXPECT_EQ(g_ptr_array_index(targets, 0), label);
        g_object_unref(relations);
        AtkRelationSet* labelRelations = atk_object_ref_relation_set(label);
        EXPECT_TRUE(
            atk_relation_set_contains_target(labelRelations, ATK_RELATION_LABEL_FOR, accessible));
        g_object_unref(labelRelations);
    }
}

// The native slider moved as the user's drag or keys move it: the toolkit's own change
// notification runs the frame's handler, and the tooltip and the accessible value follow, with
// the number the accessible object reports.
TEST_F(FrameTest, TooltipAndAccessibleValueFollowTheSlider) {
    makeFrame();

    for (int position : valueTextPositions) {
        for (std::size_t row = 0; row < expectedSliders.size(); ++row) {
            SCOPED_TRACE(std::string(expectedSliders[row].label) + " at " +
                         std::to_string(position));
            wxSlider* slider = frame->sliderAt(row);
            GtkRange* range = NativeSlider::range(*slider);
            ASSERT_NE(range, nullptr);
            gtk_range_set_value(range, position);

            const std::string expected = expectedValueText(expectedValueTexts[row], position);
            EXPECT_EQ(parameterField(frame->parameters(), row).load(),
                      static_cast<float>(position) * expectedSliders[row].scale);
            EXPECT_EQ(tooltipOf(slider), expected);
            EXPECT_EQ(AccessibleSlider::accessibleValueText(*slider), expected);
            gdouble number = -1;
            gchar* text = nullptr;
            atk_value_get_value_and_text(ATK_VALUE(gtk_widget_get_accessible(GTK_WIDGET(range))),
                                         &number, &text);
            EXPECT_EQ(number, position);
            g_free(text);
        }
    }
}

// A field changed without moving the slider (start-up values, a loaded setting) shows as soon
// as the pointer comes to the slider, before its tooltip opens.
TEST_F(FrameTest, AValueSetBesideTheSliderShowsOnHover) {
    makeFrame();
    const std::size_t row = 22; // AM Osc1 Freq
    wxSlider* slider = frame->sliderAt(row);
    parameterField(const_cast<SynthParams&>(frame->parameters()), row).store(7.5f);
    EXPECT_EQ(tooltipOf(slider), "AM Osc1 Freq: 5 Hz");

    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetEventObject(slider);
    slider->ProcessWindowEvent(enter);
    EXPECT_EQ(tooltipOf(slider), "AM Osc1 Freq: 7.5 Hz");
    EXPECT_EQ(AccessibleSlider::accessibleValueText(*slider), "AM Osc1 Freq: 7.5 Hz");

    parameterField(const_cast<SynthParams&>(frame->parameters()), row).store(2.0f);
    SliderReadout::refresh(*slider);
    EXPECT_EQ(tooltipOf(slider), "AM Osc1 Freq: 2 Hz");
}

// Only our sliders say more than GTK does: any other scale answers with the bare number.
TEST_F(FrameTest, AScaleWithoutAReadoutHasNoValueText) {
    makeFrame();
    auto* other = new wxSlider(frame, wxID_ANY, 3, 0, 10);
    EXPECT_EQ(AccessibleSlider::accessibleValueText(*other), "");
    EXPECT_EQ(AccessibleSlider::accessibleName(*other), "");
}

} // namespace
