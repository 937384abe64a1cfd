#include "HalfbandFir.h"

#include "HalfbandMath.h"
#include "WindowedSinc.h"

#include <algorithm>
#include <cstddef>

namespace kavor
{

static_assert (__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16, "coefficient and history arrays must be 16-byte aligned");
static_assert (sizeof (StereoFrame) == 16, "every frame of an aligned history must be 16-byte aligned");

template <typename Sample>
BasicHalfbandFir<Sample>::BasicHalfbandFir (int taps, double gain)
{
    // Only the polyphase taps and the centre are kept; the kernel itself is not needed again.
    const std::vector<double> kernel = makeWindowedSinc (taps, 4.0);
    const int n = static_cast<int> (kernel.size());
    kernelTaps = n;
    const int a = n >> 1;

    // Taps at odd distance from the centre: the odd indices when the centre index is even, the
    // even ones when it is odd.
    for (int i = (a % 2 == 0) ? 1 : 0; i < n; i += 2)
        coefficients.push_back (gain * kernel[static_cast<std::size_t> (i)]);

    tapCount = static_cast<int> (coefficients.size());
    paddedTapCount = (tapCount + 7) & ~7;
    coefficients.resize (static_cast<std::size_t> (paddedTapCount), 0.0);

    for (const double c : coefficients)
    {
        pairedCoefficients.push_back (c);
        pairedCoefficients.push_back (c);
    }

    centre = n > 0 ? gain * kernel[static_cast<std::size_t> (a)] : 0.0;
    historyLength = a + 1;

    // The padded dot product reads up to 7 samples past the mirrored halves.
    history.assign (static_cast<std::size_t> (runLength + 2 * historyLength + 8), Sample {});
    writeIndex = historyLength;
}

template <typename Sample>
void BasicHalfbandFir<Sample>::reset() noexcept
{
    std::fill (history.begin(), history.end(), Sample {});
    writeIndex = historyLength;
}

template <typename Sample>
void BasicHalfbandFir<Sample>::writeRun (const Sample* in, int stride, int count) noexcept
{
    // Written backwards, so each output's history is a contiguous, ascending run.
    Sample* const newest = history.data() + runLength + writeIndex - 1;

    for (int q = 0; q < count; ++q)
        newest[-q] = in[q * stride];
}

template <typename Sample>
const Sample* BasicHalfbandFir<Sample>::historyFor (int q) const noexcept
{
    return history.data() + runLength + writeIndex - 1 - q;
}

template <typename Sample>
Sample BasicHalfbandFir<Sample>::branchOutput (int q) const noexcept
{
    return halfband::branchSum (halfband::branchCoefficients (coefficients.data(), pairedCoefficients.data(), Sample {}),
                                historyFor (q), paddedTapCount);
}

template <typename Sample>
void BasicHalfbandFir<Sample>::branchOutputs (int q, Sample& first, Sample& second) const noexcept
{
    halfband::branchSumTwo (halfband::branchCoefficients (coefficients.data(), pairedCoefficients.data(), Sample {}),
                            historyFor (q), paddedTapCount, first, second);
}

template <typename Sample>
void BasicHalfbandFir<Sample>::finishRun (int count) noexcept
{
    writeIndex -= count;

    if (writeIndex <= 0)
    {
        // The newest historyLength samples become the upper half again; the two ranges cannot
        // overlap because the write index is at or before the start.
        Sample* const base = history.data() + runLength;
        std::copy (base + writeIndex, base + writeIndex + historyLength, base + historyLength);
        writeIndex = historyLength;
    }
}

template <typename Sample>
void BasicHalfbandFir<Sample>::interpolate (const Sample* in, Sample* out, int count) noexcept
{
    const int centreAge = historyLength >> 1;

    for (int done = 0; done < count; done += runLength)
    {
        const int run = std::min (runLength, count - done);

        // All inputs of the run are read before any of its outputs is written.
        writeRun (in + done, 1, run);

        Sample* const o = out + 2 * done;

        int q = 0;

        for (; q + 1 < run; q += 2)
        {
            Sample first, second;
            branchOutputs (q, first, second);
            o[2 * q] = scaled (historyFor (q)[centreAge], centre);
            o[2 * q + 1] = first;
            o[2 * q + 2] = scaled (historyFor (q + 1)[centreAge], centre);
            o[2 * q + 3] = second;
        }

        for (; q < run; ++q)
        {
            o[2 * q] = scaled (historyFor (q)[centreAge], centre);
            o[2 * q + 1] = branchOutput (q);
        }

        finishRun (run);
    }
}

template class BasicHalfbandFir<double>;
template class BasicHalfbandFir<StereoFrame>;

} // namespace kavor
