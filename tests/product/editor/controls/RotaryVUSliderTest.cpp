// The level ring of the rotary knobs: its ends, where it is drawn, what it repaints and whether
// the knob covers it.

#include "ControlTestSupport.h"

#include "product/editor/controls/RotaryVUSlider.h"

#include <cmath>

using namespace controltest;

namespace
{
    /** Draws the knob as a blue disc over the whole ring area, so that the order shows. */
    class DiscLook : public juce::LookAndFeel_V4
    {
    public:
        // Ignores the angles and fills the whole given bounds in blue. Any pixel the knob covers
        // on top therefore reads blue, so a red ring pixel shows that the ring was painted over
        // it.
        void drawRotarySlider (juce::Graphics& g, int x, int y, int w, int h, float, float, float, juce::Slider&) override
        {
            g.setColour (juce::Colours::blue);
            g.fillEllipse ((float) x, (float) y, (float) w, (float) h);
        }
    };

    /** Counts its ring rebuilds. */
    class CountingVUSlider : public RotaryVUSlider
    {
    public:
        // Counts each path rebuild before delegating, so the tests can tell whether a setVuRange
        // call rebuilt the ring.
        void updateVuPath() override
        {
            ++rebuilds;
            RotaryVUSlider::updateVuPath();
        }

        int rebuilds = 0;
    };

    /** A 200 x 200 knob without a text box, the ring square filling it. */
    void setUp (RotaryVUSlider& slider, juce::LookAndFeel& look)
    {
        slider.setLookAndFeel (&look);
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // JUCE's Slider expects non-negative rotary angles, so a full turn is added to -132 and
        // 132 degrees. The sweep stays 264 degrees, and the final true stops rotation at the ends.
        slider.setRotaryParameters (juce::degreesToRadians (-132.0f) + juce::MathConstants<float>::twoPi,
                                    juce::degreesToRadians (132.0f) + juce::MathConstants<float>::twoPi, true);
        slider.setSize (200, 200);
    }

    // Reads the pixel at an angle (0 up, clockwise) and a radius from the centre of a 200 x 200
    // snapshot. Subtracting 0.5 before rounding picks the pixel whose centre lies nearest the
    // point.
    juce::Colour colourAt (const juce::Image& image, float degrees, float radius)
    {
        const auto a = juce::degreesToRadians (degrees);
        return image.getPixelAt (juce::roundToInt (100.0f + radius * std::sin (a) - 0.5f),
                                 juce::roundToInt (100.0f - radius * std::cos (a) - 0.5f));
    }

    // The thresholds tolerate antialiasing: a pixel counts only when its main channel is strong,
    // the opposite channel weak and the pixel nearly opaque.
    bool isRed (juce::Colour c)   { return c.getRed() > 200 && c.getBlue() < 60 && c.getAlpha() > 200; }
    bool isBlue (juce::Colour c)  { return c.getBlue() > 200 && c.getRed() < 60 && c.getAlpha() > 200; }
}

