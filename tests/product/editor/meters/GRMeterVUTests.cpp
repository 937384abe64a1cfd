#include "product/editor/EditorComponentTestSupport.h"

#include "product/editor/meters/GRMeterVU.h"
#include "product/editor/meters/MeterColours.h"

#include <functional>

using namespace EditorComponentTestSupport;

namespace
{
    /** Held value of a step of `peak` dB at frame 0 followed by `rest` dB, `frame` frames later:
        held for 80 frames, then falling 0.075 dB a frame down to the rest value. */
    float expectedHeld (float peak, float rest, int frame)
    {
        if (frame <= 80)
            return peak;

        return juce::jmax (rest, peak - 0.075f * (float) (frame - 80));
    }

    class GRMeterVUTest : public ::testing::Test
    {
    protected:
        GRMeterVUTest()
        {
            meter.setVisible (true);
            meter.setRange (-12.0f, 0.0f);
        }

        /** One editor frame: the values, then the peak hold. */
        void frame (std::initializer_list<float> reductions)
        {
            int channel = 0;

            for (auto r : reductions)
                meter.setChannelValue (channel++, -r);

            meter.updatePeaks();
        }

        GRMeterVU meter;
    };
}

TEST_F (GRMeterVUTest, StartsWithFourChannelsOfWhichOnlyTheFirstIsDrawn)
{
    EXPECT_EQ (meter.getNumChannels(), 4);
    EXPECT_TRUE (meter.isChannelOn (0));

    for (int channel = 1; channel < 4; ++channel)
        EXPECT_FALSE (meter.isChannelOn (channel)) << channel;

    EXPECT_EQ (meter.getHoldFrames(), 80);
}

TEST_F (GRMeterVUTest, PeakIsHeldThenFallsAtMostPointZeroSevenFiveDecibelsAFrame)
{
    const float peak = 6.0f, rest = 1.0f;
    frame ({ peak });

    for (int f = 1; f <= 160; ++f)
    {
        frame ({ rest });
        ASSERT_NEAR (meter.getHeldValue (0), expectedHeld (peak, rest, f), 1.0e-4f) << "frame " << f;
    }

    EXPECT_FLOAT_EQ (meter.getHeldValue (0), rest) << "the fall stops at the current value";
}

TEST_F (GRMeterVUTest, AHigherValueRestartsTheHoldAndAnEqualOneKeepsIt)
{
    frame ({ 4.0f });

    for (int f = 0; f < 50; ++f)
        frame ({ 2.0f });

    EXPECT_EQ (meter.getHoldCounter (0), 50);

    frame ({ 4.0f });
    EXPECT_EQ (meter.getHoldCounter (0), 0) << "reaching the held value again restarts the hold";

    frame ({ 5.0f });
    EXPECT_FLOAT_EQ (meter.getHeldValue (0), 5.0f);

    for (int f = 1; f <= 100; ++f)
        frame ({ 3.0f });

    EXPECT_NEAR (meter.getHeldValue (0), expectedHeld (5.0f, 3.0f, 100), 1.0e-4f);
}

