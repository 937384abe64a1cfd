/*
 * Checks the stereo and mono channel cores, which turn a sidechain into per-frame gains
 * (computeGains) and apply those gains plus the later stages (applyGainAndStages, or processBlock
 * for both steps). Results are compared with independent references: standalone compressors for
 * the detector and gain path, a hand-written one-pole filter for the crossfeed split, and
 * closed-form formulas for dry mix and delta. Each test calls prepare, then reset, then the
 * settings, before feeding 32-frame blocks whose frame index runs on across blocks so the signal
 * stays continuous. AudioThreadCounter confirms that processing and setting changes make no
 * allocations or locks.
 */
#include "support/AudioThreadCounter.h"
#include "Decibels.h"
#include "dynamics/KavorCompressor.h"
#include "dynamics/KavorCompressorFeedback.h"
#include "engine/ChannelCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace kavor
{
namespace
{

// Used both to synthesise the tones and in every prepare call. At this rate the 36 ms limiter fade
// is floor(44100 · 0.036 + 0.5) = floor(1588.1) = 1588 frames.
constexpr double rate = 44100.0;
constexpr double pi = 3.14159265358979323846;

// A compressor setting that reduces a -10 dBFS signal by several dB.
void configure (KavorCompressor& c)
{
    // ReferencePair calls the same function, so the core's compressors and the standalone
    // references carry identical settings and can be compared exactly.
    c.setTimes (0.002, 0.08, 0.5, 0.0);
    // The third field is passed as a linear gain: decibelsToGain(-30) is about 0.0316.
    c.setCurve ({ 4.0, 0.3, decibelsToGain (-30.0), false, false });
}

// The feedback mode is set before configuring, because getActiveCompressor returns the pair for
// the current mode. Settings sent before a mode change would reach the pair that is no longer
// running.
template <typename Core>
void configureCore (Core& core, bool feedback)
{
    core.setFeedbackMode (feedback);
    configure (core.getActiveCompressor (0));
    configure (core.getActiveCompressor (1));
}

// Two unrelated tones per channel; frame index runs on across blocks.
StereoFrame music (int i)
{
    // Time in seconds comes from the absolute frame index. Consecutive blocks therefore join
    // without a phase jump.
    const double t = i / rate;
    // Each channel peaks at no more than 0.6 (0.4 + 0.2 and 0.35 + 0.25), so the signal never
    // reaches full scale.
    return { 0.4 * std::sin (2.0 * pi * 220.0 * t) + 0.2 * std::sin (2.0 * pi * 3170.0 * t),
             0.35 * std::sin (2.0 * pi * 331.0 * t) + 0.25 * std::sin (2.0 * pi * 5010.0 * t + 1.0) };
}

// Frames at or beyond n stay zero from the value-initialisation, and count tells the cores how
// many frames to use.
StereoBlock musicBlock (int start, int n)
{
    StereoBlock b {};
    b.count = n;

    for (int i = 0; i < n; ++i)
        b.frames[i] = music (start + i);

    return b;
}

// The mono cores get exactly the stereo left channel, so their output can be checked against the
// same left-channel expectation.
MonoBlock leftOf (const StereoBlock& s)
{
    MonoBlock m {};
    m.count = s.count;

    for (int i = 0; i < s.count; ++i)
        m.samples[i] = s.frames[i].left;

    return m;
}

// Builds the label shown on assertion failures. An empty core name is allowed; the first test
// prefixes "stereo" or "mono" at each assert instead.
std::string caseName (const char* core, int link, bool feedback)
{
    return std::string (core) + ", link " + std::to_string (link) + (feedback ? ", feedback" : ", feed-forward");
}

// With a silent external sidechain nothing is detected: every gain is exactly 1, and with the
// limiter below its knee and the mid EQ at 0 dB the whole chain hands the input back, from the
// first block after a reset, in both channel types.
TEST (CompressorCore, SilentSidechainGivesUnityGainsAndATransparentChain)
{
    // Covers every link mode (0, 1, 2) with both the feed-forward and the feedback gain computers.
    for (const int link : { 0, 1, 2 })
    {
        for (const bool feedback : { false, true })
        {
            auto stereo = std::make_unique<StereoCore>();
            auto mono = std::make_unique<MonoCore>();
            // Switched on before the rate is set, so every fade rests on its stage's output.
            stereo->getLimiterFade().off = false;
            mono->getLimiterFade().off = false;
            // A gain of 1.0 is the 0 dB mid EQ named above. The second call, after the other
            // settings, sets the same value again.
            stereo->setMidEq (1.0, 1);
            mono->setMidEq (1.0, 1);
            stereo->prepare (rate, rate);
            mono->prepare (rate, rate);
            stereo->reset();
            mono->reset();
            configureCore (*stereo, feedback);
            configureCore (*mono, feedback);
            stereo->setStereoLink (link, 0.01);
            mono->setStereoLink (link, 0.01);
            stereo->setMidEq (1.0, 1);
            mono->setMidEq (1.0, 1);
            // Threshold 1/1.006 is about 0.994, well above the music's 0.6 peak.
            stereo->getLimiter().setThreshold (1.0 / 1.006);
            mono->getLimiter().setThreshold (1.0 / 1.006);

            const std::string name = caseName ("", link, feedback);
            // Aggregate initialisation: all frames are zero and count is 32.
            const StereoBlock silence { {}, 32 };
            const MonoBlock monoSilence { {}, 32 };
            // The split and rejoin of the crossfeed bands costs a rounding step.
            const double tolerance = link == 2 ? 1e-15 : 0.0;

            // 200 blocks of 32 frames is 6400 frames, about 145 ms, run without a reset in
            // between.
            for (int block = 0; block < 200; ++block)
            {
                const StereoBlock input = musicBlock (block * 32, 32);
                StereoBlock audio = input;
                StereoBlock gains {};
                stereo->computeGains (silence, gains);
                stereo->applyGainAndStages (audio, gains);

                MonoBlock monoAudio = leftOf (input);
                MonoBlock monoGains {};
                mono->computeGains (monoSilence, monoGains);
                mono->applyGainAndStages (monoAudio, monoGains);

                ASSERT_EQ (gains.count, 32) << name;
                ASSERT_EQ (monoGains.count, 32) << name;

                for (int i = 0; i < 32; ++i)
                {
                    // Exact equality: with silence at the detector, no rounding may leave a gain
                    // just below 1.
                    ASSERT_EQ (gains.frames[i].left, 1.0) << "stereo" << name << ", block " << block << " frame " << i;
                    ASSERT_EQ (gains.frames[i].right, 1.0) << "stereo" << name << ", block " << block << " frame " << i;
                    ASSERT_EQ (monoGains.samples[i], 1.0) << "mono" << name << ", block " << block << " frame " << i;
                    ASSERT_NEAR (audio.frames[i].left, input.frames[i].left, tolerance) << "stereo" << name;
                    ASSERT_NEAR (audio.frames[i].right, input.frames[i].right, tolerance) << "stereo" << name;
                    ASSERT_NEAR (monoAudio.samples[i], input.frames[i].left, tolerance) << "mono" << name;
                }
            }

            // The same settings do compress once the sidechain carries the music.
            StereoBlock gains {};

            // The core is not reset, so it carries on from the silent run. musicBlock restarts at
            // frame 0, which puts the music in the sidechain.
            for (int block = 0; block < 50; ++block)
                stereo->computeGains (musicBlock (block * 32, 32), gains);

            // In link modes 0 and 2 the channels differ, so the smaller gain is tested. 0.9 is
            // about -0.92 dB.
            EXPECT_LT (std::min (gains.frames[31].left, gains.frames[31].right), 0.9) << "stereo" << name;
        }
    }
}

// Reference detectors and gain computers, run outside any core with the same settings.
struct ReferencePair
{
    // Builds one compressor per channel of each type, prepares and configures only the type in
    // use, and points active at it.
    explicit ReferencePair (bool feedback)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            // The cast gives both branches of the conditional one reference type.
            KavorCompressor& c = feedback ? static_cast<KavorCompressor&> (fb[ch]) : ff[ch];
            c.setSampleRate (rate);
            c.reset();
            configure (c);
            active[ch] = &c;
        }
    }

    KavorCompressor ff[2];
    KavorCompressorFeedback fb[2];
    // These point into this object's own arrays, so a copy of a ReferencePair would still point at
    // the original. The test holds it through unique_ptr only.
    KavorCompressor* active[2];
};

