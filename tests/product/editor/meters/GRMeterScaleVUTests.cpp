/*
 * Tests the gain-reduction meter scales: the VU scale's offset glide, driven one timer tick at a
 * time, snapshots of both modes at each layout, which dB spans draw marks, and the bar scale's
 * layout. Each scale is rendered into an image by the shared helpers, then either compared with a
 * stored snapshot or written out as one. countPainted measures how much of an image is not fully
 * transparent.
 */
#include "product/editor/EditorComponentTestSupport.h"

#include "product/editor/meters/GRMeterScaleVU.h"

#include <cmath>

using namespace EditorComponentTestSupport;

namespace
{
    /** Pixels that are not fully transparent. */
    int countPainted (const juce::Image& image)
    {
        // Counts only pixels with nonzero alpha, so it is meaningful only for images rendered
        // without a background colour.
        int count = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return count;
    }
}

TEST (GRMeterScaleVUGlide, AbsoluteOffsetGlidesAnEighthOfTheWayAndSettles)
{
    GRMeterScaleVU scale;
    scale.setScaleMode (GRMeterScaleVU::absolute);
    scale.setTargetOffset (6.0);
    // The glide advances only when timerCallback is called here, so the test controls every step.
    scale.startGlide();

    // After n ticks the shown offset is 6 (1 - (7/8)^n); it settles on the first tick that finds
    // it within 0.01 dB: 6 (7/8)^n < 0.01 first holds at n = 48, so tick 49 settles.
    for (int tick = 1; tick <= 48; ++tick)
    {
        scale.timerCallback();
        // Each tick closes an eighth of the remaining gap: tick 1 shows 0.75, and tick 2 shows 6 x
        // (1 - 0.765625) = 1.40625.
        ASSERT_NEAR (scale.getShownOffset(), 6.0 * (1.0 - std::pow (0.875, tick)), 1.0e-9) << "tick " << tick;
        ASSERT_TRUE (scale.isGliding()) << "tick " << tick;
    }

    scale.timerCallback();
    // Settling snaps exactly onto the target, so equality is tested without a tolerance.
    EXPECT_EQ (scale.getShownOffset(), 6.0);
    EXPECT_FALSE (scale.isGliding());

    // Back in relative mode the numbers glide to 0.
    scale.setScaleMode (GRMeterScaleVU::relative);
    scale.startGlide();
    scale.timerCallback();
    // One tick toward 0 from 6 leaves 6 x 0.875 = 5.25.
    EXPECT_NEAR (scale.getShownOffset(), 6.0 * 0.875, 1.0e-9);
}

TEST (GRMeterScaleVUSnapshots, BothModesAtEveryScale)
{
    for (const auto& layout : meterGroupLayouts)
        for (auto mode : { GRMeterScaleVU::relative, GRMeterScaleVU::absolute })
        {
            GRMeterScaleVU scale;
            setUpScale (scale, layout, 12.0f);
            scale.setScaleMode (mode);

            if (mode == GRMeterScaleVU::absolute)
            {
                scale.setTargetOffset (-4.0);

                // 100 ticks are far more than the glide to -4 dB needs to settle, so the snapshot
                // shows the final offset.
                for (int tick = 0; tick < 100; ++tick)
                    scale.timerCallback();
            }

            const auto name = juce::String ("vu_scale_") + (mode == GRMeterScaleVU::relative ? "relative_" : "absolute_")
                            + scaleName (layout.scale);
            checkSnapshot (render (scale, juce::Colour (0xfff0e8d8)), layout.group.getWidth(), layout.group.getHeight(), name);
        }
}

TEST (GRMeterScaleVUSpans, EveryTableSpanDrawsMarksAndOtherSpansOnlyTheFrame)
{
    const auto& layout = meterGroupLayouts[0];

    GRMeterScaleVU unmarked;
    setUpScale (unmarked, layout, 5.0f);
    // A 5 dB span is not among the spans below, so this image holds only what every span draws.
    const auto framePixels = countPainted (render (unmarked));
    EXPECT_GT (framePixels, 0) << "arc, zero mark and captions";

    for (auto span : { 2, 3, 4, 6, 8, 9, 12, 18, 24, 32 })
    {
        GRMeterScaleVU scale;
        setUpScale (scale, layout, (float) span);
        const auto image = render (scale, juce::Colour (0xfff0e8d8));
        // render without a colour keeps the background transparent for counting; 200 pixels beyond
        // the frame stand for the dots and numbers.
        EXPECT_GT (countPainted (render (scale)), framePixels + 200) << span << " dB: dots and numbers";
        writeSnapshot (image, "vu_scale_span_" + juce::String (span));
    }
}

TEST (GRMeterScaleBar, NumbersAndTicksDownTheRightEdge)
{
    GRMeterScale scale;
    scale.setVisible (true);
    scale.setRange (-12.0f, 0.0f);
    scale.setBounds (0, 0, 40, 240);

    const auto image = render (scale);
    int paintedLeft = 0, paintedRight = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            (x < 20 ? paintedLeft : paintedRight) += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

    EXPECT_GT (paintedRight, paintedLeft) << "right-justified against the edge";
    EXPECT_GT (paintedRight, 100);
    writeSnapshot (image, "bar_scale_100");
}
