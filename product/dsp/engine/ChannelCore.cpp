/*
 * Runs one block of the mono core (double frames) or the stereo core (StereoFrame), both
 * instantiated here. processBlock first has computeGains turn the sidechain into one linear gain
 * per frame and channel, through the active compressor pair, the link and the optional LoFi
 * quantiser. applyGainAndStages then puts that gain on the audio and runs delta, makeup, mid EQ,
 * dry mix, limiter and saturator in that order. Settings, the compressor pairs and the fades come
 * from ChannelCoreControl. prepare adds the limiter and saturator to its shared setup, and reset
 * also clears the crossfeed low-pass and the quantiser.
 */
#include "ChannelCore.h"

#include "filters/FilterDesign.h"

#include <algorithm>
#include <type_traits>

namespace kavor
{
namespace
{

// LoFi quantises the gain curve to 2^8 steps.
constexpr int gainQuantiserBits = 8;

// Detector and gain computer of the mono core's one channel.
template <typename Compressor>
void runCompressor (Compressor& compressor, const MonoBlock& detector, MonoBlock& gains) noexcept
{
    // The detector's output goes into a local level block, which process then maps to gains.
    MonoBlock level;
    level.count = detector.count;
    compressor.runDetector (detector, level);
    compressor.process (level, gains);
}

// Detector, channel gain computer(s) and link for one pair of compressors.
template <typename Compressor>
void runCompressors (Compressor (&pair)[2], bool linked, const MonoBlock& left, const MonoBlock& right,
                     StereoBlock& gains) noexcept
{
    // Only the left count is read, so both blocks are expected to have the same length.
    const int n = left.count;
    MonoBlock levelLeft, levelRight, gainLeft, gainRight;
    levelLeft.count = levelRight.count = gainLeft.count = gainRight.count = n;

    KavorCompressor::runDetectors (pair[0], pair[1], left, right, levelLeft, levelRight);

    // Linked levels are averaged: 0.8 and 0.4 give a shared level of 0.6.
    if (linked)
    {
        // Both detectors run (both meters move); one gain computer serves both channels. The
        // second channel's takes over its state after each block (Compressor is the concrete
        // type here, so that is no virtual call).
        for (int i = 0; i < n; ++i)
            levelLeft.samples[i] = (levelLeft.samples[i] + levelRight.samples[i]) * 0.5;

        pair[0].process (levelLeft, gainLeft);
        // The copy keeps the idle channel's state current, so unlinking later does not make its
        // gain jump.
        pair[1].copyGainStateFrom (pair[0]);

        for (int i = 0; i < n; ++i)
            gains.frames[i] = { gainLeft.samples[i], gainLeft.samples[i] };

        return;
    }

    pair[0].process (levelLeft, gainLeft);
    pair[1].process (levelRight, gainRight);

    for (int i = 0; i < n; ++i)
        gains.frames[i] = { gainLeft.samples[i], gainRight.samples[i] };
}

// In the crossfeed split the low band of both channels takes the smaller gain; one channel keeps
// its own.
double lowBandGain (double g) noexcept { return g; }

StereoFrame lowBandGain (const StereoFrame& g) noexcept
{
    // With gains 0.5 and 0.8, both low bands get 0.5.
    const double m = std::min (g.left, g.right);
    return { m, m };
}

// The comparison is exact, so any makeup other than exactly 1.0 is multiplied in.
bool isUnity (double g) noexcept { return g == 1.0; }
bool isUnity (const StereoFrame& g) noexcept { return g.left == 1.0 && g.right == 1.0; }

} // namespace

template <typename Frame>
BasicChannelCore<Frame>::BasicChannelCore() noexcept
{
    setMakeup (1.0);
    // The quantiser gets 8 bits, the 2^8 steps LoFi uses.
    gainQuantiser.setSteps (gainQuantiserBits);
}

template <typename Frame>
void BasicChannelCore<Frame>::prepare (double compressorRate, double newCoreRate) noexcept
{
    prepareShared (compressorRate, newCoreRate);
    limiter.prepare (coreRate);
    saturator.prepare (coreRate);
}

template <typename Frame>
void BasicChannelCore<Frame>::reset() noexcept
{
    resetShared();
    limiter.reset();
    crossfeedLowpass.reset();
    saturator.reset();
    gainQuantiser.reset();
}

template <typename Frame>
void BasicChannelCore<Frame>::setStereoLink (int mode, double crossover) noexcept
{
    linkMode = mode;

    // Redesigned without touching its state, so moving the crossover does not click.
    if (mode == 2)
        crossfeedLowpass.setCoefficients (designOnePoleLowpass (crossover));

    // The limiter is linked only in mode 1; crossfeed mode leaves it per channel.
    if constexpr (std::is_same_v<Frame, StereoFrame>)
        limiter.setLinked (mode == 1);
}

template <typename Frame>
void BasicChannelCore<Frame>::setMidEq (double gain, int mode) noexcept
{
    // The off flag is set before the early return, so turning the EQ off keeps the last gain and
    // the dynamic flag.
    midEqFade.off = (mode == 0);

    if (mode == 0)
        return;

    if constexpr (std::is_same_v<Frame, StereoFrame>)
        midEq.setGain (gain);
    else
        midEq.setGainMono (gain);

    midEqDynamic = (mode == 2);
}

template <typename Frame>
void BasicChannelCore<Frame>::processBlock (Block& audio, const Block& sidechain) noexcept
{
    Block gains {};
    gains.count = audio.count;
    computeGains (sidechain, gains);
    applyGainAndStages (audio, gains);
}

template <>
void BasicChannelCore<double>::computeGains (const MonoBlock& sidechain, MonoBlock& gains) noexcept
{
    gains.count = sidechain.count;

    // The scaled copy is made only when the input gain differs from 1. The stereo path below
    // always scales.
    if (inputGain != 1.0)
    {
        MonoBlock detector;
        detector.count = sidechain.count;

        for (int i = 0; i < sidechain.count; ++i)
            detector.samples[i] = inputGain * sidechain.samples[i];

        if (feedbackActive)
            runCompressor (feedback[0], detector, gains);
        else
            runCompressor (feedForward[0], detector, gains);
    }
    else if (feedbackActive)
    {
        runCompressor (feedback[0], sidechain, gains);
    }
    else
    {
        runCompressor (feedForward[0], sidechain, gains);
    }

    // Quantising follows the compressor, so LoFi steps the final gain curve.
    if (lofi)
        gainQuantiser.process (gains);
}

template <>
void BasicChannelCore<StereoFrame>::computeGains (const StereoBlock& sidechain, StereoBlock& gains) noexcept
{
    const int n = sidechain.count;
    MonoBlock left, right;
    left.count = right.count = n;

    for (int i = 0; i < n; ++i)
    {
        left.samples[i] = inputGain * sidechain.frames[i].left;
        right.samples[i] = inputGain * sidechain.frames[i].right;
    }

    gains.count = n;

    if (feedbackActive)
        runCompressors (feedback, linkMode == 1, left, right, gains);
    else
        runCompressors (feedForward, linkMode == 1, left, right, gains);

    if (lofi)
        gainQuantiser.process (gains);
}

template <typename Frame>
void BasicChannelCore<Frame>::applyGainAndStages (Block& audio, const Block& gains) noexcept
{
    const int n = audio.count;
    // The dry copy is taken before the input gain, for delta and dry mix.
    const Block dry = audio;
    Frame* const frames = framesOf (audio);
    const Frame* const dryFrames = framesOf (dry);
    const Frame* const gainFrames = framesOf (gains);

    // The audio gets the same input gain as the sidechain, so the gain acts on the level it was
    // computed from.
    if (inputGain != 1.0)
    {
        for (int i = 0; i < n; ++i)
            frames[i] = scaled (frames[i], inputGain);
    }

    if (linkMode == 2)
    {
        Block low = audio;
        crossfeedLowpass.processBlock (low);

        for (int i = 0; i < n; ++i)
        {
            const Frame g = gainFrames[i];
            const Frame l = framesOf (low)[i];
            // The low band takes the low-band gain and the rest takes the channel's own gain. For
            // input 1.0, low 0.6 and gain 0.5 in both bands: 0.3 + 0.2 = 0.5.
            frames[i] = sum (product (l, lowBandGain (g)), product (difference (frames[i], l), g));
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
            frames[i] = product (frames[i], gainFrames[i]);
    }

    if (delta)
    {
        // Only the change the gain makes: no makeup and no later stage.
        for (int i = 0; i < n; ++i)
            frames[i] = difference (frames[i], scaled (dryFrames[i], inputGain));

        if (dryMix != 0.0)
        {
            const double wet = 1.0 - dryMix;

            for (int i = 0; i < n; ++i)
                frames[i] = scaled (frames[i], wet);
        }

        return;
    }

    if (! isUnity (makeup))
    {
        for (int i = 0; i < n; ++i)
            frames[i] = product (frames[i], makeup);
    }

    if (! midEqFade.isRestingOff())
    {
        // The unprocessed copy lets the crossfade move between the stage's input and its output.
        const Block unprocessed = audio;

        if (midEqDynamic)
            midEq.processDynamic (audio, gains);
        else
            midEq.process (audio);

        midEqFade.process (unprocessed, audio);
    }

    if (dryMix != 0.0)
    {
        const double wet = 1.0 - dryMix;

        // With dryMix 0.25, each frame becomes 0.75 wet plus 0.25 of the dry input taken before
        // the input gain.
        for (int i = 0; i < n; ++i)
            frames[i] = sum (scaled (frames[i], wet), scaled (dryFrames[i], dryMix));
    }

    if (! limiterFade.isRestingOff())
    {
        const Block unprocessed = audio;
        limiter.process (audio);
        limiterFade.process (unprocessed, audio);
    }

    if (! saturatorFade.isRestingOff())
    {
        const Block unprocessed = audio;
        // The saturator also reads the gains, which it uses when saturatorDynamic is on.
        saturator.process (audio, gains, saturatorDynamic);
        saturatorFade.process (unprocessed, audio);
    }
}

// These explicit instantiations match the extern template declarations in the header.
template class BasicChannelCore<double>;
template class BasicChannelCore<StereoFrame>;

} // namespace kavor