TEST (RotaryVUSliderTest, RangesAreClampedAndSortedAndAnUnchangedPairDoesNothing)
{
    // a and b are passed to setVuRange, and low and high are the ends expected after sorting and
    // clamping to 0..1. For example, 1.5 and -0.5 become 0 and 1.
    struct RangeCase { const char* name; float a, b, low, high; };
    const RangeCase cases[] =
    {
        { "in order", 0.2f, 0.6f, 0.2f, 0.6f },
        { "reversed", 0.6f, 0.2f, 0.2f, 0.6f },
        { "outside 0..1", -1.0f, 2.0f, 0.0f, 1.0f },
        { "outside and reversed", 1.5f, -0.5f, 0.0f, 1.0f },
        { "equal ends", 0.4f, 0.4f, 0.4f, 0.4f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DiscLook look;
        CountingVUSlider slider;
        setUp (slider, look);
        // Rebuilds are counted from here, so any that setUp causes are excluded.
        const auto before = slider.rebuilds;

        slider.setVuRange (c.a, c.b);
        EXPECT_FLOAT_EQ (slider.getRingLow(), c.low);
        EXPECT_FLOAT_EQ (slider.getRingHigh(), c.high);
        EXPECT_EQ (slider.rebuilds, before + 1);

        // Both calls name the stored pair once sorted and clamped, so neither may rebuild. For
        // "outside and reversed" they pass (-0.5, 1.5) and (0, 1), and both become 0..1.
        slider.setVuRange (c.b, c.a);
        slider.setVuRange (c.low, c.high);
        EXPECT_EQ (slider.rebuilds, before + 1) << "the same pair again rebuilds and repaints nothing";
        // Detaches the local look from the slider before both go out of scope at the end of the
        // iteration.
        slider.setLookAndFeel (nullptr);
    }
}

TEST (RotaryVUSliderTest, AFreshSliderAndEqualEndsShowNoRing)
{
    DiscLook look;
    RotaryVUSlider slider;
    setUp (slider, look);
    // A new slider starts with both ring ends at 1, an empty range that draws nothing.
    EXPECT_FLOAT_EQ (slider.getRingLow(), 1.0f);
    EXPECT_FLOAT_EQ (slider.getRingHigh(), 1.0f);

    // Scans every pixel of a fresh snapshot; any red pixel means a ring was drawn.
    const auto noRedPixel = [&slider]
    {
        const auto image = slider.createComponentSnapshot (slider.getLocalBounds());

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (isRed (image.getPixelAt (x, y)))
                    return false;

        return true;
    };

    EXPECT_TRUE (noRedPixel());
    slider.setVuRange (0.2f, 0.7f);
    EXPECT_FALSE (noRedPixel());
    slider.setVuRange (0.5f, 0.5f);
    EXPECT_TRUE (noRedPixel());
    slider.setLookAndFeel (nullptr);
}

TEST (RotaryVUSliderTest, ARingFromZeroToOneSpansTheRulersFirstToLastTick)
{
    // angleOf maps 0..1 linearly onto -132..132 degrees (-132 + 264 v), so 0.5 lands at 12
    // o'clock.
    EXPECT_NEAR (RotaryVUSlider::angleOf (0.0f), juce::degreesToRadians (-132.0f), 1e-6);
    EXPECT_NEAR (RotaryVUSlider::angleOf (1.0f), juce::degreesToRadians (132.0f), 1e-6);
    EXPECT_NEAR (RotaryVUSlider::angleOf (0.5f), 0.0f, 1e-6);

    DiscLook look;
    RotaryVUSlider slider;
    setUp (slider, look);
    slider.setVuRange (0.0f, 1.0f);
    const auto image = slider.createComponentSnapshot (slider.getLocalBounds());

    // The ring's band is 0.88 .. 1 of the radius with the default thickness.
    for (const auto degrees : { -130.0f, -60.0f, 0.0f, 90.0f, 130.0f })
        EXPECT_TRUE (isRed (colourAt (image, degrees, 94.0f))) << degrees;

    // -135 and 135 degrees lie just beyond the 264-degree sweep and 180 is straight down, so no
    // ring may show there.
    for (const auto degrees : { -135.0f, 180.0f, 135.0f })
        EXPECT_FALSE (isRed (colourAt (image, degrees, 94.0f))) << degrees;

    slider.setLookAndFeel (nullptr);
}

TEST (RotaryVUSliderTest, TheKnobOverRingFlagDecidesWhichIsOnTop)
{
    for (const auto knobOverRing : { false, true })
    {
        SCOPED_TRACE (knobOverRing ? "knob over ring" : "ring over knob");
        DiscLook look;
        RotaryVUSlider slider;
        setUp (slider, look);

        if (knobOverRing)
            slider.setKnobRingFlag();

        slider.setVuRange (0.25f, 0.75f);
        // 0 degrees corresponds to 0.5, which lies inside 0.25..0.75, so the disc and the ring
        // both cover the sampled pixel. Its colour shows which of the two was painted last.
        const auto pixel = colourAt (slider.createComponentSnapshot (slider.getLocalBounds()), 0.0f, 94.0f);
        EXPECT_TRUE (knobOverRing ? isBlue (pixel) : isRed (pixel)) << pixel.toDisplayString (true);
        slider.setLookAndFeel (nullptr);
    }
}

TEST (RotaryVUSliderTest, OnlyTheSectorAnEndSweptIsRepainted)
{
    DiscLook look;
    RotaryVUSlider slider;
    setUp (slider, look);
    slider.setVuRange (0.1f, 0.5f);

    // The upper end moves from 12 o'clock a little clockwise: the repaint stays in the top right
    // quarter, far from the lower end at the bottom left.
    slider.setVuRange (0.1f, 0.6f);
    // The upper end swept from 0 to -132 + 264 x 0.6 = 26.4 degrees. The repaint area must
    // therefore start at or right of the centre column (x 99), end at or above the centre row
    // (bottom 101) and cover less than a quarter of the knob.
    const auto area = slider.getLastRepaintArea();
    EXPECT_FALSE (area.isEmpty());
    EXPECT_GE (area.getX(), 99);
    EXPECT_LE (area.getBottom(), 101);
    EXPECT_LT (area.getWidth() * area.getHeight(), 200 * 200 / 4);

    slider.setVuRange (0.1f, 0.6f);
    EXPECT_EQ (slider.getLastRepaintArea(), area) << "nothing rebuilt";
    slider.setLookAndFeel (nullptr);
}

TEST (RotaryVUSliderTest, ThicknessAndInsetWaitForTheNextLayout)
{
    DiscLook look;
    RotaryVUSlider slider;
    setUp (slider, look);
    slider.setVuRange (0.0f, 1.0f);
    // The ring path's bounds taken before the setters are the reference for both checks.
    const auto before = slider.getRingPath().getBounds();

    slider.setRingInset (10.0f);
    slider.setRingThickness (0.5f);
    // setRingInset and setRingThickness only store their values; the path keeps its old bounds
    // until the next layout.
    EXPECT_EQ (slider.getRingPath().getBounds(), before);

    slider.setUiScale (1.5f);   // lays the slider out again
    const auto after = slider.getRingPath().getBounds();
    EXPECT_NEAR (after.getX(), before.getX() + 15.0f, 0.01f) << "inset 10 at 150 %";
    // The inset applies on both sides: 15 pixels on the left plus 15 on the right shrink the width
    // by 30.
    EXPECT_NEAR (after.getWidth(), before.getWidth() - 30.0f, 0.01f);
    slider.setLookAndFeel (nullptr);
}
