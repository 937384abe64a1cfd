/*
 * Splits each run of up to 32 input pairs into evens, delayed to line up with the centre tap, and
 * odds, written into the FIR history; each output adds the branch dot product to the delayed even
 * sample times centre, and finishRun then advances the history.
 */
#include "HalfbandDecimator.h"

#include "HalfbandMath.h"

#include <algorithm>

namespace kavor
{

namespace
{
    // D = ((tapCount + 1) >> 1) - 1: 85, 12 and 5 samples for 345, 51 and 23 taps.
    uint32_t centreDelayFor (int tapCount) noexcept
    {
        // A tap count of 0 gives -1 here, which is clamped to no delay.
        return static_cast<uint32_t> (std::max (0, ((tapCount + 1) >> 1) - 1));
    }
}

template <typename Sample>
BasicHalfbandDecimator<Sample>::BasicHalfbandDecimator (int kernelTaps)
    : fir (kernelTaps, 1.0),
      centreDelay (centreDelayFor (fir.getTapCount())),
      centre (fir.getCentre())
{
    centreDelay.resize (centreDelayFor (fir.getTapCount()), Sample {});
}

template <typename Sample>
void BasicHalfbandDecimator<Sample>::reset() noexcept
{
    fir.reset();
    centreDelay.reset();
}

template <typename Sample>
void BasicHalfbandDecimator<Sample>::decimate (const Sample* in, Sample* out, int count) noexcept
{
    Sample evens[runLength];

    for (int done = 0; done < count; done += runLength)
    {
        const int run = std::min (runLength, count - done);
        const Sample* const pairs = in + 2 * done;

        // The whole run is read (even samples aside, odd ones into the history) before any
        // output is written, so decimating in place is safe.
        for (int q = 0; q < run; ++q)
            evens[q] = pairs[2 * q];

        // Each even sample comes back D output samples later, in place.
        centreDelay.process (evens, evens, run);
        fir.writeRun (pairs + 1, 2, run);

        Sample* const o = out + done;

        int q = 0;

        // Outputs go two at a time through the shared-load branch pass; an odd run length leaves
        // one for the loop below.
        for (; q + 1 < run; q += 2)
        {
            Sample first, second;
            fir.branchOutputs (q, first, second);
            o[q] = sum (first, scaled (evens[q], centre));
            o[q + 1] = sum (second, scaled (evens[q + 1], centre));
        }

        for (; q < run; ++q)
            o[q] = sum (fir.branchOutput (q), scaled (evens[q], centre));

        // Only after all outputs, since historyFor (q) depends on the write index this moves.
        fir.finishRun (run);
    }
}

template class BasicHalfbandDecimator<double>;
template class BasicHalfbandDecimator<StereoFrame>;

} // namespace kavor