// Normal link: both channels take the gain that channel 0 computes from the mean of the two
// detector levels. Otherwise each channel computes its own. The detectors see the sidechain
// times the input gain.
TEST (CompressorCore, LinkedAndUnlinkedStereoGains)
{
    struct Case { int link; bool feedback; double inputGain; bool rightSilent; };
    const Case cases[] = {
        { 1, false, 1.0, true }, { 1, true, 1.0, true }, { 1, false, 1.7, false }, { 1, true, 0.6, false },
        { 0, false, 1.0, true }, { 0, true, 1.3, false }, { 2, false, 1.0, true }, { 2, true, 0.8, false },
    };

    for (const auto& c : cases)
    {
        auto core = std::make_unique<StereoCore>();
        core->prepare (rate, rate);
        core->reset();
        configureCore (*core, c.feedback);
        core->setStereoLink (c.link, 0.02);
        // The core applies this gain ahead of its detectors; the reference multiplies the
        // sidechain by the same factor before running its detectors.
        core->setInputGain (c.inputGain);
        auto reference = std::make_unique<ReferencePair> (c.feedback);
        const std::string name = caseName ("stereo", c.link, c.feedback) + ", input gain " + std::to_string (c.inputGain)
                                 + (c.rightSilent ? ", right silent" : "");
        // Tracks the lowest left gain over all blocks, to show that the settings really compress.
        double smallest = 1.0;

        for (int block = 0; block < 150; ++block)
        {
            StereoBlock sidechain = musicBlock (block * 32, 32);

            if (c.rightSilent)
            {
                // Clears every frame in the array, not just the first count, which makes no
                // difference to the 32-frame block.
                for (auto& f : sidechain.frames)
                    f.right = 0.0;
            }

            StereoBlock gains {};
            core->computeGains (sidechain, gains);

            MonoBlock left {}, right {}, levelLeft {}, levelRight {}, gainLeft {}, gainRight {};
            left.count = right.count = levelLeft.count = levelRight.count = gainLeft.count = gainRight.count = 32;

            for (int i = 0; i < 32; ++i)
            {
                left.samples[i] = c.inputGain * sidechain.frames[i].left;
                right.samples[i] = c.inputGain * sidechain.frames[i].right;
            }

            // Both reference detectors run in every link mode, just as the check on channel 1's
            // meter below expects of the core.
            reference->active[0]->runDetector (left, levelLeft);
            reference->active[1]->runDetector (right, levelRight);

            if (c.link == 1)
            {
                // Copying levelLeft keeps its count; only the samples are overwritten. For
                // example, levels 0.2 and 0.0 give a mean of 0.1.
                MonoBlock mean = levelLeft;

                for (int i = 0; i < 32; ++i)
                    mean.samples[i] = (levelLeft.samples[i] + levelRight.samples[i]) * 0.5;

                // In linked mode only channel 0's gain computer runs, and its result serves both
                // channels.
                reference->active[0]->process (mean, gainLeft);
                gainRight = gainLeft;
            }
            else
            {
                reference->active[0]->process (levelLeft, gainLeft);
                reference->active[1]->process (levelRight, gainRight);
            }

            for (int i = 0; i < 32; ++i)
            {
                // Exact equality holds only if the core runs the same operations in the same order
                // as the reference.
                ASSERT_EQ (gains.frames[i].left, gainLeft.samples[i]) << name << ", block " << block << " frame " << i;
                ASSERT_EQ (gains.frames[i].right, gainRight.samples[i]) << name << ", block " << block << " frame " << i;

                // Link 0 and link 2 both compute per-channel gains, so a silent right sidechain
                // must leave the right gain at exactly 1.
                if (c.link != 1 && c.rightSilent)
                {
                    ASSERT_EQ (gains.frames[i].right, 1.0) << name << ": a silent channel on its own is not reduced";
                }

                smallest = std::min (smallest, gains.frames[i].left);
            }
        }

        EXPECT_LT (smallest, 0.9) << name << ": the music is compressed";

        // The detector meter of channel 1 moves in every mode, its gain computer only unlinked.
        if (! c.rightSilent)
        {
            EXPECT_GT (core->getActiveCompressor (1).getPeakDetectorLevel(), 0.0) << name;
        }
    }
}

