/*
 * Computes and applies per-channel gains for the stereo engine. runCompressors turns the scaled
 * sidechain into per-channel gains: it averages the two detector levels into one gain in link mode
 * 1, and otherwise gives each channel its own gain. applyGainAndStages then processes the audio in
 * the same order as the mono core. The differences are per-channel makeup, a band split in link
 * mode 2, and a limiter that is linked only in link mode 1.
 */
#include "StereoCore.h"

#include "filters/FilterDesign.h"

#include <algorithm>

namespace kavor
{
namespace
{

// LoFi quantises the gain curve to 2^8 steps.
constexpr int gainQuantiserBits = 8;

// Detector, channel gain computer(s) and link for one pair of compressors.
template <typename Compressor>
void runCompressors (Compressor (&pair)[2], bool linked, const MonoBlock& left, const MonoBlock& right,
                     StereoBlock& gains) noexcept
{
    // The detector levels and gain blocks all share the sidechain's frame count.
    const int n = left.count;
    MonoBlock levelLeft, levelRight, gainLeft, gainRight;
    levelLeft.count = levelRight.count = gainLeft.count = gainRight.count = n;

    KavorCompressor::runDetectors (pair[0], pair[1], left, right, levelLeft, levelRight);

    // Linking averages the detector levels, so levels of 0.6 and 0.2 feed 0.4 to the first gain
    // computer. The second channel's gain computer is not called in this case.
    if (linked)
    {
        // Both detectors run (both meters move); one gain computer serves both channels.
        for (int i = 0; i < n; ++i)
            levelLeft.samples[i] = (levelLeft.samples[i] + levelRight.samples[i]) * 0.5;

        pair[0].process (levelLeft, gainLeft);

        for (int i = 0; i < n; ++i)
            gains.frames[i] = { gainLeft.samples[i], gainLeft.samples[i] };

        return;
    }

    // When unlinked, each channel's level drives its own gain computer.
    pair[0].process (levelLeft, gainLeft);
    pair[1].process (levelRight, gainRight);

    for (int i = 0; i < n; ++i)
        gains.frames[i] = { gainLeft.samples[i], gainRight.samples[i] };
}

} // namespace

StereoCore::StereoCore() noexcept
{
    gainQuantisers.setSteps (gainQuantiserBits);
}

void StereoCore::prepare (double compressorRate, double newCoreRate) noexcept
{
    prepareShared (compressorRate, newCoreRate);
    limiter.prepare (coreRate);
    saturator.prepare (coreRate);
}

void StereoCore::reset() noexcept
{
    resetShared();
    limiter.reset();
    crossfeedLowpass.reset();
    saturator.reset();
    gainQuantisers.reset();
}

void StereoCore::setStereoLink (int mode, double crossover) noexcept
{
    linkMode = mode;

    // Redesigned without touching its state, so moving the crossover does not click.
    if (mode == 2)
        crossfeedLowpass.setCoefficients (designOnePoleLowpass (crossover));

    limiter.setLinked (mode == 1);
}

void StereoCore::setMidEq (double gain, int mode) noexcept
{
    midEqFade.off = (mode == 0);

    if (mode == 0)
        return;

    midEq.setGain (gain);
    midEqDynamic = (mode == 2);
}

void StereoCore::processBlock (StereoBlock& audio, const StereoBlock& sidechain) noexcept
{
    StereoBlock gains {};
    gains.count = audio.count;
    computeGains (sidechain, gains);
    applyGainAndStages (audio, gains);
}

void StereoCore::computeGains (const StereoBlock& sidechain, StereoBlock& gains) noexcept
{
    const int n = sidechain.count;
    MonoBlock left, right;
    left.count = right.count = n;

    // Input gain always goes into copies, even at unity gain, because the compressors take
    // separate left and right MonoBlocks.
    for (int i = 0; i < n; ++i)
    {
        left.samples[i] = inputGain * sidechain.frames[i].left;
        right.samples[i] = inputGain * sidechain.frames[i].right;
    }

    gains.count = n;

    // Only link mode 1 links the gain computers. Mode 2 links only the low band later, in
    // applyGainAndStages.
    if (feedbackActive)
        runCompressors (feedback, linkMode == 1, left, right, gains);
    else
        runCompressors (feedForward, linkMode == 1, left, right, gains);

    // LoFi quantises the stereo gains, not the audio.
    if (lofi)
        gainQuantisers.process (gains);
}

void StereoCore::applyGainAndStages (StereoBlock& audio, const StereoBlock& gains) noexcept
{
    const int n = audio.count;
    // This copy is taken before input gain, so delta and dry mix both work from the untouched
    // input.
    const StereoBlock dry = audio;

    if (inputGain != 1.0)
    {
        for (int i = 0; i < n; ++i)
        {
            audio.frames[i].left *= inputGain;
            audio.frames[i].right *= inputGain;
        }
    }

    // With gains of 0.5 left and 0.8 right, both low bands take 0.5, while the high bands take 0.5
    // and 0.8 respectively.
    if (linkMode == 2)
    {
        // The low band of both channels takes the smaller gain, each high band its own.
        StereoBlock low = audio;
        crossfeedLowpass.processBlock (low);

        for (int i = 0; i < n; ++i)
        {
            const StereoFrame g = gains.frames[i];
            const StereoFrame l = low.frames[i];
            const double m = std::min (g.left, g.right);
            audio.frames[i].left = l.left * m + (audio.frames[i].left - l.left) * g.left;
            audio.frames[i].right = l.right * m + (audio.frames[i].right - l.right) * g.right;
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
        {
            audio.frames[i].left *= gains.frames[i].left;
            audio.frames[i].right *= gains.frames[i].right;
        }
    }

    // The delta result is the gained signal minus the input after input gain. Dry mix only scales
    // it by 1 - dryMix.
    if (delta)
    {
        // Only the change the gain makes: no makeup and no later stage.
        for (int i = 0; i < n; ++i)
        {
            audio.frames[i].left -= dry.frames[i].left * inputGain;
            audio.frames[i].right -= dry.frames[i].right * inputGain;
        }

        if (dryMix != 0.0)
        {
            const double wet = 1.0 - dryMix;

            for (int i = 0; i < n; ++i)
            {
                audio.frames[i].left *= wet;
                audio.frames[i].right *= wet;
            }
        }

        return;
    }

    // Each channel has its own makeup gain. The loop is skipped only when both makeup values are
    // unity.
    if (makeup[0] != 1.0 || makeup[1] != 1.0)
    {
        for (int i = 0; i < n; ++i)
        {
            audio.frames[i].left *= makeup[0];
            audio.frames[i].right *= makeup[1];
        }
    }

    // Each optional stage keeps a copy of its input so that its fade can blend the unprocessed and
    // processed audio. The stage is skipped only while the fade rests fully off.
    if (! midEqFade.isRestingOff())
    {
        const StereoBlock unprocessed = audio;

        if (midEqDynamic)
            midEq.processDynamic (audio, gains);
        else
            midEq.process (audio);

        midEqFade.process (unprocessed, audio);
    }

    // Dry mix blends in the input as it was before input gain. It comes after makeup and mid EQ
    // but before the limiter and saturator, so those two stages also act on the dry part.
    if (dryMix != 0.0)
    {
        const double wet = 1.0 - dryMix;

        for (int i = 0; i < n; ++i)
        {
            audio.frames[i].left = audio.frames[i].left * wet + dry.frames[i].left * dryMix;
            audio.frames[i].right = audio.frames[i].right * wet + dry.frames[i].right * dryMix;
        }
    }

    if (! limiterFade.isRestingOff())
    {
        const StereoBlock unprocessed = audio;
        limiter.process (audio);
        limiterFade.process (unprocessed, audio);
    }

    if (! saturatorFade.isRestingOff())
    {
        const StereoBlock unprocessed = audio;
        // The saturator also receives the gains, which it uses when saturatorDynamic is set.
        saturator.process (audio, gains, saturatorDynamic);
        saturatorFade.process (unprocessed, audio);
    }
}

} // namespace kavor
