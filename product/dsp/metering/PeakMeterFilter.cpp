/*
 * Runs the peak meter over a block, resets it to rest for plain or inverted signals, copies states
 * between meters, and designs its two one-pole sections from the sample rate.
 */
#include "PeakMeterFilter.h"

#include "filters/FilterDesign.h"

#include <cmath>

namespace kavor
{

void PeakMeterFilter::process (const MonoBlock& block) noexcept
{
    // Rectifier, smoothing and release in one pass with the states in locals; the same steps as
    // running the smoothing over the block first.
    const double sb0 = smoothing.b0, sb1 = smoothing.b1, sa1 = smoothing.a1;
    const double rb0 = release.b0, rb1 = release.b1, ra1 = release.a1;
    double sx = smoothing.x1, sy = smoothing.y1;
    double rx = release.x1, ry = release.y1;
    const bool inverted = invert;

    for (int i = 0; i < block.count; ++i)
    {
        const double a = std::abs (block.samples[i]);
        sy = sb0 * a + sb1 * sx + sa1 * sy;
        sx = a;
        const double v = inverted ? 1.0 - sy : sy;
        // Opposite of the limiter's release: a rise is taken at once, and a fall decays through
        // the release low-pass.
        ry = v < ry ? rb0 * v + rb1 * rx + ra1 * ry : v;
        rx = v;
    }

    // The states are written back once after the loop; with an empty block they stay unchanged.
    smoothing.x1 = sx;
    smoothing.y1 = sy;
    release.x1 = rx;
    release.y1 = ry;
}

void PeakMeterFilter::reset() noexcept
{
    if (invert)
    {
        smoothing.x1 = 1.0;
        // Steady state for a constant input of 1, so an inverted meter fed unity gain starts
        // without a transient.
        smoothing.y1 = smoothing.dcGain();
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
    smoothing.copyStateFrom (other.smoothing);
    release.copyStateFrom (other.release);
}

void firstOrderPair (PeakMeterFilter& meter, double sampleRate) noexcept
{
    meter.smoothing.setCoefficients (designOnePoleLowpass (318.30988618379064 / sampleRate));
    meter.release.setCoefficients (designOnePoleLowpass (0.5305164769729844 / sampleRate));
}

} // namespace kavor