// Crossfeed: a first-order low-pass splits the signal; the low band takes the smaller of the two
// channels' gains, each high band its own. At or above half the core rate all of it is low band.
TEST (CompressorCore, CrossfeedSplitsAtTheCrossover)
{
    // The crossover is a fraction of the core rate: 0.01 is 441 Hz and 0.1 is 4410 Hz. 0.5 and 0.7
    // take the "all low band" branch.
    for (const double crossover : { 0.01, 0.1, 0.5, 0.7 })
    {
        auto core = std::make_unique<StereoCore>();
        auto mono = std::make_unique<MonoCore>();
        core->prepare (rate, rate);
        core->reset();
        // The mono core gets the same crossfeed setting. Its single channel must ignore it and
        // apply its own gain to everything.
        core->setStereoLink (2, crossover);
        mono->prepare (rate, rate);
        mono->reset();
        mono->setStereoLink (2, crossover);

        // Independent bilinear one-pole low-pass, prewarped: K = 1/tan(π·x).
        double b0 = 1.0, b1 = 0.0, a1 = 0.0;

        // For 0.5 and above, the defaults b0 = 1, b1 = a1 = 0 make low equal the input and the
        // high band zero.
        if (crossover < 0.5)
        {
            // For example, crossover 0.1 gives tan(0.1π) = 0.3249, k = 3.0777, b0 = b1 = 0.2452
            // and a1 = 0.5095. The gain at DC, (b0 + b1)/(1 − a1), is 1.
            const double k = 1.0 / std::tan (pi * crossover);
            b0 = b1 = 1.0 / (1.0 + k);
            a1 = (k - 1.0) / (k + 1.0);
        }

        // The filter state persists across blocks, as the core's filter does, since neither is
        // reset between blocks.
        StereoFrame x1 { 0.0, 0.0 }, y1 { 0.0, 0.0 };
        const std::string name = "crossover " + std::to_string (crossover);

        for (int block = 0; block < 40; ++block)
        {
            const StereoBlock input = musicBlock (block * 32, 32);
            StereoBlock gains {};
            gains.count = 32;

            for (int i = 0; i < 32; ++i)
            {
                const int k = block * 32 + i;
                // Gains are fed in directly, without computeGains. They drift slowly and
                // independently (left 0.1–0.9, right 0.3–0.9), so the smaller one switches between
                // channels.
                gains.frames[i] = { 0.5 + 0.4 * std::sin (k * 0.01), 0.6 + 0.3 * std::cos (k * 0.013) };
            }

            StereoBlock audio = input;
            core->applyGainAndStages (audio, gains);
            MonoBlock monoAudio = leftOf (input);
            MonoBlock monoGains {};
            monoGains.count = 32;

            for (int i = 0; i < 32; ++i)
                monoGains.samples[i] = gains.frames[i].left;

            mono->applyGainAndStages (monoAudio, monoGains);

            for (int i = 0; i < 32; ++i)
            {
                const StereoFrame x = input.frames[i];
                // One-pole difference equation y = b0·x + b1·x[n−1] + a1·y[n−1], with a1 added.
                const StereoFrame low { b0 * x.left + b1 * x1.left + a1 * y1.left, b0 * x.right + b1 * x1.right + a1 * y1.right };
                x1 = x;
                y1 = low;
                const StereoFrame g = gains.frames[i];
                const double m = std::min (g.left, g.right);
                // Example: x = 0.4, low = 0.3, gains 0.5 and 0.8 give 0.3 · 0.5 + 0.1 · 0.5 = 0.2.
                // The channel with the smaller gain comes out as if unsplit.
                const double expectedLeft = low.left * m + (x.left - low.left) * g.left;
                const double expectedRight = low.right * m + (x.right - low.right) * g.right;

                ASSERT_NEAR (audio.frames[i].left, expectedLeft, 1e-14) << name << ", block " << block << " frame " << i;
                ASSERT_NEAR (audio.frames[i].right, expectedRight, 1e-14) << name << ", block " << block << " frame " << i;

                if (crossover >= 0.5)
                {
                    ASSERT_NEAR (audio.frames[i].left, x.left * m, 1e-15) << name << ": all low band";
                    ASSERT_NEAR (audio.frames[i].right, x.right * m, 1e-15) << name << ": all low band";
                }

                // The mono output is simply x · g for every crossover value, including those below
                // 0.5.
                ASSERT_NEAR (monoAudio.samples[i], x.left * g.left, 1e-15) << name << ": mono, both bands take its gain";
            }
        }
    }
}

