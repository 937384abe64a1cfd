/*
 * Pins the two group colours to fixed ARGB literals and checks that lightened keeps the alpha
 * while moving each colour component towards 255.
 */
#include "product/editor/meters/MeterColours.h"

#include <gtest/gtest.h>

TEST (MeterColours, GroupColoursAreTheDesignedValues)
{
    EXPECT_EQ (MeterColours::meterColour.getARGB(), 0xe6ff2a2au);
    EXPECT_EQ (MeterColours::scaleTextColour.getARGB(), 0xf3dd0000u);

    // Recomputing the scale's colour with this JUCE would round its alpha to 0xf2: the literal holds.
    EXPECT_EQ (juce::Colour (0xffff0000).darker (0.15f).withAlpha (0.95f).getARGB() & 0x00ffffffu, 0x00dd0000u);
    EXPECT_NE (juce::Colour (0xffff0000).darker (0.15f).withAlpha (0.95f).getAlpha(), MeterColours::scaleTextColour.getAlpha());
}

TEST (MeterColours, LightenedMovesEachComponentTowardsWhite)
{
    // The four test colours mix full, zero and middle components with different alphas.
    const juce::uint32 colours[] = { 0xe6ff2a2a, 0xf3dd0000, 0xee000f00, 0x80102030 };

    for (auto argb : colours)
    {
        const juce::Colour c (argb);
        const auto lighter = MeterColours::lightened (c);
        // Keeps 0.7692308 of the distance to 255 and truncates. For red 0x2a (42): 255 - 213 *
        // 0.7692308 = 91.15, so 91.
        const auto component = [] (juce::uint8 x) { return (juce::uint8) (int) (255.0 - (255.0 - x) * 0.7692308); };

        EXPECT_EQ (lighter.getRed(), component (c.getRed())) << juce::String::toHexString ((int) argb);
        EXPECT_EQ (lighter.getGreen(), component (c.getGreen()));
        EXPECT_EQ (lighter.getBlue(), component (c.getBlue()));
        EXPECT_EQ (lighter.getAlpha(), c.getAlpha());
    }
}
