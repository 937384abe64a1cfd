/*
 * Runs one stereo block through the compressor core on the path the quality asks for, then through
 * the shared output stage. beginBlock decides whether the block is skipped, passed dry with only
 * latency and level applied, or processed. A processed block takes one of three paths: the Live
 * path at quality 0; the core at base rate for factors other than 2, 4 and 8; or interpolation, a
 * chunked core pass and decimation of only the core's change, which is added back to the
 * latency-delayed dry signal. finishBlock applies LoFi, loudness matching and output gain, and
 * crossfades against the dry copy. setSampleRate sizes the latency delay and prepares the core, so
 * it comes before process.
 */
#include "StereoEngine.h"

#include "oversampling/OversamplingChoice.h"

#include <algorithm>
#include <cmath>

namespace kavor
{

namespace
{
    constexpr double liveRippleDb = 0.05;
    constexpr int liveSections = 4;

    void scale (StereoFrame* frames, int count, double gain) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            frames[i].left *= gain;
            frames[i].right *= gain;
        }
    }

    void copyFrames (const StereoFrame* from, StereoFrame* to, int count) noexcept
    {
        std::copy (from, from + count, to);
    }

    // A working block of n frames at any rate; the unused frames stay zero.
    void loadChunk (StereoBlock& chunk, const StereoFrame* from, int count) noexcept
    {
        copyFrames (from, chunk.frames, count);
        chunk.count = count;
    }

    // A block whose count is set and whose frames are all zero, so each computeGains call starts
    // from a clean gains buffer.
    StereoBlock zeroedBlock (int count) noexcept
    {
        StereoBlock b {};
        b.count = count;
        return b;
    }
}

StereoEngine::StereoEngine()
{
    // Each quantiser gets its own resolution, 8 to 13 steps for i = 0 to 5, so the LoFi mean in
    // finishBlock averages six different step sizes.
    for (int i = 0; i < lofiQuantiserCount; ++i)
        lofiQuantisers[i].setSteps (8 + i);
}

int32_t StereoEngine::getLatency() const noexcept
{
    // Quality 0 is the Live path, where the audio never leaves the base rate, so there is no chain
    // delay to compensate; otherwise the delay comes from the selected stages for the factor.
    return quality == 0 ? 0 : stages.latency (factor);
}

void StereoEngine::setOversampling (int newQuality) noexcept
{
    const OversamplingChoice choice = chooseOversampling (newQuality, sampleRate);
    factor = choice.factor;

    stages.select (choice);

    if (choice.live)
    {
        // The edge is a fraction of the oversampled rate at which both Live low-passes run; e.g.
        // an edge of 20000 Hz at 48000 Hz and factor 2 gives 20000 / 96000 ≈ 0.208. Both filters
        // get the same four-section design, so detector signal and gains are band-limited alike.
        const double edge = choice.liveEdgeHz / (choice.factor * sampleRate);
        detectorLowpass.setSectionCount (liveSections);
        gainLowpass.setSectionCount (liveSections);
        detectorLowpass.design (edge, liveRippleDb);
        gainLowpass.design (edge, liveRippleDb);
    }
}

void StereoEngine::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // Oversampling is chosen again first because the factor depends on the rate, and the rates and
    // latency below read it.
    setOversampling (quality);

    const double oversampledRate = factor * sampleRate;
    // Detectors always run at factor times the base rate; the audio stages run at the base rate on
    // the Live path (quality 0) and at the oversampled rate otherwise.
    core.prepare (oversampledRate, quality == 0 ? sampleRate : oversampledRate);

    // The dry-path delay is as long as the chain latency, zero on the Live path; new slots start
    // silent.
    latencyDelay.resize (static_cast<uint32_t> (getLatency()), StereoFrame { 0.0, 0.0 });
    bypassCrossfade.setSampleRate (sampleRate);
    loudnessMatcher.setSampleRate (sampleRate);
}

