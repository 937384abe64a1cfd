/*
 * Runs one block through a channel engine. beginBlock picks the path: nothing, the resting dry
 * path with only the latency delay and level, or the processed path. On the processed path,
 * quality 0 goes to processLive, which oversamples only the detector signal. Factors 2, 4 and 8
 * up-sample the audio through the selected stages, turn it into the core's change in
 * runCoreOversampled, decimate that change and add it to the latency-delayed dry block; any other
 * factor runs the core at the base rate. Every processed block ends in finishBlock. setSampleRate
 * calls setOversampling and then sizes the latency delay from getLatency.
 */
#include "ChannelEngine.h"

#include "oversampling/OversamplingChoice.h"

#include <algorithm>
#include <cmath>

namespace kavor
{

namespace
{
    // Passband ripple in dB used by both Live low-pass designs.
    constexpr double liveRippleDb = 0.05;
    // Section count given to both Live low-passes before each design.
    constexpr int liveSections = 4;

    template <typename Frame>
    void scale (Frame* frames, int count, double gain) noexcept
    {
        for (int i = 0; i < count; ++i)
            frames[i] = scaled (frames[i], gain);
    }

    template <typename Frame>
    void copyFrames (const Frame* from, Frame* to, int count) noexcept
    {
        std::copy (from, from + count, to);
    }

    // A working block of n frames at any rate; the unused frames stay zero.
    template <typename Block, typename Frame>
    void loadChunk (Block& chunk, const Frame* from, int count) noexcept
    {
        copyFrames (from, framesOf (chunk), count);
        chunk.count = count;
    }

    template <typename Block>
    Block zeroedBlock (int count) noexcept
    {
        // Value-initialised, so every frame starts at zero; callers pass it to computeGains as the
        // gains output.
        Block b {};
        b.count = count;
        return b;
    }

    // The Live low-passes: the stereo engine's run both lanes in one register pair.
    void designLiveLowpass (ChebyshevLowpass& lowpass, double edge) noexcept { lowpass.design (edge, liveRippleDb); }

    // The mono engine's cascade is designed by the free function, with the same ripple as the
    // stereo filter.
    void designLiveLowpass (BiquadCascade& lowpass, double edge) noexcept
    {
        designChebyshevLowpass (lowpass, edge, liveRippleDb);
    }

    void runLiveLowpass (ChebyshevLowpass& lowpass, StereoFrame* frames, int count) noexcept
    {
        lowpass.process (frames, frames, count);
    }

    void runLiveLowpass (BiquadCascade& lowpass, double* samples, int count) noexcept
    {
        lowpass.processBlockTo (samples, samples, count);
    }

    // Adds one LoFi quantiser's output to total. The mono quantiser steps sample by sample; the
    // stereo one runs each lane's quantiser over the block.
    void addQuantised (HysteresisQuantiser& quantiser, const MonoBlock& block, double* total) noexcept
    {
        for (int i = 0; i < block.count; ++i)
            total[i] += quantiser.processSample (block.samples[i]);
    }

    void addQuantised (StereoHysteresisQuantiser& quantiser, const StereoBlock& block, StereoFrame* total) noexcept
    {
        // Quantised on a copy, so block stays the unquantised input for the remaining quantisers.
        StereoBlock quantised = block;
        quantiser.process (quantised);

        for (int i = 0; i < block.count; ++i)
            total[i] = sum (total[i], quantised.frames[i]);
    }
}

template <typename Frame>
BasicChannelEngine<Frame>::BasicChannelEngine()
{
    // Each quantiser gets its own step count, 8 up to 13 for the six, which gives the different
    // resolutions that finishBlock averages.
    for (int i = 0; i < lofiQuantiserCount; ++i)
        lofiQuantisers[i].setSteps (8 + i);
}

template <typename Frame>
int32_t BasicChannelEngine<Frame>::getLatency() const noexcept
{
    // Quality 0 (Live) keeps the audio at the base rate, so it reports no delay. Every other
    // quality reports the delay of the selected stages for the current factor.
    return quality == 0 ? 0 : stages.latency (factor);
}

template <typename Frame>
void BasicChannelEngine<Frame>::setOversampling (int newQuality) noexcept
{
    // The choice depends on the stored sample rate as well as the quality, so a rate change has to
    // run this again.
    const OversamplingChoice choice = chooseOversampling (newQuality, sampleRate);
    factor = choice.factor;

    stages.select (choice);

    if (choice.live)
    {
        // Edge normalised to the oversampled rate. For example, an edge of 20 kHz at 44.1 kHz and
        // factor 2 gives 20000 / 88200 ≈ 0.227.
        const double edge = choice.liveEdgeHz / (choice.factor * sampleRate);
        // The section count is set before the designs so that each design fills all four sections.
        detectorLowpass.setSectionCount (liveSections);
        gainLowpass.setSectionCount (liveSections);
        designLiveLowpass (detectorLowpass, edge);
        designLiveLowpass (gainLowpass, edge);
    }
}

template <typename Frame>
void BasicChannelEngine<Frame>::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // The factor is chosen again for the new rate first, because the core preparation and the
    // delay size below both depend on it.
    setOversampling (quality);

