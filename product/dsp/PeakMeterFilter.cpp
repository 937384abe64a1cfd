/*
 * Turns a mono block into a peak-meter envelope. The rectified samples pass the smoothing filter
 * in a local copy, and each result then feeds a release stage that takes a rise at once and lets a
 * fall decay through its filter. The caller's block is never written, so the reading is the
 * release state alone. firstOrderPair sets both filters from the sample rate and has to run before
 * process.
 */
#include "PeakMeterFilter.h"

#include "FilterDesign.h"

#include <cmath>

namespace kavor
{

void PeakMeterFilter::process (const MonoBlock& block) noexcept
{
    MonoBlock work;
    work.count = block.count;

    for (int i = 0; i < block.count; ++i)
        work.samples[i] = std::abs (block.samples[i]);

    smoothing.processBlock (work);

    for (int i = 0; i < work.count; ++i)
    {
        double v = work.samples[i];

        // With invert the meter follows 1 - v, so a falling level reads as a rise and is caught at
        // once.
        if (invert)
            v = 1.0 - v;

        // A value below the last output decays through the release filter; one at or above it is
        // taken as is. Example: with y1 = 0.8, v = 0.5 is filtered, while v = 0.9 gives 0.9.
        const double out = v < release.y1 ? release.b0 * v + release.b1 * release.x1 + release.a1 * release.y1 : v;
        release.x1 = v;
        release.y1 = out;
    }
}

void PeakMeterFilter::reset() noexcept
{
    if (invert)
    {
        smoothing.x1 = 1.0;
        // Steady output for a constant input of 1: y = b0 + b1 + a1·y solved for y, so an inverted
        // meter starts settled instead of climbing from 0.
        smoothing.y1 = (smoothing.b0 + smoothing.b1) / (1.0 - smoothing.a1);
    }
    else
    {
        smoothing.x1 = 0.0;
        smoothing.y1 = 0.0;
    }

    release.reset();
}

void PeakMeterFilter::copyStateFrom (const PeakMeterFilter& other) noexcept
{
    // Running states only; coefficients and invert stay as they are.
    smoothing.x1 = other.smoothing.x1;
    smoothing.y1 = other.smoothing.y1;
    release.x1 = other.release.x1;
    release.y1 = other.release.y1;
}

void firstOrderPair (PeakMeterFilter& meter, double sampleRate) noexcept
{
    meter.smoothing.setCoefficients (designOnePoleLowpass (318.30988618379064 / sampleRate));
    meter.release.setCoefficients (designOnePoleLowpass (0.5305164769729844 / sampleRate));
}

} // namespace kavor