void StereoEngine::reset() noexcept
{
    core.reset();
    latencyDelay.reset();
    stages.reset();
    heldPair = { 0.0, 0.0 };
    detectorLowpass.reset();

    // The first Live gains after a reset start near 1 instead of rising from 0.
    gainLowpass.resetTo (1.0);
    resetBypassState();

    for (auto& q : lofiQuantisers)
        q.reset();

    loudnessMatcher.reset();
}

void StereoEngine::process (StereoBlock& block, const StereoBlock& sidechain, bool hostBypass, bool externalSidechain) noexcept
{
    const BlockPath path = beginBlock (hostBypass, block.count, getLatency());

    if (path == BlockPath::empty)
        return;

    const int n = block.count;

    if (path == BlockPath::restingDry)
    {
        // While resting dry the signal still passes the latency delay, so the output keeps the
        // processed path's timing and the delay stays filled with recent input.
        if (latencyDelay.getSize() != 0)
            latencyDelay.process (block.frames, block.frames, n);

        // Outside host bypass the dry signal takes the loudness gain and the latched output gain,
        // the same level finishBlock gives the dry side of the crossfade.
        if (! hostBypass)
            scale (block.frames, n, loudnessMatcher.getLoudnessGain() * latchedOutputGain);

        return;
    }

    if (quality == 0)
    {
        processLive (block, sidechain, hostBypass, externalSidechain);
        return;
    }

    // Factors other than 2, 4 and 8 run the core straight on the block at the base rate, with the
    // undelayed input as the dry side.
    if (factor != 2 && factor != 4 && factor != 8)
    {
        StereoBlock dry = block;
        core.processBlock (block, externalSidechain ? sidechain : block);
        finishBlock (dry, block, hostBypass);
        return;
    }

    StereoBlock delayedDry = block;
    // The dry copy goes through the latency delay so it lines up with the decimated change of the
    // core.
    latencyDelay.process (delayedDry.frames, delayedDry.frames, n);

    if (factor == 2)
        processOversampled2x (block, sidechain, externalSidechain);
    else if (factor == 4)
        processOversampled4x (block, sidechain, externalSidechain);
    else
        processOversampled8x (block, sidechain, externalSidechain);

    // Only the change the core made went through the filters; the dry part is exact.
    for (int i = 0; i < n; ++i)
    {
        // A frame whose delayed dry is 0.5 and whose decimated change is -0.2 comes out as 0.3.
        block.frames[i].left += delayedDry.frames[i].left;
        block.frames[i].right += delayedDry.frames[i].right;
    }

    finishBlock (delayedDry, block, hostBypass);
}

void StereoEngine::runCoreOversampled (StereoFrame* up, const StereoFrame* upSidechain, int n, int oversampling) noexcept
{
    StereoBlock work;
    StereoBlock detector;

    // The up-sampled block holds oversampling * n frames, run as oversampling chunks of n frames
    // in time order so the core's state carries across chunks; at 8x and n = 32 that is eight
    // calls of 32 frames.
    for (int k = 0; k < oversampling; ++k)
    {
        StereoFrame* const chunk = up + k * n;
        loadChunk (work, chunk, n);

        StereoBlock gains = zeroedBlock (n);

        // Each chunk gets fresh zeroed gains; without an external sidechain the detectors read the
        // chunk itself before any gain is applied.
        if (upSidechain != nullptr)
        {
            loadChunk (detector, upSidechain + k * n, n);
            core.computeGains (detector, gains);
        }
        else
        {
            core.computeGains (work, gains);
        }

        core.applyGainAndStages (work, gains);

        for (int i = 0; i < n; ++i)
        {
            // work was loaded from chunk, so chunk still holds the input; replacing it with output
            // minus input leaves only the core's change for the decimator.
            chunk[i].left = work.frames[i].left - chunk[i].left;
            chunk[i].right = work.frames[i].right - chunk[i].right;
        }
    }
}

