/*
 * Checks the gain-reduction VU meter's peak hold and needle mapping on a bare meter, then draws it
 * as the editor lays it out using the shared test support's setUpMeter, render, countReddish and
 * checkSnapshot. Each simulated editor frame writes every channel's value and then calls
 * updatePeaks once, so hold counters advance one step per frame. expectedHeld gives the held value
 * the meter should show, and each test compares against it frame by frame.
 */
#include "EditorComponentTestSupport.h"

#include "product/editor/meters/GRMeterVU.h"
#include "product/editor/meters/MeterColours.h"

using namespace EditorComponentTestSupport;

namespace
{
    /** Held value of a step of `peak` dB at frame 0 followed by `rest` dB, `frame` frames later:
        held for 80 frames, then falling 0.075 dB a frame down to the rest value. */
    float expectedHeld (float peak, float rest, int frame)
    {
        // Frames 0 to 80 still show the peak. From frame 81 the fall starts: peak 6, rest 1 at
        // frame 100 gives 6 - 0.075 * 20 = 4.5.
        if (frame <= 80)
            return peak;

        // jmax stops the fall at the current value. From 6 dB to 1 dB the fall takes 5 / 0.075 ≈
        // 67 frames, so it reaches rest near frame 147.
        return juce::jmax (rest, peak - 0.075f * (float) (frame - 80));
    }

    class GRMeterVUTest : public ::testing::Test
    {
    protected:
        // Every test here uses a meter that is visible and spans 12 dB of reduction.
        GRMeterVUTest()
        {
            meter.setVisible (true);
            meter.setRange (-12.0f, 0.0f);
        }

        /** One editor frame: the values, then the peak hold. */
        void frame (std::initializer_list<float> reductions)
        {
            // Channels are filled in list order from 0, so a list of one value touches only
            // channel 0.
            int channel = 0;

            // A reduction of r dB is written as the value -r. getHeldValue reads back the positive
            // reduction that the tests compare with r.
            for (auto r : reductions)
                meter.setChannelValue (channel++, -r);

            // updatePeaks runs once, after all channels are written, so each call to frame counts
            // as exactly one hold frame.
            meter.updatePeaks();
        }

        GRMeterVU meter;
    };
}

TEST_F (GRMeterVUTest, StartsWithFourChannelsOfWhichOnlyTheFirstIsDrawn)
{
    // A new meter has four channels, channel 0 switched on, and an 80-frame hold.
    EXPECT_EQ (meter.getNumChannels(), 4);
    EXPECT_TRUE (meter.isChannelOn (0));

    for (int channel = 1; channel < 4; ++channel)
        EXPECT_FALSE (meter.isChannelOn (channel)) << channel;

    EXPECT_EQ (meter.getHoldFrames(), 80);
}

TEST_F (GRMeterVUTest, PeakIsHeldThenFallsAtMostPointZeroSevenFiveDecibelsAFrame)
{
    const float peak = 6.0f, rest = 1.0f;
    // Frame 0 sets the peak. The loop's frame f is then compared with expectedHeld at f.
    frame ({ peak });

    for (int f = 1; f <= 160; ++f)
    {
        frame ({ rest });
        ASSERT_NEAR (meter.getHeldValue (0), expectedHeld (peak, rest, f), 1.0e-4f) << "frame " << f;
    }

    // After 160 frames the 5 dB fall, which ends near frame 147, has already stopped at rest.
    EXPECT_FLOAT_EQ (meter.getHeldValue (0), rest) << "the fall stops at the current value";
}

TEST_F (GRMeterVUTest, AHigherValueRestartsTheHoldAndAnEqualOneKeepsIt)
{
    frame ({ 4.0f });

    for (int f = 0; f < 50; ++f)
        frame ({ 2.0f });

    // The counter counts frames since the held peak was set: 50 lower frames leave it at 50.
    EXPECT_EQ (meter.getHoldCounter (0), 50);

    frame ({ 4.0f });
    // A value equal to the held one, not only a higher one, sets the counter back to 0.
    EXPECT_EQ (meter.getHoldCounter (0), 0) << "reaching the held value again restarts the hold";

    frame ({ 5.0f });
    EXPECT_FLOAT_EQ (meter.getHeldValue (0), 5.0f);

    for (int f = 1; f <= 100; ++f)
        frame ({ 3.0f });

    // The hold restarted at 5 dB. After 100 frames of 3 dB the expected value is 5 - 0.075 * 20 =
    // 3.5.
    EXPECT_NEAR (meter.getHeldValue (0), expectedHeld (5.0f, 3.0f, 100), 1.0e-4f);
}

