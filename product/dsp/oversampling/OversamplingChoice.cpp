/*
 * Maps a quality level and a sample rate to an oversampling factor and to the half-band stage sets
 * that factor runs. The helpers build choices for 2x, 4x and 8x; only 8x sets both use flags.
 * Quality 0 returns a live choice with neither flag set. Higher qualities lower the factor as the
 * rate rises, down to the default factor-1 choice.
 */
#include "OversamplingChoice.h"

namespace kavor
{

namespace
{
    OversamplingChoice twoTimes (TwoTimesSet set) noexcept
    {
        OversamplingChoice c;
        c.factor = 2;
        c.usesTwoTimes = true;
        c.twoTimes = set;
        return c;
    }

    OversamplingChoice fourTimes (FourTimesSet set) noexcept
    {
        OversamplingChoice c;
        c.factor = 4;
        c.usesFourTimes = true;
        c.fourTimes = set;
        return c;
    }

    // 8x runs the 345-tap 2x set outside the 51/23-tap 4x set.
    OversamplingChoice eightTimes() noexcept
    {
        OversamplingChoice c;
        c.factor = 8;
        c.usesTwoTimes = true;
        c.twoTimes = TwoTimesSet::taps345;
        c.usesFourTimes = true;
        c.fourTimes = FourTimesSet::taps51And23;
        return c;
    }
}

OversamplingChoice chooseOversampling (int quality, double sampleRate) noexcept
{
    if (quality == 0)
    {
        OversamplingChoice c;
        c.live = true;
        // For example, 44100 gives 4, 88200 gives 2 and 192000 gives 1.
        c.factor = sampleRate < 50000.0 ? 4 : (sampleRate < 100000.0 ? 2 : 1);
        c.liveEdgeHz = sampleRate < 50000.0 ? 20000.0 : 30000.0;
        return c;
    }

    // 48000 itself counts as base band, and 96000 as double band.
    const bool baseBand = sampleRate <= 48000.0;
    const bool doubleBand = ! baseBand && sampleRate <= 96000.0;

    switch (quality)
    {
        case 1:
            // Above 48 kHz Eco gives factor 1 with no flags, so an engine keeps its earlier stage
            // selections.
            return baseBand ? twoTimes (TwoTimesSet::taps345) : OversamplingChoice {};

        case 2:
            if (baseBand)
                return fourTimes (FourTimesSet::taps345And51);

            return doubleBand ? twoTimes (TwoTimesSet::taps51) : OversamplingChoice {};

        // Also reached by any quality other than 0 to 2, negatives included.
        default:
            if (baseBand)
                return eightTimes();

            return doubleBand ? fourTimes (FourTimesSet::taps51And23) : twoTimes (TwoTimesSet::taps23);
    }
}

} // namespace kavor