void StereoEngine::processOversampled2x (StereoBlock& block, const StereoBlock& sidechain, bool externalSidechain) noexcept
{
    const int n = block.count;
    auto& twoTimes = stages.twoTimes();
    StereoFrame up[2 * maxBlockFrames];
    StereoFrame upSidechain[2 * maxBlockFrames];

    twoTimes.up.interpolate (block.frames, up, n);

    // The sidechain has its own interpolator, so its filter state never mixes with the audio's.
    if (externalSidechain)
        twoTimes.sidechainUp.interpolate (sidechain.frames, upSidechain, n);

    runCoreOversampled (up, externalSidechain ? upSidechain : nullptr, n, 2);
    twoTimes.down.decimate (up, block.frames, n);
}

void StereoEngine::processOversampled4x (StereoBlock& block, const StereoBlock& sidechain, bool externalSidechain) noexcept
{
    const int n = block.count;
    auto& fourTimes = stages.fourTimes();
    StereoFrame half[2 * maxBlockFrames];
    StereoFrame up[4 * maxBlockFrames];
    StereoFrame upSidechain[4 * maxBlockFrames];

    // 4x is reached in two 2x steps: n frames to 2n in half, then to 4n in up; the sidechain
    // reuses half once the audio no longer needs it.
    fourTimes.upFirst.interpolate (block.frames, half, n);
    fourTimes.upSecond.interpolate (half, up, 2 * n);

    if (externalSidechain)
    {
        fourTimes.sidechainUpFirst.interpolate (sidechain.frames, half, n);
        fourTimes.sidechainUpSecond.interpolate (half, upSidechain, 2 * n);
    }

    runCoreOversampled (up, externalSidechain ? upSidechain : nullptr, n, 4);
    fourTimes.down.decimate (up, block.frames, n);
}

void StereoEngine::processOversampled8x (StereoBlock& block, const StereoBlock& sidechain, bool externalSidechain) noexcept
{
    const int n = block.count;
    auto& twoTimes = stages.twoTimes();
    auto& fourTimes = stages.fourTimes();
    StereoFrame twice[2 * maxBlockFrames];
    StereoFrame fourTimesUp[4 * maxBlockFrames];
    StereoFrame up[maxOversampledFrames];
    StereoFrame upSidechain[maxOversampledFrames];

    // 8x chains the 2x interpolator with both 4x stages, n to 2n to 4n to 8n frames; the sidechain
    // reuses the audio's intermediate buffers after the audio is done with them.
    twoTimes.up.interpolate (block.frames, twice, n);
    fourTimes.upFirst.interpolate (twice, fourTimesUp, 2 * n);
    fourTimes.upSecond.interpolate (fourTimesUp, up, 4 * n);

    if (externalSidechain)
    {
        twoTimes.sidechainUp.interpolate (sidechain.frames, twice, n);
        fourTimes.sidechainUpFirst.interpolate (twice, fourTimesUp, 2 * n);
        fourTimes.sidechainUpSecond.interpolate (fourTimesUp, upSidechain, 4 * n);
    }

    runCoreOversampled (up, externalSidechain ? upSidechain : nullptr, n, 8);

    // Down to 2x, then one 2x-rate frame of hold so the chain delays by whole base-rate samples.
    StereoFrame held[2 * maxBlockFrames + 1];
    // With n = 32, held[1..64] gets this block's 64 frames at 2x, held[0] is the last frame of the
    // previous block and held[64] is kept for the next one, so the 2x decimator reads held[0..63];
    // reset zeroes heldPair.
    fourTimes.down.decimate (up, held + 1, 2 * n);
    held[0] = heldPair;
    heldPair = held[2 * n];
    twoTimes.down.decimate (held, block.frames, n);
}