TEST_F (GRMeterVUTest, ChannelsHoldTheirPeaksIndependently)
{
    for (int numChannels = 1; numChannels <= 4; ++numChannels)
    {
        GRMeterVU m;
        m.setVisible (true);
        m.setRange (-12.0f, 0.0f);

        // Channels 1 to 3 are off by default, so each one used is switched on first.
        for (int c = 0; c < numChannels; ++c)
            m.setChannelOn (c, true);

        // Channel c peaks at 2 + c dB on frame c, then sits at 0.5 dB.
        for (int f = 0; f <= 120; ++f)
        {
            // Channel c peaks only on frame c, so at frame 120 it has aged 120 - c frames. Channel
            // 3 holds 5 dB for 117 frames: 5 - 0.075 * 37 = 2.225.
            for (int c = 0; c < numChannels; ++c)
                m.setChannelValue (c, f == c ? -(2.0f + (float) c) : -0.5f);

            m.updatePeaks();
        }

        for (int c = 0; c < numChannels; ++c)
            EXPECT_NEAR (m.getHeldValue (c), expectedHeld (2.0f + (float) c, 0.5f, 120 - c), 1.0e-4f)
                << numChannels << " channels, channel " << c;
    }
}

TEST_F (GRMeterVUTest, NeedlePinsAtTheEndOfTheSweep)
{
    meter.setSweepAngle (120.0f);
    meter.setRange (-6.0f, 0.0f);

    // With a 120° sweep over 6 dB, 3 dB maps to 60°. 9 dB is past the range and stays at the
    // sweep's end.
    const struct { float value; float degrees; } cases[] = {
        { 0.0f, 0.0f }, { 3.0f, 60.0f }, { 6.0f, 120.0f }, { 9.0f, 120.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (meter.needleAngleFor (c.value), c.degrees) << c.value << " dB";

    // A zero-width range would divide by zero in a linear mapping; the expected angle is 0.
    meter.setRange (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (meter.needleAngleFor (3.0f), 0.0f) << "a span of 0 dB leaves the needle at rest";
}

// Mirrored, as the editor sets it: at rest the needle leans right; at full reduction it leans left.
TEST_F (GRMeterVUTest, MirroredNeedleMovesFromRightToLeft)
{
    // setUpMeter comes from the shared support and sets the meter up as the first layout with a 6
    // dB range.
    setUpMeter (meter, meterGroupLayouts[0], 6.0f);

    const juce::Rectangle<int> leftHalf (0, 0, 131, 150), rightHalf (131, 0, 131, 150);

    // A value of 0 means no reduction, so only the right half may show the red needle.
    meter.setChannelValue (0, 0.0f);
    meter.updateDisplay();
    auto image = render (meter);
    EXPECT_GT (countReddish (image, rightHalf), 50);
    EXPECT_EQ (countReddish (image, leftHalf), 0);

    // The value -6 is the full range. updatePeaks is called here, and the needle must then reach
    // the left half.
    meter.setChannelValue (0, -6.0f);
    meter.updatePeaks();
    image = render (meter);
    EXPECT_GT (countReddish (image, leftHalf), 50);
}

// The editor's meter at each scale, every channel drawn.
TEST (GRMeterVUSnapshots, FourChannelsAtEveryScale)
{
    for (const auto& layout : meterGroupLayouts)
    {
        GRMeterVU meter;
        setUpMeter (meter, layout, 12.0f);

        for (int c = 0; c < 4; ++c)
        {
            meter.setChannelOn (c, true);
            // Channels get reductions of 2, 4.5, 7 and 9.5 dB, so every needle sits inside the 12
            // dB range at a different place.
            meter.setChannelValue (c, -2.0f - 2.5f * (float) c);
        }

        meter.updatePeaks();

        const auto image = render (meter, juce::Colour (0xfff0e8d8));
        // checkSnapshot also checks that the image size equals the layout group's width and
        // height.
        checkSnapshot (image, layout.group.getWidth(), layout.group.getHeight(), "vu_meter_" + scaleName (layout.scale));
        EXPECT_GT (countReddish (image, image.getBounds()), 200);
    }
}
