/*
 * Runs one channel through a MonoCore at the selected quality and ends every block with LoFi,
 * loudness matching, output gain and the bypass crossfade. Quality 0 (Live) keeps the audio at the
 * base rate and oversamples only the detector. Factors 2, 4 and 8 interpolate the block, run the
 * core in 32-frame chunks and decimate only the core's change. That change is then added to a dry
 * copy delayed by the chain's latency. setSampleRate must run after a quality change, because the
 * factor, the core rates and the delay size all depend on the rate.
 */
#include "MonoEngine.h"

#include "filters/ChebyshevLowpass.h"
#include "oversampling/OversamplingChoice.h"

#include <algorithm>
#include <cmath>

namespace kavor
{

namespace
{
    // In Live, the detector and gain low-passes are 4-section Chebyshev cascades with 0.05 dB
    // passband ripple.
    constexpr double liveRippleDb = 0.05;
    constexpr int liveSections = 4;

    void scale (double* samples, int count, double gain) noexcept
    {
        for (int i = 0; i < count; ++i)
            samples[i] *= gain;
    }

    void loadChunk (MonoBlock& chunk, const double* from, int count) noexcept
    {
        std::copy (from, from + count, chunk.samples);
        chunk.count = count;
    }

    // The block is value-initialised, so every sample is zero, including those beyond count.
    MonoBlock zeroedBlock (int count) noexcept
    {
        MonoBlock b {};
        b.count = count;
        return b;
    }
}

MonoEngine::MonoEngine()
{
    // Six quantisers are set with 8 through 13, and finishBlock averages their outputs.
    for (int i = 0; i < lofiQuantiserCount; ++i)
        lofiQuantisers[i].setSteps (8 + i);
}

int32_t MonoEngine::getLatency() const noexcept
{
    // Live runs the audio at the base rate, so it adds no latency.
    return quality == 0 ? 0 : stages.latency (factor);
}

void MonoEngine::setOversampling (int newQuality) noexcept
{
    // The choice depends on sampleRate, so the rate must already be stored; setSampleRate calls
    // this method after storing it.
    const OversamplingChoice choice = chooseOversampling (newQuality, sampleRate);
    factor = choice.factor;

    stages.select (choice);

    if (choice.live)
    {
        // The edge is a fraction of the oversampled rate the low-passes run at. For example, a
        // 20000 Hz edge with factor 2 at 48000 Hz gives 20000 / 96000, about 0.208.
        const double edge = choice.liveEdgeHz / (choice.factor * sampleRate);
        detectorLowpass.setSectionCount (liveSections);
        gainLowpass.setSectionCount (liveSections);
        designChebyshevLowpass (detectorLowpass, edge, liveRippleDb);
        designChebyshevLowpass (gainLowpass, edge, liveRippleDb);
    }
}

void MonoEngine::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    setOversampling (quality);

    const double oversampledRate = factor * sampleRate;
    // The compressors always run at the oversampled rate. In Live the core's stages see base-rate
    // audio, so the core rate stays at the base rate.
    core.prepare (oversampledRate, quality == 0 ? sampleRate : oversampledRate);

    // The delay is resized after setOversampling, because the latency depends on the new factor.
    latencyDelay.resize (static_cast<uint32_t> (getLatency()), 0.0);
    bypassCrossfade.setSampleRate (sampleRate);
    loudnessMatcher.setSampleRate (sampleRate);
}

void MonoEngine::reset() noexcept
{
    core.reset();
    latencyDelay.reset();
    stages.reset();
    // This clears the one 2x-rate sample that the 8x path carries between blocks.
    heldSample = 0.0;
    detectorLowpass.reset();

    // The first Live gains after a reset start near 1 instead of rising from 0.
    gainLowpass.resetTo (1.0);
    resetBypassState();

    for (auto& q : lofiQuantisers)
        q.reset();

    loudnessMatcher.reset();
}