void StereoEngine::processLive (StereoBlock& block, const StereoBlock& sidechain, bool hostBypass, bool externalSidechain) noexcept
{
    const int n = block.count;
    const StereoBlock dry = block;
    // The detectors read the external sidechain when set, otherwise the block before gain.
    const StereoBlock& source = externalSidechain ? sidechain : block;
    StereoBlock gains = zeroedBlock (n);

    if (factor == 2 || factor == 4)
    {
        // Zero stuffing with gain F, low-passed: the detectors run at F times the base rate while
        // the audio stays at the base rate.
        const int total = factor * n;
        // Zero-initialised so the frames between the stuffed samples stay zero; at factor 2 the
        // detector input reads 2·x0, 0, 2·x1, 0, and the factor makes up for the level the zeros
        // take away.
        StereoFrame stuffed[4 * maxBlockFrames] {};
        StereoFrame highRateGains[4 * maxBlockFrames];

        for (int i = 0; i < n; ++i)
        {
            stuffed[factor * i].left = factor * source.frames[i].left;
            stuffed[factor * i].right = factor * source.frames[i].right;
        }

        detectorLowpass.process (stuffed, stuffed, total);

        StereoBlock detector;

        // The high-rate stream is fed to the core in factor chunks of n frames, in order, so no
        // call exceeds 32 frames and the detector state runs on from chunk to chunk.
        for (int k = 0; k < factor; ++k)
        {
            loadChunk (detector, stuffed + k * n, n);
            StereoBlock chunkGains = zeroedBlock (n);
            core.computeGains (detector, chunkGains);
            copyFrames (chunkGains.frames, highRateGains + k * n, n);
        }

        // The gain curve is low-passed at the high rate before it is taken back down.
        gainLowpass.process (highRateGains, highRateGains, total);

        // Every factor-th gain is kept, the one aligned with input frame i; at factor 4 and n = 32
        // that is indices 0, 4, ..., 124 of 128.
        for (int i = 0; i < n; ++i)
            gains.frames[i] = highRateGains[factor * i];
    }
    else
    {
        // Other factors compute the gains at the base rate directly from the source.
        core.computeGains (source, gains);
    }

    core.applyGainAndStages (block, gains);
    finishBlock (dry, block, hostBypass);
}

void StereoEngine::finishBlock (const StereoBlock& dry, StereoBlock& block, bool hostBypass) noexcept
{
    const int n = block.count;

    // In delta mode LoFi, loudness matching and output gain are all skipped.
    if (! core.isDelta())
    {
        if (lofi)
        {
            // The mean of six quantised versions of different resolution.
            StereoFrame sum[blockCapacity] {};

            for (auto& quantiser : lofiQuantisers)
            {
                // Each quantiser works on its own copy of the processed block and keeps its own
                // state, so all six see the same input.
                StereoBlock tmp = block;
                quantiser.process (tmp);

                for (int i = 0; i < n; ++i)
                {
                    sum[i].left += tmp.frames[i].left;
                    sum[i].right += tmp.frames[i].right;
                }
            }

            copyFrames (sum, block.frames, n);
            // Dividing by the count turns the sum into the mean; six copies giving 0.1, 0.1, 0.2,
            // 0.2, 0.2 and 0.4 sum to 1.2 and average to 0.2.
            scale (block.frames, n, 1.0 / lofiQuantiserCount);
        }

        // Loudness matching runs after LoFi and before the output gain, and gets the dry block
        // alongside the processed one.
        loudnessMatcher.process (dry, block);

        if (outputGain != 1.0)
            scale (block.frames, n, outputGain);
    }

    // dry is const, so the level change for the crossfade is made on a copy.
    StereoBlock dryCopy = dry;

    // The dry copy is not heard while the crossfade rests on the processed side.
    if (dryTakesLoudnessLevel (hostBypass))
        scale (dryCopy.frames, n, loudnessMatcher.getLoudnessGain() * latchedOutputGain);

    bypassCrossfade.process (dryCopy, block);
}

} // namespace kavor
