#include "product/editor/lookandfeel/KnobGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

// Reference values are worked out from the knob's design: a 264-degree sweep centred on 12 o'clock,
// squares taken from the area's height, insets of D / 11 (standard) and 0.2 D (chicken head).

namespace
{
    double degrees (double radians)
    {
        return radians * 180.0 / 3.14159265358979323846;
    }
}

TEST (KnobAngle, SweepsTwoHundredSixtyFourDegreesAroundUp)
{
    const struct
    {
        double value, minimum, maximum, expectedDegrees;
    } cases[] = {
        { 0.0, 0.0, 1.0, -132.0 },  { 1.0, 0.0, 1.0, 132.0 },   { 0.5, 0.0, 1.0, 0.0 },
        { 0.25, 0.0, 1.0, -66.0 },  { 0.75, 0.0, 1.0, 66.0 },
        { -60.0, -60.0, 0.0, -132.0 }, { -30.0, -60.0, 0.0, 0.0 }, { 0.0, -60.0, 0.0, 132.0 },
        { 1000.0, 20.0, 20000.0, (980.0 / 19980.0) * 264.0 - 132.0 }, // linear in the value, whatever the skew
        { 5.0, 5.0, 5.0, -132.0 },  // an empty range points to the minimum
    };

    for (const auto& c : cases)
    {
        const auto angle = KnobGeometry::angleFor (c.value, c.minimum, c.maximum);
        EXPECT_TRUE (std::isfinite (angle));
        // The single-precision pi puts the angle a hair off the exact one.
        EXPECT_NEAR (degrees (angle), c.expectedDegrees, 1.0e-5) << c.value << " in " << c.minimum << ".." << c.maximum;
    }
}

TEST (KnobLight, FallsOffAsTheFacetTurnsAway)
{
    EXPECT_FLOAT_EQ (KnobGeometry::lightFalloff (0.0f), 1.0f);
    EXPECT_NEAR (KnobGeometry::lightFalloff (3.14159265f), 0.0f, 1.0e-6f);
    EXPECT_NEAR (KnobGeometry::lightFalloff (3.14159265f / 2.0f), 0.25f, 1.0e-6f);
    EXPECT_NEAR (KnobGeometry::lightFalloff (-3.14159265f / 3.0f), 0.5625f, 1.0e-6f); // ((0.5 + 1) / 2)^2
}