    const double oversampledRate = factor * sampleRate;
    // The second rate is the one the audio stages run at. At Live that is the base rate, since
    // only the detectors are oversampled; otherwise it is the oversampled rate.
    core.prepare (oversampledRate, quality == 0 ? sampleRate : oversampledRate);

    // The delay is resized to the latency of the new choice and filled with silent frames.
    latencyDelay.resize (static_cast<uint32_t> (getLatency()), Frame {});
    bypassCrossfade.setSampleRate (sampleRate);
    loudnessMatcher.setSampleRate (sampleRate);
}

template <typename Frame>
void BasicChannelEngine<Frame>::reset() noexcept
{
    core.reset();
    latencyDelay.reset();
    stages.reset();
    // Clears the one 2x-rate frame that the 8x path carries from block to block.
    heldFrame = Frame {};
    detectorLowpass.reset();

    // The first Live gains after a reset start near 1 instead of rising from 0.
    gainLowpass.resetTo (1.0);
    resetBypassState();

    for (auto& q : lofiQuantisers)
        q.reset();

    loudnessMatcher.reset();
}

template <typename Frame>
void BasicChannelEngine<Frame>::process (Block& block, const Block& sidechain, bool hostBypass, bool externalSidechain) noexcept
{
    // Called for every block, even an empty one, because it also updates the crossfade's off flag
    // and the count of stale frames.
    const BlockPath path = beginBlock (hostBypass, block.count, getLatency());

    if (path == BlockPath::empty)
        return;

    const int n = block.count;
    Frame* const frames = framesOf (block);

    if (path == BlockPath::restingDry)
    {
        // The delay has no size when the latency is 0, as at Live.
        if (latencyDelay.getSize() != 0)
            latencyDelay.process (frames, frames, n);

        // Only the parameter's bypass takes the equal-loudness level, with the output gain latched
        // when bypass was switched on. The host's bypass stays plain.
        if (! hostBypass)
            scale (frames, n, loudnessMatcher.getLoudnessGain() * latchedOutputGain);

        return;
    }

    if (quality == 0)
    {
        processLive (block, sidechain, hostBypass, externalSidechain);
        return;
    }

    // Any factor other than 2, 4 or 8 runs the core on the base-rate block itself, with the
    // undelayed block as the dry reference.
    if (factor != 2 && factor != 4 && factor != 8)
    {
        Block dry = block;
        core.processBlock (block, externalSidechain ? sidechain : block);
        finishBlock (dry, block, hostBypass);
        return;
    }

    // The dry copy is delayed by the chain's latency so that it lines up with the decimated
    // change.
    Block delayedDry = block;
    latencyDelay.process (framesOf (delayedDry), framesOf (delayedDry), n);

    if (factor == 2)
        processOversampled2x (block, sidechain, externalSidechain);
    else if (factor == 4)
        processOversampled4x (block, sidechain, externalSidechain);
    else
        processOversampled8x (block, sidechain, externalSidechain);

    // Only the change the core made went through the filters; the dry part is exact.
    for (int i = 0; i < n; ++i)
        frames[i] = sum (frames[i], framesOf (delayedDry)[i]);

    finishBlock (delayedDry, block, hostBypass);
}