// Delta outputs only the change the gain makes; the dry mix blends in the untouched input.
// Makeup, mid EQ, limiter and saturator never act on the delta signal.
TEST (CompressorCore, DryMixAndDelta)
{
    struct Case { int link; double inputGain; double makeup; double dryMix; bool delta; };
    const Case cases[] = {
        { 1, 1.0, 1.0, 0.0, true }, { 0, 1.6, 2.0, 0.0, true }, { 1, 0.7, 1.5, 1.0, true }, { 0, 1.2, 1.0, 0.3, true },
        { 1, 1.0, 1.0, 0.5, false }, { 0, 1.4, 0.8, 0.25, false }, { 1, 0.9, 1.3, 1.0, false }, { 1, 2.0, 0.5, 0.0, false },
    };

    for (const auto& c : cases)
    {
        auto stereo = std::make_unique<StereoCore>();
        auto mono = std::make_unique<MonoCore>();

        // The later stages stand on for the delta cases, to show that they are skipped there.
        for (StageCrossfade* fade : { &stereo->getLimiterFade(), &stereo->getSaturatorFade(), &stereo->getMidEqFade(),
                                      &mono->getLimiterFade(), &mono->getSaturatorFade(), &mono->getMidEqFade() })
            fade->off = ! c.delta;

        stereo->prepare (rate, rate);
        stereo->reset();
        mono->prepare (rate, rate);
        mono->reset();
        // A threshold of 0.05 is far below the music's peaks, and the mid EQ is at -12 dB. Either
        // stage acting on the delta signal would push it far outside the 1e-15 tolerance.
        stereo->getLimiter().setThreshold (0.05);
        mono->getLimiter().setThreshold (0.05);
        stereo->setMidEq (decibelsToGain (-12.0), c.delta ? 1 : 0);
        mono->setMidEq (decibelsToGain (-12.0), c.delta ? 1 : 0);

        stereo->setStereoLink (c.link, 0.05);
        mono->setStereoLink (c.link, 0.05);
        stereo->setInputGain (c.inputGain);
        mono->setInputGain (c.inputGain);
        stereo->setMakeup (0, c.makeup);
        // The right makeup is half the left, which is why the reference multiplies the right
        // channel by an extra 0.5. The mono makeup matches the stereo left.
        stereo->setMakeup (1, c.makeup * 0.5);
        mono->setMakeup (c.makeup);
        stereo->setDryMix (c.dryMix);
        mono->setDryMix (c.dryMix);
        stereo->setDelta (c.delta);
        mono->setDelta (c.delta);

        const std::string name = std::string (c.delta ? "delta" : "plain") + ", link " + std::to_string (c.link)
                                 + ", input gain " + std::to_string (c.inputGain) + ", makeup " + std::to_string (c.makeup)
                                 + ", dry mix " + std::to_string (c.dryMix);

        for (int block = 0; block < 20; ++block)
        {
            const StereoBlock input = musicBlock (block * 32, 32);
            StereoBlock gains {};
            gains.count = 32;

            for (int i = 0; i < 32; ++i)
                gains.frames[i] = { 0.3 + 0.002 * i, 0.9 - 0.01 * i };

            StereoBlock audio = input;
            stereo->applyGainAndStages (audio, gains);
            MonoBlock monoAudio = leftOf (input);
            MonoBlock monoGains {};
            monoGains.count = 32;

            for (int i = 0; i < 32; ++i)
                monoGains.samples[i] = gains.frames[i].left;

            mono->applyGainAndStages (monoAudio, monoGains);

            for (int i = 0; i < 32; ++i)
            {
                const StereoFrame x = input.frames[i];
                const StereoFrame g = gains.frames[i];
                // Example plain case: input gain 1.4, x = 0.5, g = 0.3, makeup 0.8, dry 0.25 gives
                // 1.4·0.5·0.3·0.8·0.75 + 0.5·0.25 = 0.126 + 0.125 = 0.251.
                const double wet = 1.0 - c.dryMix;
                double left, right;

                if (c.delta)
                {
                    // The delta has no dry term and no makeup. Input gain 1, x = 0.5, g = 0.3 and
                    // wet 1 give −0.35.
                    left = c.inputGain * x.left * (g.left - 1.0) * wet;
                    right = c.inputGain * x.right * (g.right - 1.0) * wet;
                }
                else
                {
                    left = c.inputGain * x.left * g.left * c.makeup * wet + x.left * c.dryMix;
                    right = c.inputGain * x.right * g.right * c.makeup * 0.5 * wet + x.right * c.dryMix;
                }

                ASSERT_NEAR (audio.frames[i].left, left, 1e-15) << name << ", frame " << i;
                ASSERT_NEAR (audio.frames[i].right, right, 1e-15) << name << ", frame " << i;
                ASSERT_NEAR (monoAudio.samples[i], left, 1e-15) << name << ", mono, frame " << i;

                // A dry mix of 1 makes wet 0, so the delta output must be exactly zero, not merely
                // small.
                if (c.delta && c.dryMix == 1.0)
                {
                    ASSERT_EQ (audio.frames[i].left, 0.0) << name << ": silence";
                    ASSERT_EQ (monoAudio.samples[i], 0.0) << name << ": silence";
                }
            }
        }
    }
}

