#include "framework/editor/lookandfeel/LookTestSupport.h"

#include "product/editor/lookandfeel/KnobDrawing.h"
#include "product/editor/lookandfeel/KnobGeometry.h"

#include <cmath>

// The knobs are checked where their design puts something unmistakable: the white pointer line
// along the knob's angle, on a dark body, whatever the slider's skew.

using namespace LookTestSupport;

namespace
{
    enum class Knob
    {
        standard,
        chickenHead
    };

    juce::Image render (Knob knob, juce::Slider& slider, int size, float scale, juce::Colour background = juce::Colour (0xff2b2b2b))
    {
        auto image = makeCanvas (size, size, background);
        juce::Graphics g (image);

        if (knob == Knob::standard)
            drawStandardKnob (g, 0, 0, size, size, 0, slider, scale);
        else
            drawChickenHeadKnob (g, 0, 0, size, size, slider, scale);

        return image;
    }

    /** The brightness (0..255) at a distance from the centre, in the direction of an angle in
        degrees (0 up, clockwise). */
    float brightnessAt (const juce::Image& image, juce::Point<float> centre, float radius, double degrees)
    {
        const auto radians = degrees * 3.14159265358979323846 / 180.0;
        const auto x = centre.x + radius * (float) std::sin (radians);
        const auto y = centre.y - radius * (float) std::cos (radians);
        return image.getPixelAt ((int) x, (int) y).getBrightness() * 255.0f;
    }

    struct PointerCase
    {
        double proportion, degrees;
    };

    const PointerCase pointerCases[] = { { 0.0, -132.0 }, { 0.25, -66.0 }, { 0.5, 0.0 }, { 1.0, 132.0 } };
}

TEST (StandardKnobDrawing, PointerFollowsTheValue)
{
    juce::Slider slider;
    slider.setRange (-40.0, 20.0);

    for (const auto& c : pointerCases)
    {
        slider.setValue (-40.0 + 60.0 * c.proportion, juce::dontSendNotification);
        const auto image = render (Knob::standard, slider, 120, 1.0f);

        int diameter = 0;
        const auto knob = KnobGeometry::standardKnobBounds (0, 0, 120, 120, 0, 1.0f, diameter);
        const auto radius = 0.44f * knob.getWidth(); // inside the pointer line (0.375 .. 0.5 of the side)

        EXPECT_GT (brightnessAt (image, knob.getCentre(), radius, c.degrees), 200.0f) << "pointer at " << c.degrees;
        EXPECT_LT (brightnessAt (image, knob.getCentre(), radius, c.degrees + 90.0), 120.0f) << "no pointer beside " << c.degrees;
    }
}

TEST (ChickenHeadKnobDrawing, PointerFollowsTheValue)
{
    juce::Slider slider;
    slider.setRange (0.0, 1.0);

    for (const auto& c : pointerCases)
    {
        slider.setValue (c.proportion, juce::dontSendNotification);
        const auto image = render (Knob::chickenHead, slider, 150, 1.0f);

        // The pointer frame is the square reduced by D / 50; its line runs from 0.5 to 0.305 of
        // the frame's side from the centre.
        const auto frame = 0.96f * 150.0f;
        const juce::Point<float> centre (3.0f + frame * 0.5f, 3.0f + frame * 0.5f);

        EXPECT_GT (brightnessAt (image, centre, 0.42f * frame, c.degrees), 200.0f) << "pointer at " << c.degrees;
        EXPECT_LT (brightnessAt (image, centre, 0.42f * frame, c.degrees + 90.0), 120.0f) << "no pointer beside " << c.degrees;
    }
}

TEST (KnobDrawing, SkewDoesNotBendTheSweep)
{
    juce::Slider linear, skewed;
    linear.setRange (20.0, 20000.0);
    skewed.setRange (20.0, 20000.0);
    skewed.setSkewFactorFromMidPoint (1000.0);
    linear.setValue (1000.0, juce::dontSendNotification);
    skewed.setValue (1000.0, juce::dontSendNotification);

    for (auto knob : { Knob::standard, Knob::chickenHead })
    {
        const auto a = render (knob, linear, 90, 1.25f);
        const auto b = render (knob, skewed, 90, 1.25f);
        bool same = true;

        for (int y = 0; y < 90 && same; ++y)
            for (int x = 0; x < 90 && same; ++x)
                same = a.getPixelAt (x, y) == b.getPixelAt (x, y);

        EXPECT_TRUE (same) << "knob " << (int) knob;
    }
}

TEST (KnobDrawing, LeavesTheGraphicsStateAsItFoundIt)
{
    juce::Slider slider;
    slider.setValue (0.3, juce::dontSendNotification);

    auto image = makeCanvas (100, 100);
    juce::Graphics g (image);
    g.reduceClipRegion (5, 5, 90, 90);

    drawStandardKnob (g, 0, 0, 100, 100, 0, slider, 1.5f);
    EXPECT_EQ (g.getClipBounds(), juce::Rectangle<int> (5, 5, 90, 90));

    drawChickenHeadKnob (g, 0, 0, 100, 100, slider, 1.5f);
    EXPECT_EQ (g.getClipBounds(), juce::Rectangle<int> (5, 5, 90, 90));

    // Opacity is back to full: a plain fill covers the canvas exactly.
    g.setColour (juce::Colours::red);
    g.fillRect (10, 10, 1, 1);
    EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), juce::Colours::red.getARGB());
}

TEST (KnobDrawing, AreasTooSmallStayInTheirCorner)
{
    // Every inset clamps at zero: a tiny area gives an empty knob with at most its small shadow,
    // never shapes thrown across the component.
    juce::Slider slider;

    for (const auto size : { 0, 1, 3 })
    {
        auto image = makeCanvas (40, 40);
        {
            juce::Graphics g (image);
            drawStandardKnob (g, 0, 0, size, size, 0, slider, 1.5f);
            drawChickenHeadKnob (g, 0, 0, size, size, slider, 1.5f);
            drawKnobBody (g, {}, 1.0f);
        }

        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                if (x >= 12 || y >= 12)
                    ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0xffffffffu) << "size " << size << " at " << x << "," << y;
    }
}