template <typename Frame>
void BasicChannelEngine<Frame>::runCoreOversampled (Frame* up, const Frame* upSidechain, int n, int oversampling) noexcept
{
    Block work;
    Block detector;

    // The oversampling * n frames are split into consecutive chunks of n, each a block the core
    // accepts. For example, n = 32 at 4x gives chunks at offsets 0, 32, 64 and 96.
    for (int k = 0; k < oversampling; ++k)
    {
        Frame* const chunk = up + k * n;
        loadChunk (work, chunk, n);

        Block gains = zeroedBlock<Block> (n);

        // A null sidechain means the audio chunk itself drives the detectors.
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

        // Replaces the up-sampled input with processed minus input, which is the core's change.
        // process adds the delayed dry part back after decimation.
        for (int i = 0; i < n; ++i)
            chunk[i] = difference (framesOf (work)[i], chunk[i]);
    }
}

template <typename Frame>
void BasicChannelEngine<Frame>::processOversampled2x (Block& block, const Block& sidechain, bool externalSidechain) noexcept
{
    const int n = block.count;
    auto& twoTimes = stages.twoTimes();
    // Stack buffers sized for the largest block, so n must not exceed maxBlockFrames.
    Frame up[2 * maxBlockFrames];
    Frame upSidechain[2 * maxBlockFrames];

    twoTimes.up.interpolate (framesOf (block), up, n);

    // The sidechain goes through its own interpolator, so its filter state stays apart from the
    // audio's.
    if (externalSidechain)
        twoTimes.sidechainUp.interpolate (framesOf (sidechain), upSidechain, n);

    runCoreOversampled (up, externalSidechain ? upSidechain : nullptr, n, 2);
    twoTimes.down.decimate (up, framesOf (block), n);
}

template <typename Frame>
void BasicChannelEngine<Frame>::processOversampled4x (Block& block, const Block& sidechain, bool externalSidechain) noexcept
{
    const int n = block.count;
    auto& fourTimes = stages.fourTimes();
    Frame half[2 * maxBlockFrames];
    Frame up[4 * maxBlockFrames];
    Frame upSidechain[4 * maxBlockFrames];

    // Two 2x stages in a row: n frames become 2n, then 4n.
    fourTimes.upFirst.interpolate (framesOf (block), half, n);
    fourTimes.upSecond.interpolate (half, up, 2 * n);

    if (externalSidechain)
    {
        // half is reused for the sidechain because the audio has already finished with it.
        fourTimes.sidechainUpFirst.interpolate (framesOf (sidechain), half, n);
        fourTimes.sidechainUpSecond.interpolate (half, upSidechain, 2 * n);
    }

    runCoreOversampled (up, externalSidechain ? upSidechain : nullptr, n, 4);
    fourTimes.down.decimate (up, framesOf (block), n);
}

template <typename Frame>
void BasicChannelEngine<Frame>::processOversampled8x (Block& block, const Block& sidechain, bool externalSidechain) noexcept
{
    const int n = block.count;
    auto& twoTimes = stages.twoTimes();
    auto& fourTimes = stages.fourTimes();
    Frame twice[2 * maxBlockFrames];
    Frame fourTimesUp[4 * maxBlockFrames];
    Frame up[maxOversampledFrames];
    Frame upSidechain[maxOversampledFrames];

    // The 2x up stage followed by both 4x up stages: n becomes 2n, then 4n, then 8n.
    twoTimes.up.interpolate (framesOf (block), twice, n);
    fourTimes.upFirst.interpolate (twice, fourTimesUp, 2 * n);
    fourTimes.upSecond.interpolate (fourTimesUp, up, 4 * n);

    if (externalSidechain)
    {
        twoTimes.sidechainUp.interpolate (framesOf (sidechain), twice, n);
        fourTimes.sidechainUpFirst.interpolate (twice, fourTimesUp, 2 * n);
        fourTimes.sidechainUpSecond.interpolate (fourTimesUp, upSidechain, 4 * n);
    }

    runCoreOversampled (up, externalSidechain ? upSidechain : nullptr, n, 8);

    // Down to 2x, then one 2x-rate frame of hold so the chain delays by whole base-rate samples.
    Frame held[2 * maxBlockFrames + 1];
    // Decimates the 8n frames to 2n at the 2x rate, written from held[1] on.
    fourTimes.down.decimate (up, held + 1, 2 * n);
    // held[0] carries the last 2x frame of the previous block, and this block's last frame,
    // held[2n], is kept for the next one. The final decimation therefore reads held[0] to
    // held[2n-1], one 2x frame late. For example, with n = 32, held[1..64] come from this block
    // and held[64] is saved.
    held[0] = heldFrame;
    heldFrame = held[2 * n];
    twoTimes.down.decimate (held, framesOf (block), n);
}

