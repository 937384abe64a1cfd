/*
 * Computes and applies the gain of a single channel for the mono engine. The engine can call
 * computeGains and applyGainAndStages separately, so gains taken from one signal can be applied to
 * another. Only the first feed-forward or feedback compressor is used. The audio then passes
 * through input gain, gain, makeup, mid EQ, dry mix, limiter and saturator.
 */
#include "MonoCore.h"

#include "filters/FilterDesign.h"

namespace kavor
{
namespace
{

constexpr int gainQuantiserBits = 8;

template <typename Compressor>
void runCompressor (Compressor& compressor, const MonoBlock& detector, MonoBlock& gains) noexcept
{
    // The level block takes the detector's count, so the gain computer processes exactly as many
    // frames as came in.
    MonoBlock level;
    level.count = detector.count;
    compressor.runDetector (detector, level);
    compressor.process (level, gains);
}

} // namespace

MonoCore::MonoCore() noexcept
{
    gainQuantiser.setSteps (gainQuantiserBits);
}

void MonoCore::prepare (double compressorRate, double newCoreRate) noexcept
{
    prepareShared (compressorRate, newCoreRate);
    limiter.prepare (coreRate);
    saturator.prepare (coreRate);
}

void MonoCore::reset() noexcept
{
    resetShared();
    limiter.reset();
    crossfeedLowpass.reset();
    saturator.reset();
    gainQuantiser.reset();
}

void MonoCore::setStereoLink (int mode, double crossover) noexcept
{
    linkMode = mode;

    if (mode == 2)
        crossfeedLowpass.setCoefficients (designOnePoleLowpass (crossover));
}

void MonoCore::setMidEq (double gain, int mode) noexcept
{
    midEqFade.off = (mode == 0);

    if (mode == 0)
        return;

    midEq.setGainMono (gain);
    midEqDynamic = (mode == 2);
}

void MonoCore::processBlock (MonoBlock& audio, const MonoBlock& sidechain) noexcept
{
    MonoBlock gains {};
    gains.count = audio.count;
    computeGains (sidechain, gains);
    applyGainAndStages (audio, gains);
}

void MonoCore::computeGains (const MonoBlock& sidechain, MonoBlock& gains) noexcept
{
    gains.count = sidechain.count;

    // The sidechain is const, so input gain goes into a scaled copy. At unity gain the sidechain
    // feeds the compressor directly and no copy is made.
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

    // LoFi snaps the gains, not the audio, to the quantiser's steps.
    if (lofi)
        gainQuantiser.process (gains);
}

void MonoCore::applyGainAndStages (MonoBlock& audio, const MonoBlock& gains) noexcept
{
    const int n = audio.count;
    // This copy is taken before input gain, so delta and dry mix both work from the untouched
    // input.
    const MonoBlock dry = audio;

    if (inputGain != 1.0)
    {
        for (int i = 0; i < n; ++i)
            audio.samples[i] *= inputGain;
    }

    if (linkMode == 2)
    {
        MonoBlock low = audio;
        crossfeedLowpass.processBlock (low);

        for (int i = 0; i < n; ++i)
        {
            const double g = gains.samples[i];
            const double l = low.samples[i];
            audio.samples[i] = l * g + (audio.samples[i] - l) * g;
        }
    }
    else
    {
        for (int i = 0; i < n; ++i)
            audio.samples[i] *= gains.samples[i];
    }

    // Delta output is only the change the gain made, and dry mix merely scales it down. At input
    // gain 1, gain 0.5 and sample 0.8 the result is 0.4 - 0.8 = -0.4, and with dry mix 0.25 it
    // becomes -0.3.
    if (delta)
    {
        for (int i = 0; i < n; ++i)
            audio.samples[i] -= dry.samples[i] * inputGain;

        if (dryMix != 0.0)
        {
            const double wet = 1.0 - dryMix;

            for (int i = 0; i < n; ++i)
                audio.samples[i] *= wet;
        }

        return;
    }

    if (makeup != 1.0)
    {
        for (int i = 0; i < n; ++i)
            audio.samples[i] *= makeup;
    }

    // Each optional stage keeps a copy of its input so that its fade can blend the unprocessed and
    // processed audio. The stage is skipped only while the fade rests fully off.
    if (! midEqFade.isRestingOff())
    {
        const MonoBlock unprocessed = audio;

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
            audio.samples[i] = audio.samples[i] * wet + dry.samples[i] * dryMix;
    }

    if (! limiterFade.isRestingOff())
    {
        const MonoBlock unprocessed = audio;
        limiter.process (audio);
        limiterFade.process (unprocessed, audio);
    }

    if (! saturatorFade.isRestingOff())
    {
        const MonoBlock unprocessed = audio;
        saturator.process (audio, gains, saturatorDynamic);
        saturatorFade.process (unprocessed, audio);
    }
}

} // namespace kavor
