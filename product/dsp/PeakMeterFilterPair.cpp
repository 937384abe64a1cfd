/*
 * Stereo form of the peak meter. Each channel is rectified and passes the stereo smoothing filter,
 * and the mean of the two channels then drives a single release stage that rises at once and falls
 * through its filter. prepare has to set the coefficients before process, and reset settles the
 * states according to invert.
 */
#include "PeakMeterFilterPair.h"

#include "FilterDesign.h"

#include <cmath>

namespace kavor
{

void PeakMeterFilterPair::prepare (double sampleRate) noexcept
{
    smoothing.setCoefficients (designOnePoleLowpass (318.30988618379064 / sampleRate));
    release.setCoefficients (designOnePoleLowpass (0.5305164769729844 / sampleRate));
}

void PeakMeterFilterPair::process (const StereoBlock& block) noexcept
{
    StereoBlock work;
    work.count = block.count;

    for (int i = 0; i < block.count; ++i)
        work.frames[i] = { std::abs (block.frames[i].left), std::abs (block.frames[i].right) };

    smoothing.processBlock (work);

    // The release state lives in locals for the whole block and is stored once at the end.
    double previous = release.x1;
    double output = release.y1;

    for (int i = 0; i < work.count; ++i)
    {
        // Mean of the smoothed channels: 0.4 and 0.8 give 0.6.
        double o = (work.frames[i].left + work.frames[i].right) * 0.5;

        if (invert)
            o = 1.0 - o;

        output = o < output ? release.b0 * o + release.b1 * previous + release.a1 * output : o;
        previous = o;
    }

    release.x1 = previous;
    release.y1 = output;
}

void PeakMeterFilterPair::reset() noexcept
{
    if (invert)
    {
        // Same steady value as for a constant input of 1, y = (b0 + b1) / (1 - a1), shared by both
        // channels.
        const double steady = (smoothing.b0 + smoothing.b1) / (1.0 - smoothing.a1);
        smoothing.x1 = { 1.0, 1.0 };
        smoothing.y1 = { steady, steady };
    }
    else
    {
        smoothing.reset();
    }

    release.reset();
}

} // namespace kavor
