/*
 * Decimates by 4 in passes of at most 16 outputs: the first stage writes 2 * group intermediate
 * samples after the one held from the last pass, and the final stage reads the first 2 * group of
 * them, leaving the newest in held for next time.
 */
#include "HalfbandCascade.h"

#include <algorithm>

namespace kavor
{

template <typename Sample>
BasicHalfbandCascade<Sample>::BasicHalfbandCascade (int finalKernelTaps, int firstKernelTaps)
    : finalStage (finalKernelTaps),
      firstStage (firstKernelTaps)
{
}

template <typename Sample>
void BasicHalfbandCascade<Sample>::reset() noexcept
{
    finalStage.reset();
    firstStage.reset();
    held = Sample {};
}

template <typename Sample>
void BasicHalfbandCascade<Sample>::decimate (const Sample* in, Sample* out, int count) noexcept
{
    for (int done = 0; done < count; done += groupLength)
    {
        // For count 40 the passes produce 16, 16 and 8 outputs.
        const int group = std::min (groupLength, count - done);

        // intermediate[0] is the sample held from the last pass; the new ones follow it.
        intermediate[0] = held;
        firstStage.decimate (in + 4 * done, intermediate + 1, 2 * group);
        held = intermediate[2 * group];
        finalStage.decimate (intermediate, out + done, group);
    }
}

template class BasicHalfbandCascade<double>;
template class BasicHalfbandCascade<StereoFrame>;

} // namespace kavor
