/*
 * Maps the older compressor's 0-to-1 mode value onto one of eleven fixed rows and renders that row
 * as attribute text for this product's parameters. rowForMode scales and clamps the value to a row
 * index. makeLegacyModeAttributes then joins the row's fields through onOff for switches and
 * formatted for numbers, and ends with fixed stereo-link attributes.
 */
#include "product/processor/LegacyModeConversion.h"

#include <cstdio>

namespace
{
    // One row of settings. Times are kept in seconds and turned into milliseconds only when
    // formatted.
    struct LegacyMode
    {
        double attackMode;
        bool dualStage;
        bool saturation;
        bool feedback;
        // Stored inverted: the ReleaseRelax attribute is written "On" when this is false.
        bool releaseRelaxOff;
        bool rotator;
        double secondaryAttackSeconds;
        double secondaryAttackMixPercent;
        double secondaryReleaseSeconds;
    };

    // Row 7's secondary attack sits at the parameter's shortest time, 50 ms.
    constexpr LegacyMode legacyModes[] = {
        { 0.0, false, true,  false, false, false, 2.0,  0.0,  2.0 },
        { 0.1, false, true,  false, true,  false, 2.0,  0.0,  2.0 },
        { 0.2, false, true,  true,  true,  true,  2.0,  0.0,  2.0 },
        { 0.3, true,  true,  true,  true,  false, 0.28, 9.7,  2.1 },
        { 0.4, true,  true,  true,  false, false, 0.6,  12.0, 3.3 },
        { 0.5, true,  false, true,  false, false, 3.8,  16.5, 0.6 },
        { 0.6, true,  false, false, false, false, 4.0,  10.1, 2.0 },
        { 0.7, true,  false, false, true,  false, 0.05, 0.0,  0.8 },
        { 0.8, false, false, false, true,  true,  2.0,  0.0,  2.0 },
        { 0.9, false, false, false, true,  false, 2.0,  0.0,  2.0 },
        { 1.0, false, true,  false, false, false, 2.0,  0.0,  2.0 },
    };

    // Evaluates to 10 for the eleven rows. It is derived from the array, so adding rows moves the
    // upper clamp with them.
    constexpr int lastRow = (int) (sizeof (legacyModes) / sizeof (legacyModes[0])) - 1;

    // Truncates mode × 10 to a row. For example, 0.35 gives 3.5 and so row 3, and 0.99 gives 9.9
    // and so row 9. Only 1.0 and above reach row 10, while negatives and NaN give row 0.
    int rowForMode (double mode)
    {
        // Compared before converting: NaN and infinities never reach the integer conversion.
        const double scaled = mode * 10.0;
        if (! (scaled >= 0.0))
            return 0;
        if (scaled >= (double) lastRow)
            return lastRow;
        return (int) scaled;
    }

    juce::String onOff (const char* id, bool on)
    {
        return juce::String (id) + "=\"" + (on ? "On" : "Off") + "\" ";
    }

    // snprintf writes into a 64-byte buffer, truncating rather than overrunning it. The format
    // must consume exactly one double.
    juce::String formatted (const char* format, double value)
    {
        char text[64];
        std::snprintf (text, sizeof (text), format, value);
        return text;
    }
}

juce::String makeLegacyModeAttributes (double mode)
{
    const auto& row = legacyModes[rowForMode (mode)];

    // Every piece ends in a space so the pieces join cleanly. For row 3, 0.28 s becomes
    // SecondaryAttack="280" and 2.1 s becomes SecondaryRelease="2100".
    return formatted ("AttackMode=\"%.02f\" ", row.attackMode)
         + onOff ("DualStage", row.dualStage)
         + onOff ("SatOn", row.saturation)
         + onOff ("FeedbackMode", row.feedback)
         + onOff ("ReleaseRelax", ! row.releaseRelaxOff)
         + onOff ("SideRotatorOn", row.rotator)
         + formatted ("SecondaryAttack=\"%.0f\" ", row.secondaryAttackSeconds * 1000.0)
         + formatted ("SecondaryAttackMix=\"%.1f\" ", row.secondaryAttackMixPercent)
         + formatted ("SecondaryRelease=\"%.0f\" ", row.secondaryReleaseSeconds * 1000.0)
         + "StereoLink=\"On\" StereoLinkType=\"Normal\" ";
}
