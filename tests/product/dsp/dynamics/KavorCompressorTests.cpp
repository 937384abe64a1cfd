#include "product/dsp/DspTestSupport.h"

#include "dynamics/KavorCompressor.h"
#include "dynamics/KavorCompressorFeedback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace kavor
{
namespace
{

constexpr double rate = 44100.0;
using test::testPi;

// Independent forms of the ballistics' coefficients.
double exactOnePole (double timeSeconds)
{
    const double c = std::cos (2.0 * testPi / timeSeconds / rate);
    return c - 1.0 + std::sqrt ((c - 3.0) * (c - 1.0));
}

struct Bilinear
{
    double b0, b1, a1;
};

Bilinear bilinearOnePole (double timeSeconds)
{
    const double k = std::tan (testPi / timeSeconds / rate);
    return { k / (1.0 + k), k / (1.0 + k), (1.0 - k) / (1.0 + k) };
}

struct Settings
{
    double attack = 0.005;
    double release = 0.05;
    double shape = 0.0;
    double relax = 1.0;
    double ratio = 4.0;
    double knee = 0.5;
    double threshold = 1.0;
    bool special = false;
    bool kneeStart = true;
};

void configure (KavorCompressor& c, const Settings& s)
{
    c.setSampleRate (rate);
    c.setTimes (s.attack, s.release, s.shape, s.relax);
    c.setCurve ({ s.ratio, s.knee, s.threshold, s.special, s.kneeStart });
    c.setSidechainFilter (40.0 / rate, 1, false);
    c.reset();
}

std::unique_ptr<KavorCompressor> makeChannel (bool feedback, const Settings& s)
{
    std::unique_ptr<KavorCompressor> c;

    if (feedback)
        c = std::make_unique<KavorCompressorFeedback>();
    else
        c = std::make_unique<KavorCompressor>();

    configure (*c, s);
    return c;
}

// Runs `samples` frames of a constant detector level in 32-frame blocks; returns the last gain.
double runLevel (KavorCompressor& c, double level, int samples)
{
    MonoBlock out;
    double last = 0.0;

    while (samples > 0)
    {
        const int n = samples < maxBlockFrames ? samples : maxBlockFrames;
        out.count = n;
        c.process (test::constantMonoBlock (level, n), out);
        last = out.samples[n - 1];
        samples -= n;
    }

    return last;
}

// One frame at a time, so the follower's state can be read after each sample.
double stepLevel (KavorCompressor& c, double level)
{
    MonoBlock out;
    out.count = 1;
    c.process (test::constantMonoBlock (level, 1), out);
    return out.samples[0];
}

double followerState (const KavorCompressor& c)
{
    return c.getMainStage().getFollower().getState();
}

// ---------------------------------------------------------------------------------------------
// Steady levels: once settled, the gain is the static curve (feed-forward) or the gain g that
// solves g = curve(g·x) (feedback). References: the curves' published values for threshold 1,
// knee 0.5, ratio 4 (model at 0.5, 1, 2, 4, 20: 0.969915812, 0.880633852, 0.596988949,
// 0.354293614, 0.132085327), the power law (x/T)^(1-r) and its feedback output T·(x/T)^(1/r).

struct SteadyCase
{
    const char* name;
    bool feedback;
    bool special;
    double threshold;
    double knee;
    double ratio;
    double level;
    double expectedGain;
    double tolerance;
};

class SteadyLevel : public testing::TestWithParam<SteadyCase> {};

TEST_P (SteadyLevel, GainMatchesTheStaticCurve)
{
    const SteadyCase& t = GetParam();
    Settings s;
    s.special = t.special;
    s.threshold = t.threshold;
    s.knee = t.knee;
    s.ratio = t.ratio;
    auto c = makeChannel (t.feedback, s);

    const double gain = runLevel (*c, t.level, 88200);
    EXPECT_NEAR (gain, t.expectedGain, t.tolerance) << t.name;
}

const double minus10dB = std::pow (10.0, -0.5);

INSTANTIATE_TEST_SUITE_P (Channels, SteadyLevel, testing::Values (
    // Feed-forward, model curve (knee start 0.269 for -10 dB, knee 1, ratio 10.9).
    SteadyCase { "ff model below knee", false, false, minus10dB, 1.0, 10.9, 0.2, 1.0, 0.0 },
    SteadyCase { "ff model inside knee", false, false, 1.0, 0.5, 4.0, 0.5, 0.969915812, 1e-8 },
    SteadyCase { "ff model at threshold", false, false, 1.0, 0.5, 4.0, 1.0, 0.880633852, 1e-8 },
    SteadyCase { "ff model above knee", false, false, 1.0, 0.5, 4.0, 2.0, 0.596988949, 1e-8 },
    SteadyCase { "ff model far above", false, false, 1.0, 0.5, 4.0, 4.0, 0.354293614, 1e-8 },
    SteadyCase { "ff model tail", false, false, 1.0, 0.5, 4.0, 20.0, 0.132085327, 1e-8 },
    SteadyCase { "ff model ratio 1", false, false, 1.0, 0.5, 1.05, 20.0, 1.0, 0.0 },
    // Feed-forward, power curve: knee start 0.189, end 1.211.
    SteadyCase { "ff power below knee", false, true, 1.0, 0.5, 4.0, 0.1, 1.0, 0.0 },
    SteadyCase { "ff power above knee", false, true, 1.0, 0.5, 4.0, 1.5, 1.0 / 3.375, 1e-9 },
    // Feedback, power curve: output T·(x/T)^(1/4).
    // The gain block's post low-pass passes DC only to within its coefficients' rounding.
    SteadyCase { "fb power below knee", true, false, 1.0, 0.5, 4.0, 0.1, 1.0, 1e-11 },
    SteadyCase { "fb power at threshold", true, false, 1.0, 0.5, 4.0, 1.0, 0.880633852, 2e-5 },
    SteadyCase { "fb power above knee", true, false, 1.0, 0.5, 4.0, 8.0, std::pow (8.0, 0.25) / 8.0, 1e-8 },
    SteadyCase { "fb power far above", true, false, 1.0, 0.5, 4.0, 16.0, 0.125, 1e-8 },
    // Feedback, model curve: level x = y / model(y) settles at the gain model(y).
    SteadyCase { "fb model inside knee", true, true, 1.0, 0.5, 4.0, 0.5 / 0.969915812, 0.969915812, 1e-8 },
    SteadyCase { "fb model at threshold", true, true, 1.0, 0.5, 4.0, 1.0 / 0.880633852, 0.880633852, 1e-8 },
    SteadyCase { "fb model above knee", true, true, 1.0, 0.5, 4.0, 2.0 / 0.596988949, 0.596988949, 1e-8 },
    SteadyCase { "fb model far above", true, true, 1.0, 0.5, 4.0, 4.0 / 0.354293614, 0.354293614, 1e-8 }));

// Steady sines through the Hilbert detector (level within 0.6 % of the amplitude): the gain
// settles near the static curve at the sine's amplitude.
struct SineCase
{
    const char* name;
    bool feedback;
    double threshold;
    double knee;
    double ratio;
    double amplitude;
    double expectedGain;
};

TEST (CompressorChannel, SteadySinesSettleOnTheStaticCurve)
{
    const SineCase cases[] = {
        { "ff below knee", false, minus10dB, 1.0, 10.9, 0.2, 1.0 },
        { "ff inside knee", false, 1.0, 0.5, 4.0, 0.5, 0.969915812 },
        { "ff above knee", false, 1.0, 0.5, 4.0, 2.0, 0.596988949 },
        { "fb below knee", true, 1.0, 0.5, 4.0, 0.1, 1.0 },
        { "fb inside knee", true, 1.0, 0.5, 4.0, 1.0, 0.880633852 },
        { "fb above knee", true, 1.0, 0.5, 4.0, 16.0, 0.125 },
    };

    for (const SineCase& t : cases)
    {
        Settings s;
        s.threshold = t.threshold;
        s.knee = t.knee;
        s.ratio = t.ratio;
        auto c = makeChannel (t.feedback, s);
        c->setHilbertOn (true);

        MonoBlock out;
        double sum = 0.0, lowest = 2.0, highest = 0.0;
        int counted = 0;
        const int total = 2 * 44100;

        for (int start = 0; start < total; start += maxBlockFrames)
        {
            out.count = maxBlockFrames;
            c->processSidechain (test::sineMonoBlock (t.amplitude, 1000.0, rate, start), out);

            if (start >= total - 4410)
            {
                for (int i = 0; i < maxBlockFrames; ++i)
                {
                    sum += out.samples[i];
                    lowest = std::min (lowest, out.samples[i]);
                    highest = std::max (highest, out.samples[i]);
                    ++counted;
                }
            }
        }

        const double mean = sum / counted;
        EXPECT_NEAR (mean, t.expectedGain, 0.006 * t.expectedGain) << t.name;
        EXPECT_LT (highest - lowest, 0.01) << t.name << ": ripple";
        EXPECT_LE (highest, 1.0 + 1e-12) << t.name;
    }
}

// ---------------------------------------------------------------------------------------------
// Timing. A power curve with ratio 2 gives the gain T/x above its knee, so a level sets an exact
// gain reduction 1 - T/x. Attack and release corners are 1/time Hz; the block follower runs the
// bilinear one-poles, the feedback steps the exact one-pole coefficient.

Settings timingSettings()
{
    Settings s;
    s.attack = 0.01;
    s.release = 0.1;
    s.shape = 1.0;
    s.ratio = 2.0;
    s.knee = 1.0;
    s.threshold = 0.1;
    s.special = true;
    return s;
}

TEST (CompressorChannel, FeedForwardAttackAndReleaseFollowTheirCorners)
{
    const Settings s = timingSettings();
    auto c = makeChannel (false, s);
    const double level = 1.0; // reduction 0.9
    const double reduction = 0.9;
    ASSERT_GT (level, c->getPowerCurve().getKneeEnd());

    // Pure attack while the reduction lies more than the blend width above the envelope.
    const Bilinear a = bilinearOnePole (s.attack);
    int n = 0;

    for (; n < 2000; ++n)
    {
        stepLevel (*c, level);
        const double expected = reduction * (1.0 - (1.0 - a.b0) * std::pow (a.a1, n));

        if (reduction - expected < 0.03)
            break;

        ASSERT_NEAR (followerState (*c), expected, 1e-12) << "attack sample " << n;
    }

    EXPECT_GT (n, 200); // about 3.4 time constants of 70.2 samples

    runLevel (*c, level, 44100);
    ASSERT_NEAR (followerState (*c), reduction, 1e-12);

    // Pure release toward a level below the knee: starts from the last input, decays with a1.
    const Bilinear r = bilinearOnePole (s.release);

    for (n = 0; n < 3000; ++n)
    {
        stepLevel (*c, 0.0);
        const double expected = (r.b1 + r.a1) * reduction * std::pow (r.a1, n);
        ASSERT_NEAR (followerState (*c), expected, 1e-12) << "release sample " << n;
    }

    // The output gain (after the nearly transparent post low-pass) crosses 1 - 0.9/e where the
    // 15.9 ms time constant says: about 702 samples after the drop.
    auto d = makeChannel (false, s);
    runLevel (*d, level, 44100);
    const int expectedCrossing = static_cast<int> (std::ceil (std::log (1.0 / std::exp (1.0) / (r.b1 + r.a1)) / std::log (r.a1)));
    int crossing = -1;

    for (n = 0; n < 3000 && crossing < 0; ++n)
        if (1.0 - stepLevel (*d, 0.0) < reduction / std::exp (1.0))
            crossing = n;

    EXPECT_NEAR (crossing, expectedCrossing, 2);
    EXPECT_NEAR (crossing, 0.1 / (2.0 * testPi) * rate, 3);
}

TEST (CompressorChannel, FeedbackStretchesItsTimesAndSolvesEachSample)
{
    Settings s = timingSettings();
    s.special = false; // the feedback channel reads the power curve unless special
    auto c = makeChannel (true, s);
    const double threshold = s.threshold;
    const double level = 1.0;

    // Attack: every solved sample satisfies env = env' + ka·(e(g·x) - env') with the exact
    // coefficient of 2.56 times the attack, while e lies more than the blend width above env'.
    const double ka = exactOnePole (s.attack * 2.56);
    int checked = 0;

    for (int n = 0; n < 400; ++n)
    {
        const double before = followerState (*c);
        stepLevel (*c, level);
        const double after = followerState (*c);
        const double gain = 1.0 - after;
        const double y = gain * level;
        const double e = 1.0 - threshold / y; // power law, ratio 2

        ASSERT_GT (y, c->getPowerCurve().getKneeEnd()) << "sample " << n;

        if (e - before <= 0.03)
            break;

        EXPECT_NEAR (after, before + ka * (e - before), 1e-6) << "attack sample " << n;
        ++checked;
    }

    EXPECT_GT (checked, 10);

    // Settled: the output level is the threshold·(x/T)^(1/2).
    runLevel (*c, level, 44100);
    EXPECT_NEAR (1.0 - followerState (*c), std::sqrt (level / threshold) * threshold / level, 1e-9);

    // Release with 1.2 times the time: level 0 commits at once and decays with the exact pole.
    const double kr = exactOnePole (s.release * 1.2);
    const double start = followerState (*c);

    for (int n = 0; n < 2000; ++n)
    {
        stepLevel (*c, 0.0);
        ASSERT_NEAR (followerState (*c), start * std::pow (1.0 - kr, n + 1), 1e-12) << "release sample " << n;
    }
}

TEST (CompressorChannel, DualStageChargesAndReleasesBothStates)
{
    Settings s = timingSettings();
    auto c = makeChannel (false, s);
    const double secondaryAttack = 0.5, secondaryRelease = 2.0;
    c->setDualStage (true, secondaryAttack, secondaryRelease, 1.0);

    const double ka = exactOnePole (s.attack), kr = exactOnePole (s.release);
    const double ka2 = exactOnePole (secondaryAttack), kr2 = exactOnePole (secondaryRelease);
    const double reduction = 0.9;
    const EnvelopeFollower& f = c->getMainStage().getFollower();

    // Mix 1: the sum follows the attack pole, the secondary state its own slow pole.
    int n = 0;

    for (; n < 2000; ++n)
    {
        const double sum = reduction * (1.0 - std::pow (1.0 - ka, n));

        if (reduction - sum < 0.03)
            break;

        stepLevel (*c, 1.0);
        ASSERT_NEAR (f.getState() + f.getSecondaryState(), reduction * (1.0 - std::pow (1.0 - ka, n + 1)), 1e-12) << n;
        ASSERT_NEAR (f.getSecondaryState(), reduction * (1.0 - std::pow (1.0 - ka2, n + 1)), 1e-12) << n;
    }

    EXPECT_GT (n, 100);

    runLevel (*c, 1.0, 44100);
    const double m0 = f.getState(), q0 = f.getSecondaryState();
    EXPECT_GT (q0, 0.5 * reduction); // one second of a 0.5 s secondary attack

    // Release toward 0: the main state with the release pole, the secondary with its slow one.
    for (n = 0; n < 3000; ++n)
    {
        stepLevel (*c, 0.0);
        ASSERT_NEAR (f.getState(), m0 * std::pow (1.0 - kr, n + 1), 1e-12) << n;
        ASSERT_NEAR (f.getSecondaryState(), q0 * std::pow (1.0 - kr2, n + 1), 1e-12) << n;
    }

    // Off moves the slow charge into the main state, so the envelope goes on where it was; on
    // again starts the slow state from 0.
    const double envelope = f.getState() + f.getSecondaryState();
    EXPECT_GT (f.getSecondaryState(), 0.01 * reduction);
    c->setDualStage (false, secondaryAttack, secondaryRelease, 1.0);
    EXPECT_EQ (f.getSecondaryState(), 0.0);
    EXPECT_NEAR (f.getState(), envelope, 1e-15);
    runLevel (*c, 1.0, 4410);
    EXPECT_EQ (f.getSecondaryState(), 0.0);
}

TEST (CompressorChannel, RelaxedReleaseFallsTowardSilenceAndCatchesTheLevel)
{
    const double threshold = 0.1;
    const double high = threshold / 0.4, low = threshold / 0.7; // reductions 0.6 and 0.3
    const Bilinear r = bilinearOnePole (0.1);
    int crossing[2] = { -1, -1 };

    for (int relaxed = 0; relaxed < 2; ++relaxed)
    {
        Settings s = timingSettings();
        s.relax = relaxed ? 0.0 : 1.0;
        auto c = makeChannel (false, s);
        ASSERT_GT (low, c->getPowerCurve().getKneeEnd());
        runLevel (*c, high, 44100);
        const double start = followerState (*c);

        if (relaxed)
        {
            EXPECT_NEAR (start, 0.6, 0.025) << "hovers just below the input";
        }
        else
        {
            EXPECT_NEAR (start, 0.6, 1e-12);
        }

        for (int n = 0; n < 20000 && crossing[relaxed] < 0; ++n)
        {
            stepLevel (*c, low);
            const double state = followerState (*c);

            if (state < 0.3 + 0.01)
            {
                crossing[relaxed] = n;
                break;
            }

            // Relax 1 decays toward the new level, relax 0 toward silence.
            const double expected = relaxed ? start * std::pow (r.a1, n + 1)
                                            : 0.3 + (r.b0 * 0.3 + r.b1 * 0.6 + r.a1 * start - 0.3) * std::pow (r.a1, n);
            ASSERT_NEAR (state, expected, 1e-12) << (relaxed ? "relaxed" : "normal") << " sample " << n;
        }

        // Relaxed, the envelope then hovers around the new level instead of settling on it.
        if (relaxed)
        {
            runLevel (*c, low, 44100);
            EXPECT_NEAR (followerState (*c), 0.3, 0.025);
            EXPECT_LE (followerState (*c), 0.3);
        }
    }

    const double expectedNormal = std::log (0.01 / (r.b0 * 0.3 + r.b1 * 0.6 + r.a1 * 0.6 - 0.3)) / std::log (r.a1);
    EXPECT_NEAR (crossing[0], std::ceil (expectedNormal), 1.0);
    EXPECT_LT (crossing[1], crossing[0] / 2) << "relaxed release reaches the new level sooner";
}

// ---------------------------------------------------------------------------------------------

TEST (CompressorChannel, FeedbackSilenceCommitsWithoutIterating)
{
    auto c = makeChannel (true, Settings());
    runLevel (*c, 16.0, 4410);
    const double before = followerState (*c);
    stepLevel (*c, 0.0);
    const double kr = exactOnePole (Settings().release * 1.2);
    EXPECT_NEAR (followerState (*c), before * (1.0 - kr), 1e-15);
}

TEST (CompressorChannel, MeterSpeedSwitchFreezesTheOtherMeter)
{
    auto c = makeChannel (false, Settings());
    runLevel (*c, 4.0, 4410);
    const double slow = c->getSmoothedGain();
    EXPECT_LT (slow, 0.9);
    EXPECT_EQ (c->getPeakGainReduction(), 0.0);

    c->setMeterSpeed (1);
    runLevel (*c, 4.0, 4410);
    EXPECT_EQ (c->getSmoothedGain(), slow);
    EXPECT_NEAR (c->getPeakGainReduction(), 1.0 - 0.354293614, 1e-3);
    EXPECT_TRUE (c->isPeakGainReductionInverted());

    const double fast = c->getPeakGainReduction();
    c->setMeterSpeed (0);
    runLevel (*c, 0.0, 441);
    EXPECT_EQ (c->getPeakGainReduction(), fast);
    EXPECT_GT (c->getSmoothedGain(), slow);
}

TEST (CompressorChannel, RatioSpecialBuildsOnlyTheCurveItReads)
{
    for (bool feedback : { false, true })
    {
        auto c = makeChannel (feedback, Settings()); // ratio 4, special off
        const double modelBefore = c->getModelCurve().getK3();
        const double powerBefore = c->getPowerCurve().getKneeEnd();

        c->setCurve ({ 8.0, 0.2, 0.5, true, true });
        EXPECT_EQ (c->isRatioSpecial(), true);

        if (feedback)
        {
            EXPECT_NE (c->getModelCurve().getK3(), modelBefore) << "feedback reads the model when special";
            EXPECT_EQ (c->getPowerCurve().getKneeEnd(), powerBefore);
        }
        else
        {
            EXPECT_NE (c->getPowerCurve().getKneeEnd(), powerBefore) << "feed-forward reads the power curve when special";
            EXPECT_EQ (c->getModelCurve().getK3(), modelBefore);
        }
    }
}

TEST (CompressorChannel, CopyStateTakesThePreviousGainOnlyFromAFeedbackChannel)
{
    auto source = makeChannel (true, Settings());
    runLevel (*source, 16.0, 4410);
    auto feedForward = makeChannel (false, Settings());
    runLevel (*feedForward, 4.0, 4410);

    KavorCompressorFeedback target;
    configure (target, Settings());
    target.copyStateFrom (*feedForward);
    EXPECT_EQ (target.getPreviousGain(), 1.0);
    EXPECT_EQ (followerState (target), followerState (*feedForward));

    target.copyStateFrom (*source);
    EXPECT_EQ (target.getPreviousGain(), static_cast<KavorCompressorFeedback&> (*source).getPreviousGain());
    EXPECT_EQ (followerState (target), followerState (*source));

    // Continuing from the copied state carries on where the source left off.
    EXPECT_NEAR (runLevel (target, 16.0, 32), runLevel (*source, 16.0, 32), 1e-15);
}

// ---------------------------------------------------------------------------------------------
// Hostile input.

TEST (CompressorChannel, FeedbackSolveSurvivesBrokenLevelsWithoutPoisoningItsState)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double hostile[] = { nan, inf, -inf, 1e300, -1e300, 1e200, 1e-310, 4.9e-324, 1e30, 0.5 };

    for (bool dual : { false, true })
    {
        for (bool special : { false, true })
        {
            Settings s;
            s.special = special;
            auto c = makeChannel (true, s);
            c->setDualStage (dual, 0.3, 1.0, 0.9);

            MonoBlock in, out;
            in.count = out.count = maxBlockFrames;

            for (int i = 0; i < maxBlockFrames; ++i)
                in.samples[i] = hostile[i % 10];

            for (int block = 0; block < 20; ++block)
            {
                c->process (in, out);

                for (int i = 0; i < maxBlockFrames; ++i)
                {
                    ASSERT_TRUE (std::isfinite (out.samples[i])) << "dual " << dual << " special " << special << " sample " << i;
                    ASSERT_GT (out.samples[i], 0.0);
                    ASSERT_LE (out.samples[i], 1.0);
                }
            }

            // The channel still settles where a clean one does.
            const double expected = special ? 0.354293614 : 0.125;
            const double level = special ? 4.0 / 0.354293614 : 16.0;
            auto clean = makeChannel (true, s);
            clean->setDualStage (dual, 0.3, 1.0, 0.9);
            EXPECT_NEAR (runLevel (*c, level, 10 * 44100), runLevel (*clean, level, 10 * 44100), 1e-9)
                << "dual " << dual << " special " << special;

            if (! dual)
            {
                EXPECT_NEAR (runLevel (*c, level, 32), expected, 1e-8);
            }
        }
    }
}

TEST (CompressorChannel, HostileSidechainLeavesFiniteGainsAndResetRestoresTheChannel)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();

    for (bool feedback : { false, true })
    {
        for (int hilbert = 0; hilbert < 2; ++hilbert)
        {
            const char* name = feedback ? (hilbert ? "fb hilbert" : "fb") : (hilbert ? "ff hilbert" : "ff");
            auto c = makeChannel (feedback, Settings());
            c->setHilbertOn (hilbert != 0);

            MonoBlock in, out;
            in.count = out.count = maxBlockFrames;

            for (const double value : { nan, 1e300, -1e300, 1e-310 })
            {
                for (int i = 0; i < maxBlockFrames; ++i)
                    in.samples[i] = (i % 2 == 0) ? value : -value;

                for (int block = 0; block < 8; ++block)
                {
                    c->processSidechain (in, out);

                    for (int i = 0; i < maxBlockFrames; ++i)
                    {
                        ASSERT_TRUE (std::isfinite (out.samples[i])) << name << " input " << value;
                        ASSERT_GE (out.samples[i], KavorCompressor::minimumGain) << name << " input " << value;
                    }
                }
            }

            c->reset();
            auto fresh = makeChannel (feedback, Settings());
            fresh->setHilbertOn (hilbert != 0);
            MonoBlock freshOut;
            freshOut.count = maxBlockFrames;

            for (int start = 0; start < 4410; start += maxBlockFrames)
            {
                const MonoBlock sine = test::sineMonoBlock (3.0, 440.0, rate, start);
                c->processSidechain (sine, out);
                fresh->processSidechain (sine, freshOut);
                ASSERT_TRUE (test::sameSamples (out, freshOut)) << name << ", block starting at " << start;
            }

            EXPECT_LT (out.samples[0], 0.9) << name << ": compresses again";
            EXPECT_TRUE (std::isfinite (c->getPeakDetectorLevel())) << name;
        }
    }
}

} // namespace
} // namespace kavor
