#pragma once

namespace kavor
{

// Coefficients and states of K second-order sections, held in locals while a block runs. Lane is
// double for one mono cascade, DoublePair for two lanes (a stereo section's channels, or two mono
// cascades side by side).
template <typename Lane, int K>
struct WavefrontSections
{
    Lane b0[K], b1[K], b2[K], a1[K], a2[K];
    Lane s1[K], s2[K], t1[K], t2[K];
};

// Runs the sections over count frames as a wavefront: in step i section k works on frame i - k,
// taking what section k - 1 produced in the step before. The sections of one step are
// independent, so their recursions overlap in the pipeline; each section still sees its frames in
// order and computes exactly what it would over the block on its own. Output lags input by K - 1
// steps, so load and store may address the same frames. load (i) gives input frame i as a Lane,
// store (i, y) writes output frame i. pairedSteps runs the full steps two at a time (the two-lane
// runs do); without it they run one by one.
template <bool pairedSteps, typename Lane, int K, typename Load, typename Store>
void runWavefront (WavefrontSections<Lane, K>& c, int count, Load load, Store store) noexcept
{
    auto& b0 = c.b0;
    auto& b1 = c.b1;
    auto& b2 = c.b2;
    auto& a1 = c.a1;
    auto& a2 = c.a2;
    auto& s1 = c.s1;
    auto& s2 = c.s2;
    auto& t1 = c.t1;
    auto& t2 = c.t2;

    // Section k's newest output is t1[k]; a step reads the previous step's outputs, so the
    // sections are run from the last to the first.
    const auto step = [&] (int i, bool edges) noexcept
    {
        for (int k = K - 1; k >= 0; --k)
        {
            const int frame = i - k;

            if (edges && (frame < 0 || frame >= count))
                continue;

            const Lane x = k == 0 ? load (frame) : t1[k - 1];
            const Lane y = b0[k] * x + b1[k] * s1[k] + b2[k] * s2[k] + a1[k] * t1[k] + a2[k] * t2[k];
            s2[k] = s1[k];
            s1[k] = x;
            t2[k] = t1[k];
            t1[k] = y;

            if (k == K - 1)
                store (frame, y);
        }
    };

    const int steps = count + K - 1;
    const int fullStart = K - 1;
    const int fullEnd = count; // steps in [fullStart, fullEnd) have every section working
    int i = 0;

    for (; i < steps && (i < fullStart || i >= fullEnd); ++i)
        step (i, true);

    // Full steps two at a time: the first leaves each section's newest input and output in the
    // older slots and the second reads them there and writes back, so shifting the states costs
    // no copies; each section computes the same expression as in step.
    const auto swappedPair = [&] (int first) noexcept
    {
        for (int k = K - 1; k >= 0; --k)
        {
            const Lane x = k == 0 ? load (first) : t1[k - 1];
            const Lane y = b0[k] * x + b1[k] * s1[k] + b2[k] * s2[k] + a1[k] * t1[k] + a2[k] * t2[k];
            s2[k] = x;
            t2[k] = y;

            if (k == K - 1)
                store (first - k, y);
        }

        for (int k = K - 1; k >= 0; --k)
        {
            const Lane x = k == 0 ? load (first + 1) : t2[k - 1];
            const Lane y = b0[k] * x + b1[k] * s2[k] + b2[k] * s1[k] + a1[k] * t2[k] + a2[k] * t1[k];
            s1[k] = x;
            t1[k] = y;

            if (k == K - 1)
                store (first + 1 - k, y);
        }
    };

    if constexpr (pairedSteps)
    {
        for (; i + 1 < fullEnd; i += 2)
            swappedPair (i);
    }

    for (; i < fullEnd; ++i)
        step (i, false);

    for (; i < steps; ++i)
        step (i, true);
}

} // namespace kavor