void MonoEngine::process (MonoBlock& block, const MonoBlock& sidechain, bool hostBypass, bool externalSidechain) noexcept
{
    const BlockPath path = beginBlock (hostBypass, block.count, getLatency());

    if (path == BlockPath::empty)
        return;

    const int n = block.count;

    // While resting dry, the input is still delayed by the latency so that the timing matches the
    // processed path. Without host bypass it also takes the same loudness and output level as the
    // processed signal.
    if (path == BlockPath::restingDry)
    {
        if (latencyDelay.getSize() != 0)
            latencyDelay.process (block.samples, block.samples, n);

        if (! hostBypass)
            scale (block.samples, n, loudnessMatcher.getLoudnessGain() * latchedOutputGain);

        return;
    }

    if (quality == 0)
    {
        processLive (block, sidechain, hostBypass, externalSidechain);
        return;
    }

    // Any other factor runs the core directly at the base rate, with no interpolation and an
    // undelayed dry signal.
    if (factor != 2 && factor != 4 && factor != 8)
    {
        MonoBlock dry = block;
        core.processBlock (block, externalSidechain ? sidechain : block);
        finishBlock (dry, block, hostBypass);
        return;
    }

    // The dry copy goes through the latency delay so that it lines up with the output of the
    // decimator.
    MonoBlock delayedDry = block;
    latencyDelay.process (delayedDry.samples, delayedDry.samples, n);

    if (factor == 2)
        processOversampled2x (block, sidechain, externalSidechain);
    else if (factor == 4)
        processOversampled4x (block, sidechain, externalSidechain);
    else
        processOversampled8x (block, sidechain, externalSidechain);

    // Only the change the core made went through the filters; the dry part is exact.
    for (int i = 0; i < n; ++i)
        block.samples[i] += delayedDry.samples[i];

    finishBlock (delayedDry, block, hostBypass);
}

void MonoEngine::runCoreOversampled (double* up, const double* upSidechain, int n, int oversampling) noexcept
{
    MonoBlock work;
    MonoBlock detector;

    // up holds oversampling * n frames as consecutive chunks of n. With n = 32 at 8x, that is 256
    // frames in 8 chunks. The core's state carries from one chunk to the next.
    for (int k = 0; k < oversampling; ++k)
    {
        double* const chunk = up + k * n;
        loadChunk (work, chunk, n);

        MonoBlock gains = zeroedBlock (n);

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

        // Only the difference is written back, so the decimation filters never carry the dry part.
        for (int i = 0; i < n; ++i)
            chunk[i] = work.samples[i] - chunk[i];
    }
}

void MonoEngine::processOversampled2x (MonoBlock& block, const MonoBlock& sidechain, bool externalSidechain) noexcept
{
    const int n = block.count;
    auto& twoTimes = stages.twoTimes();
    double up[2 * maxBlockFrames];
    double upSidechain[2 * maxBlockFrames];

    twoTimes.up.interpolate (block.samples, up, n);

    if (externalSidechain)
        twoTimes.sidechainUp.interpolate (sidechain.samples, upSidechain, n);

    // Without an external sidechain, each up-sampled chunk drives its own detector.
    runCoreOversampled (up, externalSidechain ? upSidechain : nullptr, n, 2);
    twoTimes.down.decimate (up, block.samples, n);
}

void MonoEngine::processOversampled4x (MonoBlock& block, const MonoBlock& sidechain, bool externalSidechain) noexcept
{
    const int n = block.count;
    auto& fourTimes = stages.fourTimes();
    double half[2 * maxBlockFrames];
    double up[4 * maxBlockFrames];
    double upSidechain[4 * maxBlockFrames];

    fourTimes.upFirst.interpolate (block.samples, half, n);
    fourTimes.upSecond.interpolate (half, up, 2 * n);

    if (externalSidechain)
    {
        fourTimes.sidechainUpFirst.interpolate (sidechain.samples, half, n);
        fourTimes.sidechainUpSecond.interpolate (half, upSidechain, 2 * n);
    }

    runCoreOversampled (up, externalSidechain ? upSidechain : nullptr, n, 4);
    fourTimes.down.decimate (up, block.samples, n);
}