// Switching the limiter on fades from the unlimited to the limited signal over 36 ms; switched
// off it keeps running until the fade is back at the input, then it is skipped.
TEST (CompressorCore, LimiterSwitchesWithA36MillisecondFade)
{
    auto core = std::make_unique<StereoCore>();
    core->prepare (rate, rate);
    core->reset();
    core->getLimiter().setThreshold (0.1);
    // Link 0 keeps the crossfeed split out of the signal path, so only the limiter shapes the
    // output.
    core->setStereoLink (0, 0.0);
    const int length = static_cast<int> (std::floor (rate * 0.036 + 0.5));
    // The fade length follows from the rate given to prepare: 1588 frames here.
    EXPECT_EQ (core->getLimiterFade().length, length);

    // Unity gains leave the signal to the limiter and its fade alone.
    StereoBlock unity {};
    unity.count = 32;

    for (auto& f : unity.frames)
        f = { 1.0, 1.0 };

    // Switched on after prepare, unlike the first test, so the fade begins at the unlimited signal
    // and must move.
    core->getLimiterFade().off = false;
    std::vector<double> out;

    // Stops once 32·block reaches length + 64: 52 blocks, or 1664 frames, enough to index length +
    // 10.
    for (int block = 0; block * 32 < length + 64; ++block)
    {
        StereoBlock audio {};
        audio.count = 32;

        for (auto& f : audio.frames)
            f = { 0.5, 0.5 };

        core->applyGainAndStages (audio, unity);

        for (int i = 0; i < 32; ++i)
            out.push_back (audio.frames[i].left);
    }

    // The fade starts on the unlimited signal and takes one step per frame towards the limited one.
    EXPECT_EQ (out[0], 0.5);
    EXPECT_LT (out[1], 0.5);
    // 0.5 · (1 − 2/1588) is about 0.49937, so the first step must be small, consistent with one
    // step per frame.
    EXPECT_GT (out[1], 0.5 * (1.0 - 2.0 / length));
    // Once the fade is complete, the 0.5 input comes out near the 0.1 threshold.
    EXPECT_LT (out[static_cast<size_t> (length + 10)], 0.11);
    // Output halfway through the fade lies above the final level, so the fade moves from the input
    // towards the limited signal.
    EXPECT_GT (out[static_cast<size_t> (length / 2)], out[static_cast<size_t> (length + 10)]);

    core->getLimiterFade().off = true;
    StereoBlock audio {};
    audio.count = 32;

    // 51 blocks of 32 frames is 1632 frames, more than the 1588-frame fade. The audio is refilled
    // each block because processing works in place.
    for (int block = 0; block * 32 < length + 32; ++block)
    {
        for (auto& f : audio.frames)
            f = { 0.5, 0.5 };

        core->applyGainAndStages (audio, unity);
    }

    EXPECT_TRUE (core->getLimiterFade().isRestingOff());
    EXPECT_EQ (audio.frames[31].left, 0.5) << "resting off, the limiter is skipped";
}