template <typename Frame>
void BasicChannelEngine<Frame>::processLive (Block& block, const Block& sidechain, bool hostBypass, bool externalSidechain) noexcept
{
    const int n = block.count;
    // The dry copy is taken before the core changes the block in place.
    const Block dry = block;
    const Block& source = externalSidechain ? sidechain : block;
    Block gains = zeroedBlock<Block> (n);

    // Only factors 2 and 4 oversample the Live detectors; any other factor computes the gains at
    // the base rate.
    if (factor == 2 || factor == 4)
    {
        // Zero stuffing with gain F, low-passed: the detectors run at F times the base rate while
        // the audio stays at the base rate.
        const int total = factor * n;
        Frame stuffed[4 * maxBlockFrames] {};
        Frame highRateGains[4 * maxBlockFrames];

        // stuffed[F*i] gets F times the source frame, and the other F-1 slots stay zero from the
        // initialiser. For example, at F = 4 frame 3 lands at index 12.
        for (int i = 0; i < n; ++i)
            stuffed[factor * i] = scaled (framesOf (source)[i], factor);

        // Filters in place over all F*n frames, so the low-pass state runs on at the high rate
        // across blocks.
        runLiveLowpass (detectorLowpass, stuffed, total);

        Block detector;

        // computeGains gets n frames at a time, never more, each chunk covering consecutive
        // high-rate frames.
        for (int k = 0; k < factor; ++k)
        {
            loadChunk (detector, stuffed + k * n, n);
            Block chunkGains = zeroedBlock<Block> (n);
            core.computeGains (detector, chunkGains);
            copyFrames (framesOf (chunkGains), highRateGains + k * n, n);
        }

        // The gains are smoothed at the high rate before every F-th one is kept.
        runLiveLowpass (gainLowpass, highRateGains, total);

        // Keeps the gains at the positions of the base-rate samples. For F = 4 and n = 32 these
        // are indices 0, 4, and so on up to 124.
        for (int i = 0; i < n; ++i)
            framesOf (gains)[i] = highRateGains[factor * i];
    }
    else
    {
        core.computeGains (source, gains);
    }

    // The audio stages run at the base rate on the block itself.
    core.applyGainAndStages (block, gains);
    finishBlock (dry, block, hostBypass);
}

template <typename Frame>
void BasicChannelEngine<Frame>::finishBlock (const Block& dry, Block& block, bool hostBypass) noexcept
{
    const int n = block.count;

    // In delta mode the block skips LoFi, loudness matching and output gain and goes straight to
    // the crossfade.
    if (! core.isDelta())
    {
        if (lofi)
        {
            // The mean of six quantised versions of different resolution.
            Frame total[blockCapacity] {};

            for (auto& quantiser : lofiQuantisers)
                addQuantised (quantiser, block, total);

            copyFrames (total, framesOf (block), n);
            // Dividing by the count turns the sum into the mean, so each quantiser contributes one
            // sixth.
            scale (framesOf (block), n, 1.0 / lofiQuantiserCount);
        }

        // The matcher gets the dry reference along with the processed block.
        loudnessMatcher.process (dry, block);

        if (outputGain != 1.0)
            scale (framesOf (block), n, outputGain);
    }

    // A copy, because dry is const and the crossfade may need it scaled.
    Block dryCopy = dry;

    // The dry copy is not heard while the crossfade rests on the processed side.
    if (dryTakesLoudnessLevel (hostBypass))
        scale (framesOf (dryCopy), n, loudnessMatcher.getLoudnessGain() * latchedOutputGain);

    bypassCrossfade.process (dryCopy, block);
}

// Explicit instantiations for the two frame types, matching the extern declarations in the header.
template class BasicChannelEngine<double>;
template class BasicChannelEngine<StereoFrame>;

} // namespace kavor