TEST (StandardKnob, SizeClassComesFromTheWidthAtScaleOne)
{
    const struct
    {
        int width;
        float scale;
        int sizeClass;
    } cases[] = {
        { 60, 1.0f, 0 }, { 69, 1.0f, 0 }, { 70, 1.0f, 1 }, { 76, 1.0f, 1 }, { 77, 1.0f, 2 },
        { 80, 1.0f, 2 }, { 87, 1.0f, 2 }, { 88, 1.0f, 3 }, { 120, 1.0f, 3 },
        { 87, 1.25f, 0 }, { 88, 1.25f, 1 }, { 100, 1.25f, 2 }, { 132, 1.5f, 3 }, { 131, 1.5f, 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (KnobGeometry::standardSizeClass (c.width, c.scale), c.sizeClass) << c.width << " at " << c.scale;

    EXPECT_DOUBLE_EQ (KnobGeometry::standardPointerHalfWidth (0), 0.0585);
    EXPECT_DOUBLE_EQ (KnobGeometry::standardPointerHalfWidth (2), 0.039);
    EXPECT_FLOAT_EQ (KnobGeometry::standardCapInsets (0).first, 25.0f / 94.0f);
    EXPECT_FLOAT_EQ (KnobGeometry::standardCapInsets (1).second, 0.27f);
    EXPECT_FLOAT_EQ (KnobGeometry::standardCapInsets (3).first, 25.0f / 105.0f);
}

TEST (StandardKnob, SitsInTheSquareOfTheArea)
{
    const struct
    {
        const char* name;
        int x, y, width, height, size;
        float scale;
        int diameter;
        float left, top;
    } cases[] = {
        // 60 x 60 at 100 %: D = 60, the knob 1 + 60/11 in and 2 + 60/11 down.
        { "60x60", 0, 0, 60, 60, 0, 1.0f, 60, 1.0f + 60.0f / 11.0f, 2.0f + 60.0f / 11.0f },
        { "60x60 at 3,4", 3, 4, 60, 60, 0, 1.0f, 60, 4.0f + 60.0f / 11.0f, 6.0f + 60.0f / 11.0f },
        // Wider than high: x becomes trunc (20.5 / 2) = 10, whatever x was.
        { "80x60 at 37", 37, 0, 80, 60, 0, 1.0f, 60, 11.0f + 60.0f / 11.0f, 2.0f + 60.0f / 11.0f },
        // The small knob, 54 / 68 / 81 pixels, centred in a wider square.
        { "small 90x90 at 100 %", 0, 0, 90, 90, 54, 1.0f, 54, 18.0f + 1.0f + 54.0f / 11.0f, 2.0f + 54.0f / 11.0f },
        { "small 90x90 at 125 %", 0, 0, 90, 90, 68, 1.25f, 68, 11.0f + 1.25f + 68.0f / 11.0f, 2.5f + 68.0f / 11.0f },
        { "small 100x100 at 150 %", 0, 0, 100, 100, 81, 1.5f, 81, 10.0f + 1.5f + 81.0f / 11.0f, 3.0f + 81.0f / 11.0f },
        // Narrower than the size: the size is ignored.
        { "small 50x50", 0, 0, 50, 50, 54, 1.0f, 50, 1.0f + 50.0f / 11.0f, 2.0f + 50.0f / 11.0f },
    };

    for (const auto& c : cases)
    {
        int diameter = 0;
        const auto bounds = KnobGeometry::standardKnobBounds (c.x, c.y, c.width, c.height, c.size, c.scale, diameter);
        const auto d = (float) c.diameter;
        const auto side = (d - 2.0f * c.scale) - 2.0f * d / 11.0f;

        EXPECT_EQ (diameter, c.diameter) << c.name;
        EXPECT_NEAR (bounds.getX(), c.left, 1.0e-4f) << c.name;
        EXPECT_NEAR (bounds.getY(), c.top, 1.0e-4f) << c.name;
        EXPECT_NEAR (bounds.getWidth(), side, 1.0e-4f) << c.name;
        EXPECT_NEAR (bounds.getHeight(), side, 1.0e-4f) << c.name;
    }

    // The 60 x 60 case by the numbers: K = 58 - 120 / 11 = 47.09.
    int diameter = 0;
    EXPECT_NEAR (KnobGeometry::standardKnobBounds (0, 0, 60, 60, 0, 1.0f, diameter).getWidth(), 47.0909f, 1.0e-3f);

    // Too small for the insets: an empty knob, never a negative one.
    const auto tiny = KnobGeometry::standardKnobBounds (0, 0, 1, 1, 0, 1.5f, diameter);
    EXPECT_EQ (tiny.getWidth(), 0.0f);
    EXPECT_EQ (tiny.getHeight(), 0.0f);
}

TEST (ChickenHeadKnob, SitsInTheSquareOfTheArea)
{
    int diameter = 0;
    const auto bounds = KnobGeometry::chickenHeadKnobBounds (0, 0, 100, 100, 1.0f, diameter);
    EXPECT_EQ (diameter, 100);
    EXPECT_FLOAT_EQ (bounds.getX(), 21.0f);
    EXPECT_FLOAT_EQ (bounds.getY(), 21.0f);
    EXPECT_FLOAT_EQ (bounds.getWidth(), 58.0f);

    // 120 wide, 90 high, at 125 %: the square starts at trunc (30.5 / 2) = 15.
    const auto wide = KnobGeometry::chickenHeadKnobBounds (50, 5, 120, 90, 1.25f, diameter);
    EXPECT_EQ (diameter, 90);
    EXPECT_FLOAT_EQ (wide.getX(), 15.0f + 1.25f + 18.0f);
    EXPECT_FLOAT_EQ (wide.getY(), 5.0f + 1.25f + 18.0f);
    EXPECT_FLOAT_EQ (wide.getWidth(), 90.0f - 2.5f - 36.0f);

    EXPECT_EQ (KnobGeometry::squareArea (7, 3, 40, 60), juce::Rectangle<int> (7, 3, 40, 60)) << "a tall area keeps its x";
}

TEST (StandardKnob, NotchCountFollowsTheScale)
{
    EXPECT_EQ (KnobGeometry::notchCount (1.0f), 35);
    EXPECT_EQ (KnobGeometry::notchCount (1.25f), 44); // 43.75: notches 0 to 43
    EXPECT_EQ (KnobGeometry::notchCount (1.5f), 53);  // 52.5: notches 0 to 52
    EXPECT_EQ (KnobGeometry::notchCount (0.0f), 1);   // the first is always drawn
}