// A switch of the gain computers while a signal runs (feed-forward and feedback swapped, the dual
// stage switched off, the link switched off) goes on from the gain in use on both channels:
// nothing the switch brings in may come from a state that was not running, and no part of the
// envelope may be dropped.
TEST (CompressorCore, GainComputerSwitchesGoOnFromTheGainInUse)
{
    enum class Change { feedbackOn, feedbackOff, dualStageOff, linkOff };
    struct Case { const char* name; bool feedback; bool dual; int link; Change change; };
    const Case cases[] = {
        { "feed-forward to feedback, dual stage", false, true, 1, Change::feedbackOn },
        { "feedback to feed-forward", true, false, 1, Change::feedbackOff },
        { "feedback to feed-forward, dual stage", true, true, 1, Change::feedbackOff },
        { "dual stage off, feed-forward", false, true, 0, Change::dualStageOff },
        { "dual stage off, feedback", true, true, 0, Change::dualStageOff },
        { "link off, feed-forward", false, false, 1, Change::linkOff },
        { "link off, feedback", true, false, 1, Change::linkOff },
    };

    // Steady tones, the right channel 6 dB below the left.
    const auto toneBlock = [] (int start)
    {
        StereoBlock b {};
        b.count = 32;

        for (int i = 0; i < 32; ++i)
        {
            // A 1 kHz tone at 0.3 peak is about −10.5 dBFS on the left.
            const double s = std::sin (2.0 * pi * 1000.0 * (start + i) / rate);
            b.frames[i] = { 0.3 * s, 0.15 * s };
        }

        return b;
    };

    for (const auto& c : cases)
    {
        auto core = std::make_unique<StereoCore>();
        core->prepare (rate, rate);
        core->reset();

        // As the engine sends them: every setting to the pair in use, again after a swap.
        const auto configurePair = [&] (bool dual)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                configure (core->getActiveCompressor (ch));
                // Sent to the pair that getActiveCompressor currently returns, so after a mode
                // swap the newly active pair receives every setting.
                core->getActiveCompressor (ch).setDualStage (dual, 0.3, 1.0, 0.9);
            }
        };

        core->setFeedbackMode (c.feedback);
        configurePair (c.dual);
        core->setStereoLink (c.link, 0.02);

        StereoBlock gains {};
        int frame = 0;

        // One second of tone, 1379 blocks, lets the envelope settle. frame ends at the first index
        // after those blocks, so the next block continues the tone without a phase jump.
        for (; frame < static_cast<int> (rate); frame += 32)
            core->computeGains (toneBlock (frame), gains);

        // The last gain before the switch, compared below with the first gain after it.
        const StereoFrame before = gains.frames[31];

        switch (c.change)
        {
            case Change::feedbackOn:
            case Change::feedbackOff:
                // Switches the mode, then reconfigures the pair that has just become active, as
                // the engine does.
                core->setFeedbackMode (c.change == Change::feedbackOn);
                configurePair (c.dual);
                break;

            case Change::dualStageOff:
                configurePair (false);
                break;

            case Change::linkOff:
                core->setStereoLink (0, 0.02);
                break;
        }

        core->computeGains (toneBlock (frame), gains);
        const StereoFrame after = gains.frames[0];

        // The tone must be reduced by at least 3 dB, or unchanged gains across the switch would
        // prove nothing.
        EXPECT_LT (gainToDecibels (before.left), -3.0) << c.name << ": the tone is compressed";
        // Within 0.05 dB means no audible jump between the last frame before the switch and the
        // first frame after it.
        EXPECT_NEAR (gainToDecibels (after.left), gainToDecibels (before.left), 0.05) << c.name << ", left";
        EXPECT_NEAR (gainToDecibels (after.right), gainToDecibels (before.right), 0.05) << c.name << ", right";
    }
}

