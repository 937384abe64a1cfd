// The UI scale and the user's mouse preferences as the editor applies them to its sliders.

#include "framework/editor/RegisteredSlider.h"
#include "framework/editor/SliderBehaviour.h"

#include <gtest/gtest.h>

namespace
{
    /** The smallest registered slider: a framework slider that keeps what it is told. */
    class PlainRegisteredSlider : public juce::Slider, public RegisteredSlider
    {
    public:
        // Each override only stores or returns a field, so what applySliderMode sets can be read
        // straight back with no drawing or layout.
        juce::Slider& getSlider() noexcept override          { return *this; }
        void setSteppedMode (bool shouldBeStepped) override  { stepped = shouldBeStepped; }
        bool isSteppedMode() const noexcept override         { return stepped; }
        void setUiScale (float newScale) override            { scale = newScale; }
        float getUiScale() const noexcept override           { return scale; }

        bool stepped = false;
        float scale = 1.0f;
    };
}

TEST (SliderBehaviourTest, MousePreferencesGiveTheDragModeExtentAndVelocity)
{
    // pixels = 150 + trunc (800 q) and velocity = (1 - q) 1.5 + 0.6 with q = 1 - sensitivity / 200,
    // worked out by hand; the velocity is a single-precision result, so it is compared as one.
    struct ModeCase
    {
        const char* name;
        // sliderMode 0 is velocity and 1 linear. incrementMode 1 means swapped buttons, which
        // forces stepped mode and turns velocity off; another increment mode such as 2 leaves both
        // alone.
        int sliderMode, sensitivity, incrementMode;
        bool velocity;
        int pixels;
        float velocitySensitivity;
        bool stepped;
    };

    // Sensitivity 100 gives q = 0.5: pixels 150 + 400 = 550, velocity 0.5 x 1.5 + 0.6 = 1.35.
    // Sensitivity 1 gives q = 0.995: 150 + trunc (796) = 946 and 0.005 x 1.5 + 0.6 = 0.6075.
    // Sensitivity 200 gives q = 0: 150 and 2.1. Sensitivity 50 gives q = 0.75: 750 and 0.975.
    const ModeCase cases[] =
    {
        { "velocity, default sensitivity", 0, 100, 0, true, 550, 1.35f, false },
        { "linear, default sensitivity", 1, 100, 0, false, 550, 1.35f, false },
        { "swapped buttons: stepped and never velocity", 0, 100, 1, false, 550, 1.35f, true },
        { "linear, swapped buttons", 1, 100, 1, false, 550, 1.35f, true },
        { "least sensitive", 0, 1, 0, true, 946, 0.6075f, false },
        { "most sensitive", 0, 200, 0, true, 150, 2.1f, false },
        { "a quarter", 0, 50, 0, true, 750, 0.975f, false },
        { "another increment mode is not swapped", 0, 50, 2, true, 750, 0.975f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto settings = SliderBehaviour::makeDragSettings (c.sliderMode, c.sensitivity, c.incrementMode);
        EXPECT_EQ (settings.velocityMode, c.velocity);
        EXPECT_EQ (settings.pixelsForFullDrag, c.pixels);
        EXPECT_FLOAT_EQ ((float) settings.velocitySensitivity, c.velocitySensitivity);
        // A double equals itself after a round trip through float only if it holds a value a float
        // can represent, and that tells a single-precision result apart from a double-precision
        // one.
        EXPECT_EQ (settings.velocitySensitivity, (double) (float) settings.velocitySensitivity)
            << "computed in single precision";
        EXPECT_EQ (settings.velocityThreshold, 1);
        EXPECT_DOUBLE_EQ (settings.velocityOffset, 0.02);
        EXPECT_FALSE (settings.userCanPressKeyToSwapMode);
        EXPECT_EQ (settings.modifiersToSwapModes, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
        EXPECT_EQ (settings.steppedMode, c.stepped);

        PlainRegisteredSlider slider;
        // Starting from the opposite stepped state shows applySliderMode writes the flag in both
        // directions instead of leaving it as it was.
        slider.setSteppedMode (! c.stepped);
        SliderBehaviour::applySliderMode (slider, settings);
        EXPECT_EQ (slider.getVelocityBasedMode(), c.velocity);
        EXPECT_EQ (slider.getMouseDragSensitivity(), c.pixels);
        EXPECT_DOUBLE_EQ (slider.getVelocitySensitivity(), settings.velocitySensitivity);
        EXPECT_EQ (slider.getVelocityThreshold(), 1);
        EXPECT_DOUBLE_EQ (slider.getVelocityOffset(), 0.02);
        EXPECT_FALSE (slider.getVelocityModeIsSwappable());
        EXPECT_EQ (slider.isSteppedMode(), c.stepped);
    }
}

TEST (SliderBehaviourTest, UiScalesSnapToTheThreeOfferedWithTheirToolbarAndStoredText)
{
    struct ScaleCase { const char* name; float requested, scale; int toolbar; const char* text; };
    // Only exactly 1.0, 1.25 and 1.5 are kept; anything else, a value just above 1.25, 2.0, zero,
    // negatives and NaN included, falls back to 1.0. The toolbar is 28 x scale: 28, 35 or 42, and
    // the text always has two decimals.
    const ScaleCase cases[] =
    {
        { "100 %", 1.0f, 1.0f, 28, "1.00" },
        { "125 %", 1.25f, 1.25f, 35, "1.25" },
        { "150 %", 1.5f, 1.5f, 42, "1.50" },
        { "1.3 is not offered", 1.3f, 1.0f, 28, "1.00" },
        { "nearly 1.25 is not 1.25", 1.2500001f, 1.0f, 28, "1.00" },
        { "200 %", 2.0f, 1.0f, 28, "1.00" },
        { "zero", 0.0f, 1.0f, 28, "1.00" },
        { "negative", -1.5f, 1.0f, 28, "1.00" },
        { "not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f, 28, "1.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto s = SliderBehaviour::snapUiScale (c.requested);
        EXPECT_EQ (s.scale, c.scale);
        EXPECT_EQ (s.toolbarHeight, c.toolbar);
        EXPECT_EQ (s.configText, c.text);
    }
}

TEST (SliderBehaviourTest, TheWindowIsTheScaledAreaPlusTheToolbar)
{
    // floor (side x scale + 0.5), by hand: 491 x 1.25 = 613.75 -> 614; 491 x 1.5 = 736.5 -> 737.
    struct SizeCase { int w, h; float scale; int width, height; };
    // At 1.0 the 850 x 491 area keeps its size and gains 28; at 1.25 the width is 850 x 1.25 =
    // 1062.5, which rounds to 1063, and the toolbar is 35.
    const SizeCase cases[] =
    {
        { 400, 300, 1.5f, 600, 450 + 42 },
        { 400, 300, 1.0f, 400, 300 + 28 },
        { 850, 491, 1.0f, 850, 491 + 28 },
        { 850, 491, 1.25f, 1063, 614 + 35 },
        { 850, 491, 1.5f, 1275, 737 + 42 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + " at " + juce::String (c.scale));
        const auto size = SliderBehaviour::getWindowSize (c.w, c.h, SliderBehaviour::snapUiScale (c.scale));
        EXPECT_EQ (size.x, c.width);
        EXPECT_EQ (size.y, c.height);
    }
}

TEST (SliderBehaviourTest, AWheelNotchCountsAsOneOnThisPlatform)
{
   #if JUCE_WINDOWS
    EXPECT_FLOAT_EQ (SliderBehaviour::wheelNotchDelta, 60.0f / 256.0f);
   #elif JUCE_MAC
    EXPECT_FLOAT_EQ (SliderBehaviour::wheelNotchDelta, 10.0f / 256.0f);
   #else
    EXPECT_FLOAT_EQ (SliderBehaviour::wheelNotchDelta, 50.0f / 256.0f);   // X11
   #endif

    // One notch delta must count 1, twice it negated -2 and zero 0, so the sign carries through
    // and the count scales with the delta.
    EXPECT_FLOAT_EQ (SliderBehaviour::wheelNotches (SliderBehaviour::wheelNotchDelta), 1.0f);
    EXPECT_FLOAT_EQ (SliderBehaviour::wheelNotches (-2.0f * SliderBehaviour::wheelNotchDelta), -2.0f);
    EXPECT_FLOAT_EQ (SliderBehaviour::wheelNotches (0.0f), 0.0f);
}
