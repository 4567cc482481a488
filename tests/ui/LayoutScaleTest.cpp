/*
 * Checks how the measured text size becomes a scale factor, and what that factor does to the
 * window's fixed layout. Each test builds a LayoutScale from a widest label and a line height and
 * compares numbers and rectangles, so no window is created. The last test carries the rectangles
 * of designRects() through a range of factors and looks for overlapping pairs.
 */
#include "ui/LayoutScale.h"
#include "ui/WindowLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(LayoutScale, FollowsTheLargerOfTheTextsWidthAndHeightAndNeverShrinks) {
    struct Case {
        int widestLabel;
        int lineHeight;
        double factor;
    };
    // Each ratio is taken against 118 by 17. For 153 by 20 the width gives about 1.30 and the
    // height 1.18, so the width decides; 100 by 15 gives two ratios below 1 and is held at 1.
    for (const Case& c : {
             Case{118, 17, 1.0},         // the design's own text size
             Case{100, 15, 1.0},         // smaller text keeps the design
             Case{118 * 3 / 2, 17, 1.5}, // wider letters alone
             Case{118, 34, 2.0},         // taller lines alone
             Case{153, 20, 153.0 / 118}, // 120 dots per inch: width leads
             Case{120, 24, 24.0 / 17},   // a narrow tall font: height leads
         }) {
        EXPECT_DOUBLE_EQ(LayoutScale::forText(c.widestLabel, c.lineHeight).factor(), c.factor)
            << c.widestLabel << " by " << c.lineHeight;
    }
}

TEST(LayoutScale, AtTheDesignSizeEveryNumberStaysAsWritten) {
    // Both ratios are exactly 1 here, so the comparisons below can demand equality with no
    // rounding allowance.
    const LayoutScale scale =
        LayoutScale::forText(layout::designWidestLabel, layout::designLineHeight);
    for (const layout::SliderPlace& place : layout::sliders) {
        EXPECT_EQ(scale.rect(place.x, place.y, layout::sliderWidth, layout::sliderHeight),
                  wxRect(place.x, place.y, layout::sliderWidth, layout::sliderHeight));
        EXPECT_EQ(scale.point(place.x + 4, place.y + 26), wxPoint(place.x + 4, place.y + 26));
    }
    EXPECT_EQ(scale.length(600), 600);
    EXPECT_EQ(scale.length(450), 450);
}

// Every fixed-size control of the layout, as designed.
std::vector<std::pair<std::string, wxRect>> designRects() {
    std::vector<std::pair<std::string, wxRect>> rects;
    for (const layout::SliderPlace& place : layout::sliders) {
        rects.emplace_back("slider " + std::to_string(place.id),
                           wxRect(place.x, place.y, layout::sliderWidth, layout::sliderHeight));
    }
    rects.emplace_back("Start Audio", wxRect(layout::startButtonX, layout::startButtonY,
                                             layout::buttonWidth, layout::buttonHeight));
    rects.emplace_back("Stop Audio", wxRect(layout::stopButtonX, layout::stopButtonY,
                                            layout::buttonWidth, layout::buttonHeight));
    rects.emplace_back("device list", wxRect(layout::deviceListX, layout::deviceListY,
                                             layout::deviceListWidth, layout::deviceListHeight));
    return rects;
}

// Rounding each control's corner and size apart could make neighbours 2 pixels apart touch or
// overlap; scaled edges cannot. Every factor from 1 to 3 in steps of one widest-label pixel.
TEST(LayoutScale, ScaledControlsStayApartAndKeepTheirSizeAtEveryFactor) {
    const std::vector<std::pair<std::string, wxRect>> design = designRects();
    for (int widest = layout::designWidestLabel; widest <= 3 * layout::designWidestLabel;
         ++widest) {
        // The line height stays at the design's, a ratio of 1, so the label width alone sets the
        // factor.
        const LayoutScale scale = LayoutScale::forText(widest, layout::designLineHeight);
        SCOPED_TRACE("factor " + std::to_string(scale.factor()));
        std::vector<wxRect> scaled;
        for (const auto& [name, rect] : design) {
            // Kept in the order of design, so that one index finds both a scaled rectangle and its
            // name below.
            scaled.push_back(scale.rect(rect.x, rect.y, rect.width, rect.height));
            // Two rounded edges, each up to half a pixel off, can leave the size a whole pixel
            // off.
            EXPECT_LE(std::abs(scaled.back().width - rect.width * scale.factor()), 1.0) << name;
            EXPECT_LE(std::abs(scaled.back().height - rect.height * scale.factor()), 1.0) << name;
        }
        for (std::size_t i = 0; i < scaled.size(); ++i) {
            // Starting after i compares each pair once and no control with itself.
            for (std::size_t j = i + 1; j < scaled.size(); ++j) {
                EXPECT_FALSE(scaled[i].Intersects(scaled[j]))
                    << design[i].first << " and " << design[j].first;
            }
        }
        // The first failing factor reports all its pairs, then ends the test instead of repeating
        // them for every larger factor.
        if (HasFailure()) return;
    }
}

} // namespace