// Counts must see a real allocation, or the zero below would prove nothing.
TEST (CompressorCore, AllocationCounterSeesAllocations)
{
    AudioThreadCounter counter;
    void* p = ::operator new (64);
    ::operator delete (p);
    // The single operator new call made after the counter was created must be counted exactly
    // once.
    EXPECT_EQ (counter.allocations(), 1);
}

// The audio thread allocates nothing, neither in the blocks nor in the setting changes that it
// applies between them.
TEST (CompressorCore, NoAllocationWhileProcessingOrChangingSettings)
{
    auto stereo = std::make_unique<StereoCore>();
    auto mono = std::make_unique<MonoCore>();
    // The first rate argument is four times the second here, unlike the other tests.
    stereo->prepare (rate * 4.0, rate);
    stereo->reset();
    mono->prepare (rate * 4.0, rate);
    mono->reset();

    // Created after prepare and reset, so only the per-block work and setting changes that follow
    // are counted.
    AudioThreadCounter counter;

    for (int block = 0; block < 400; ++block)
    {
        // step runs 0–39 within each 40-block cycle, and x takes 17 values from 0 to 0.8.
        const int step = block % 40;
        const double x = 0.05 * (block % 17);

        if (step == 0)
        {
            // The detector type swaps every 40 blocks, in opposite phase for stereo and mono.
            stereo->setFeedbackMode ((block / 40) % 2 == 1);
            mono->setFeedbackMode ((block / 40) % 2 == 0);
            stereo->getMidEq().setSeed (1234567 + block);
            mono->getMidEq().setSeed (987 + block);
        }

        // Mid EQ gains sweep from −12 dB to +12 dB in 1.5 dB steps.
        stereo->setMidEq (decibelsToGain (-12.0 + 1.5 * (block % 17)), block % 3);
        mono->setMidEq (decibelsToGain (12.0 - 1.5 * (block % 17)), (block + 1) % 3);
        stereo->setStereoLink (block % 3, 0.001 + x);
        mono->setStereoLink ((block + 2) % 3, 0.01 + x);

        for (int ch = 0; ch < 2; ++ch)
        {
            // Fetched after any mode swap above, so each setting reaches the pair that is active
            // for this block.
            for (KavorCompressor* c : { &stereo->getActiveCompressor (ch), &mono->getActiveCompressor (ch) })
            {
                c->setTimes (0.0005 + 0.001 * x, 0.05 + x, x, block % 2);
                c->setCurve ({ 1.1 + 9.0 * x, x, decibelsToGain (-40.0 + 30.0 * x), block % 5 == 0, block % 7 == 0 });
                c->setDualStage (block % 4 < 2, 0.01, 1.0 + x, 0.9);
                c->setSidechainFilter (0.001 + 0.01 * x, block % 3, block % 2 == 0);
                c->setHilbertOn (block % 6 < 3);
                c->setMeterSpeed (block % 2);
            }
        }

        stereo->setInputGain (0.5 + x);
        mono->setInputGain (0.5 + x);
        stereo->setMakeup (0, 1.0 + x);
        stereo->setMakeup (1, 1.0 - 0.5 * x);
        mono->setMakeup (1.0 + x);
        // Stereo and mono use the dry mix in opposite halves of the cycle.
        stereo->setDryMix (step < 20 ? 0.0 : x);
        mono->setDryMix (step < 20 ? x : 0.0);
        // Delta is on for a single block per cycle, so both switching it on and switching it off
        // are exercised.
        stereo->setDelta (step == 39);
        mono->setDelta (step == 38);
        stereo->setLoFi (step > 30);
        mono->setLoFi (step > 25);
        stereo->getLimiter().setThreshold (0.2 + x);
        mono->getLimiter().setThreshold (0.3 + x);
        stereo->getLimiterFade().off = step > 30;
        mono->getLimiterFade().off = step < 10;
        stereo->getSaturator().setDrive (0.01 + 0.1 * x);
        mono->getSaturator().setDrive (0.01 + 0.1 * x);
        stereo->getSaturatorFade().off = step > 15;
        mono->getSaturatorFade().off = step < 15;
        stereo->setSaturatorDynamic (block % 2 == 0);
        mono->setSaturatorDynamic (block % 2 == 1);

        StereoBlock audio = musicBlock (block * 32, 32);
        // Offset by 7 frames so that sidechain and audio differ.
        const StereoBlock sidechain = musicBlock (block * 32 + 7, 32);
        stereo->processBlock (audio, sidechain);

        // The mono core takes the stereo core's processed left channel as its input.
        MonoBlock monoAudio = leftOf (audio);
        const MonoBlock monoSidechain = leftOf (sidechain);
        mono->processBlock (monoAudio, monoSidechain);

        // Only the last frame of each block is checked for a finite value.
        ASSERT_TRUE (std::isfinite (audio.frames[31].left) && std::isfinite (monoAudio.samples[31])) << "block " << block;
    }

    // Zero across all 400 blocks, with the counter's own self-test above showing that an
    // allocation would have been seen.
    EXPECT_EQ (counter.allocations(), 0);
    EXPECT_EQ (counter.locks(), 0);
}

} // namespace
} // namespace kavor