void MonoEngine::processOversampled8x (MonoBlock& block, const MonoBlock& sidechain, bool externalSidechain) noexcept
{
    const int n = block.count;
    auto& twoTimes = stages.twoTimes();
    auto& fourTimes = stages.fourTimes();
    double twice[2 * maxBlockFrames];
    double fourTimesUp[4 * maxBlockFrames];
    double up[maxOversampledFrames];
    double upSidechain[maxOversampledFrames];

    twoTimes.up.interpolate (block.samples, twice, n);
    fourTimes.upFirst.interpolate (twice, fourTimesUp, 2 * n);
    fourTimes.upSecond.interpolate (fourTimesUp, up, 4 * n);

    if (externalSidechain)
    {
        twoTimes.sidechainUp.interpolate (sidechain.samples, twice, n);
        fourTimes.sidechainUpFirst.interpolate (twice, fourTimesUp, 2 * n);
        fourTimes.sidechainUpSecond.interpolate (fourTimesUp, upSidechain, 4 * n);
    }

    runCoreOversampled (up, externalSidechain ? upSidechain : nullptr, n, 8);

    // Down to 2x, then one 2x-rate sample of hold so the chain delays by whole base-rate samples.
    double held[2 * maxBlockFrames + 1];
    // Decimating 8x to 2x writes 2n samples from held[1]. held[0] takes the previous block's last
    // sample, and held[2n] is kept for the next block. With n = 32, 64 of the 65 entries are
    // decimated.
    fourTimes.down.decimate (up, held + 1, 2 * n);
    held[0] = heldSample;
    heldSample = held[2 * n];
    twoTimes.down.decimate (held, block.samples, n);
}

void MonoEngine::processLive (MonoBlock& block, const MonoBlock& sidechain, bool hostBypass, bool externalSidechain) noexcept
{
    const int n = block.count;
    const MonoBlock dry = block;
    const MonoBlock& source = externalSidechain ? sidechain : block;
    MonoBlock gains = zeroedBlock (n);

    // With factor 4 and n = 32, total is 128 and only stuffed[0], stuffed[4] up to stuffed[124]
    // are nonzero. After the low-pass, the gains are read back from highRateGains[4 * i].
    if (factor == 2 || factor == 4)
    {
        // Zero stuffing with gain F, low-passed: the detector runs at F times the base rate while
        // the audio stays at the base rate.
        const int total = factor * n;
        double stuffed[4 * maxBlockFrames] {};
        double highRateGains[4 * maxBlockFrames];

        for (int i = 0; i < n; ++i)
            stuffed[factor * i] = factor * source.samples[i];

        // The low-pass fills the zeros between the stuffed samples, which turns the stuffed block
        // into a 4x-rate detector signal.
        detectorLowpass.processBlockTo (stuffed, stuffed, total);

        MonoBlock detector;

        for (int k = 0; k < factor; ++k)
        {
            loadChunk (detector, stuffed + k * n, n);
            MonoBlock chunkGains = zeroedBlock (n);
            // The high-rate detector is fed in chunks of n so that no call to the core exceeds 32
            // frames.
            core.computeGains (detector, chunkGains);
            std::copy (chunkGains.samples, chunkGains.samples + n, highRateGains + k * n);
        }

        // The gain low-pass smooths the high-rate gains before decimation by picking every
        // factor-th sample.
        gainLowpass.processBlockTo (highRateGains, highRateGains, total);

        for (int i = 0; i < n; ++i)
            gains.samples[i] = highRateGains[factor * i];
    }
    else
    {
        core.computeGains (source, gains);
    }

    // The base-rate audio takes the picked gains. Live has no latency, so the undelayed dry is
    // passed on.
    core.applyGainAndStages (block, gains);
    finishBlock (dry, block, hostBypass);
}

void MonoEngine::finishBlock (const MonoBlock& dry, MonoBlock& block, bool hostBypass) noexcept
{
    const int n = block.count;

    // In delta mode, LoFi, loudness matching and output gain are all skipped, so the crossfade
    // receives the bare gain change.
    if (! core.isDelta())
    {
        if (lofi)
        {
            // The mean of six quantised versions of different resolution.
            double sum[blockCapacity] {};

            for (auto& quantiser : lofiQuantisers)
                for (int i = 0; i < n; ++i)
                    sum[i] += quantiser.processSample (block.samples[i]);

            for (int i = 0; i < n; ++i)
                block.samples[i] = sum[i] * (1.0 / lofiQuantiserCount);
        }

        // The loudness matcher compares the dry and processed blocks.
        loudnessMatcher.process (dry, block);

        if (outputGain != 1.0)
            scale (block.samples, n, outputGain);
    }

    MonoBlock dryCopy = dry;

    // The dry copy is not heard while the crossfade rests on the processed side.
    if (dryTakesLoudnessLevel (hostBypass))
        scale (dryCopy.samples, n, loudnessMatcher.getLoudnessGain() * latchedOutputGain);

    // The crossfade chooses or blends between the dry and processed blocks according to the bypass
    // state.
    bypassCrossfade.process (dryCopy, block);
}

} // namespace kavor