TEST_F (GRMeterVUTest, ChannelsHoldTheirPeaksIndependently)
{
    for (int numChannels = 1; numChannels <= 4; ++numChannels)
    {
        GRMeterVU m;
        m.setVisible (true);
        m.setRange (-12.0f, 0.0f);

        for (int c = 0; c < numChannels; ++c)
            m.setChannelOn (c, true);

        // Channel c peaks at 2 + c dB on frame c, then sits at 0.5 dB.
        for (int f = 0; f <= 120; ++f)
        {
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

    const struct { float value; float degrees; } cases[] = {
        { 0.0f, 0.0f }, { 3.0f, 60.0f }, { 6.0f, 120.0f }, { 9.0f, 120.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (meter.needleAngleFor (c.value), c.degrees) << c.value << " dB";

    meter.setRange (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (meter.needleAngleFor (3.0f), 0.0f) << "a span of 0 dB leaves the needle at rest";
}

// Mirrored, as the editor sets it: at rest the needle leans right; at full reduction it leans left.
TEST_F (GRMeterVUTest, MirroredNeedleMovesFromRightToLeft)
{
    setUpMeter (meter, meterGroupLayouts[0], 6.0f);

    const juce::Rectangle<int> leftHalf (0, 0, 131, 150), rightHalf (131, 0, 131, 150);

    meter.setChannelValue (0, 0.0f);
    meter.updateDisplay();
    auto image = render (meter);
    EXPECT_GT (countReddish (image, rightHalf), 50);
    EXPECT_EQ (countReddish (image, leftHalf), 0);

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
            meter.setChannelValue (c, -2.0f - 2.5f * (float) c);
        }

        meter.updatePeaks();

        const auto image = render (meter, juce::Colour (0xfff0e8d8));
        checkSnapshot (image, layout.group.getWidth(), layout.group.getHeight(), "vu_meter_" + scaleName (layout.scale));
        EXPECT_GT (countReddish (image, image.getBounds()), 200);
    }
}

namespace
{
    /** The meter in front of a plain panel that keeps its picture between frames the way a
        window does: what the meter repaints is drawn again, everything else stays. */
    struct RepaintedScreen : public juce::Component
    {
        RepaintedScreen()
        {
            // Not opaque, so that the kept picture has the same pixel format as the full one.
            addAndMakeVisible (meter);
            setBufferedToImage (true);
            setVisible (true);
        }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xfff0e8d8)); }

        /** The kept picture, brought up to date with the areas repainted since the last call. */
        juce::Image shown()
        {
            juce::Image image (juce::Image::ARGB, getWidth(), getHeight(), true);
            juce::Graphics g (image);
            getCachedComponentImage()->paint (g);
            return image;
        }

        GRMeterVU meter;
    };

    /** Pixels that differ by more than a level in a channel. JUCE's renderer clamps path edges
        beyond the right of the clip into its last column, which can move a pixel there by one
        level: a partial repaint never matches a full one more closely than that, while a needle
        or an arc left behind differs by tens of levels. */
    int differingPixels (const juce::Image& a, const juce::Image& b)
    {
        int count = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

                if (std::abs (p.getRed() - q.getRed()) > 1 || std::abs (p.getGreen() - q.getGreen()) > 1
                    || std::abs (p.getBlue() - q.getBlue()) > 1 || std::abs (p.getAlpha() - q.getAlpha()) > 1)
                    ++count;
            }

        return count;
    }
}

// The meter repaints only what changed (the needles' old and new place, the arcs when a held value
// moved): after every step the kept picture must equal a full repaint, or a needle or an arc was
// left behind.
TEST (GRMeterVURepaints, KeptPictureMatchesAFullRepaintAfterEveryStep)
{
    struct Step
    {
        const char* what;
        std::function<void (GRMeterVU&)> apply;
    };

    const auto values = [] (float first, float second)
    {
        return [=] (GRMeterVU& m)
        {
            m.setChannelValue (0, -first);
            m.setChannelValue (1, -second);
            m.updatePeaks();
        };
    };

    const std::vector<Step> steps = {
        { "needle rises, arc grows", values (3.0f, 1.0f) },
        { "needle rises further", values (7.5f, 2.0f) },
        { "needle falls, arc held", values (2.0f, 0.5f) },
        { "needle pinned past the range", values (20.0f, 0.0f) },
        { "second channel switched on", [] (GRMeterVU& m) { m.setChannelOn (1, true); m.updateDisplay(); } },
        { "both move", values (4.0f, 6.0f) },
        { "arcs fall after the hold", [=] (GRMeterVU& m) { for (int f = 0; f < 400; ++f) values (0.5f, 1.5f) (m); } },
        { "second arc outgrows the first", values (0.5f, 9.0f) },
        { "second channel switched off", [] (GRMeterVU& m) { m.setChannelOn (1, false); m.updateDisplay(); } },
        { "range widened", [] (GRMeterVU& m) { m.setRange (-24.0f, 0.0f); } },
        { "needle back at rest", values (0.0f, 0.0f) },
    };

    for (const auto& layout : meterGroupLayouts)
    {
        RepaintedScreen screen;
        screen.setBounds (layout.group);
        setUpMeter (screen.meter, layout, 12.0f);
        screen.shown();

        for (const auto& step : steps)
        {
            step.apply (screen.meter);
            const auto shown = screen.shown();
            EXPECT_EQ (differingPixels (shown, render (screen)), 0) << step.what << " at " << scaleName (layout.scale);
        }
    }
}
