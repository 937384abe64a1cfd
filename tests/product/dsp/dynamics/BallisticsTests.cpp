/*
 * Tests the helpers behind the dynamics detector. These cover the time-to-frequency and one-pole
 * conversions, the fast-stage timing table, the envelope follower's polynomial blend between
 * attack and release, and its single-stage, dual-stage and single-sample paths. They also cover
 * how DetectorStage designs, copies and resets. Expected values come from closed forms of the
 * bilinear and direct one-pole filters traced from rest, checked to tight tolerances. Most tests
 * feed 32-frame constant blocks and carry the follower state from one call to the next.
 */
#include "product/dsp/DspTestSupport.h"
#include "product/dsp/FilterResponse.h"

#include "dynamics/Ballistics.h"
#include "dynamics/DetectorStage.h"
#include "DspFunctions.h"
#include "dynamics/EnvelopeFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kavor
{
namespace
{

// The sample rate that turns Hz into the normalised frequencies passed to the designs.
constexpr double rate = 44100.0;

TEST (Ballistics, NormalisedFrequencyAndOnePoleCoefficient)
{
    // A time of 0.01 s maps to 1/time = 100 Hz over the rate. Zero and negative times both fall
    // back to 1/(2π).
    EXPECT_DOUBLE_EQ (normalisedFrequency (0.01, rate), 100.0 / rate);
    EXPECT_DOUBLE_EQ (normalisedFrequency (0.0, rate), 1.0 / (2.0 * test::testPi));
    EXPECT_DOUBLE_EQ (normalisedFrequency (-1.0, rate), 1.0 / (2.0 * test::testPi));

    // y += k·(x - y) is k / (1 - (1 - k) z^-1): 3 dB down exactly at f.
    for (double f : { 1.0 / rate, 100.0 / rate, 0.05, 0.159, 0.3 })
    {
        const double k = onePoleCoefficient (f);
        // sqrt(0.5) is the −3 dB magnitude. It is checked from one Hz up to 0.3 of the rate.
        EXPECT_NEAR (std::abs (test::digitalResponse1 (k, 0.0, 1.0 - k, f)), std::sqrt (0.5), 1e-9) << "f " << f;
    }
}

TEST (Ballistics, FastStageTimingSteps)
{
    // Converts dB to a natural-log factor, so exp(levelDb·db) equals 10^(levelDb/20).
    const double db = std::log (10.0) / 20.0;
    // Each row gives attack and shape, then the expected attack time, release time and level in
    // dB. The pairs 0.0095/0.0096 and 0.0245/0.0246 sit on either side of the jumps from 1 ms to
    // 10 ms to 25 ms at shape 0. At shape 1 the times do not change with attack.
    const struct
    {
        double attack;
        double shape;
        double time;
        double release;
        double levelDb;
    } cases[] = {
        { 0.0095, 0.0, 0.001, 0.05, 0.547 },
        { 0.0096, 0.0, 0.01, 0.05, 1.536 },
        { 0.0245, 0.0, 0.01, 0.05, 1.536 },
        { 0.0246, 0.0, 0.025, 0.05, 2.237 },
        { 0.003, 1.0, 5e-5, 0.001, 0.878 },
        { 0.2, 1.0, 5e-5, 0.001, 0.878 },
        // Half way is the geometric mean (log-linear).
        { 0.02, 0.5, std::sqrt (0.01 * 5e-5), std::sqrt (0.05 * 0.001), (1.536 + 0.878) / 2.0 },
    };

    for (const auto& c : cases)
    {
        const FastStageTiming t = fastStageTiming (c.attack, c.shape);
        EXPECT_NEAR (t.attackTime, c.time, 1e-15) << "attack " << c.attack << " shape " << c.shape;
        EXPECT_NEAR (t.releaseTime, c.release, 1e-15) << "attack " << c.attack << " shape " << c.shape;
        EXPECT_NEAR (t.levelGain, std::exp (c.levelDb * db), 1e-12) << "attack " << c.attack << " shape " << c.shape;
    }

    EXPECT_NEAR (detectorLowpassFrequency (44100.0), 21600.0 / 44100.0, 1e-16);
    EXPECT_NEAR (detectorLowpassFrequency (48000.0), 0.45, 1e-16);
    // The 40 kHz value is compared exactly, not within a tolerance.
    EXPECT_EQ (detectorLowpassFrequency (40000.0), 0.49);
}

TEST (EnvelopeFollower, SmoothstepIsTheOrderSevenPolynomial)
{
    EnvelopeFollower follower;
    const double w = follower.getWidth();
    // Later tests write the width 0.025 as a literal, so it is pinned here.
    ASSERT_EQ (w, 0.025);

    auto reference = [] (double t)
    {
        // The reference sums c_i·t^(8+i) for i from 0 to 7. The follower's argument is scaled by
        // w, so t = 1 is the full width.
        const double c[] = { 6435, -40040, 108108, -163800, 150150, -83160, 25740, -3432 };
        double sum = 0.0;
        for (int i = 0; i < 8; ++i)
            sum += c[i] * std::pow (t, 8 + i);
        return sum;
    };

    for (double t : { 0.0, 0.1, 0.3, 0.5, 0.77, 0.95, 1.0 })
        EXPECT_NEAR (follower.smoothstep (t * w), reference (t), 1e-10) << "t " << t;

    // At half the width the blend is 0.5. Just outside the range 0 to w it clamps to 0 and to 1.
    EXPECT_NEAR (follower.smoothstep (0.5 * w), 0.5, 1e-12);
    EXPECT_EQ (follower.smoothstep (-1e-9), 0.0);
    EXPECT_EQ (follower.smoothstep (w * 1.0001), 1.0);
}

// Shape 1 with the low-pass above Nyquist leaves the post low-pass neutral, exposing the follower.
TEST (EnvelopeFollower, SingleStageStepResponse)
{
    const double fa = 100.0 / rate, fr = 5.0 / rate;
    EnvelopeFollower follower;
    follower.design (fa, fr, 0.6, 1.0, 1.0);

    // Attack: while the input is more than the width above the envelope the attack section alone
    // runs, a bilinear one-pole from rest: y[n] = 1 - a^n / (1 + K).
    const double ka = std::tan (test::testPi * fa);
    // This is the bilinear pole (1 − K)/(1 + K), with K = tan(π·fa).
    const double aa = (1.0 - ka) / (1.0 + ka);
    MonoBlock block = test::constantMonoBlock (1.0);
    follower.processSingleStage (block);
    int checked = 0;
    for (int n = 0; n < 32 && 1.0 - block.samples[n] > 0.025; ++n, ++checked)
        EXPECT_NEAR (block.samples[n], 1.0 - std::pow (aa, n) / (1.0 + ka), 1e-12) << "attack sample " << n;
    // The whole first block stays more than 0.025 below 1, so all 32 samples are pure attack at
    // 100 Hz.
    EXPECT_EQ (checked, 32);

    // 400 more blocks (12800 samples) bring the envelope within 1e-5 of 1.
    for (int i = 0; i < 400; ++i)
    {
        block = test::constantMonoBlock (1.0);
        follower.processSingleStage (block);
    }
    const double top = follower.getState();
    EXPECT_NEAR (top, 1.0, 1e-5);

    // Release: input below the envelope is pure release; the section's x1 still holds the last 1.
    const double kr = std::tan (test::testPi * fr);
    const double br = kr / (1.0 + kr), ar = (1.0 - kr) / (1.0 + kr);
    block = test::constantMonoBlock (0.0);
    follower.processSingleStage (block);
    // The first release sample is br·1 (previous input) + br·0 + ar·top. After that the input
    // stays 0, so each sample is the previous one times ar.
    double expected = br * 1.0 + ar * top;
    for (int n = 0; n < 32; ++n)
    {
        EXPECT_NEAR (block.samples[n], expected, 1e-12) << "release sample " << n;
        expected *= ar;
    }
}

TEST (EnvelopeFollower, EqualCornersGiveOnePoleWhateverTheBlend)
{
    const double f = 30.0 / rate;
    EnvelopeFollower follower;
    // With equal corners the attack and release sections match, so the blend weight cannot change
    // the output.
    follower.design (f, f, 0.6, 1.0, 1.0);
    const double k = std::tan (test::testPi * f);
    const double a = (1.0 - k) / (1.0 + k);

    for (int b = 0; b < 20; ++b)
    {
        MonoBlock block = test::constantMonoBlock (0.5);
        follower.processSingleStage (block);
        for (int i = 0; i < 32; ++i)
        {
            const int n = b * 32 + i;
            // n runs on across the 20 blocks (640 samples), which proves the bilinear state
            // carries over between calls.
            ASSERT_NEAR (block.samples[i], 0.5 * (1.0 - std::pow (a, n) / (1.0 + k)), 1e-12) << "sample " << n;
        }
    }
}

TEST (EnvelopeFollower, RelaxOffHoversAroundTheInput)
{
    EnvelopeFollower follower;
    // The last argument is 0 here, against 1 in the other designs.
    follower.design (1000.0 / rate, 20.0 / rate, 0.6, 1.0, 0.0);
    double low = 1.0, high = 0.0;
    for (int b = 0; b < 200; ++b)
    {
        MonoBlock block = test::constantMonoBlock (0.5);
        follower.processSingleStage (block);
        // The first 101 blocks are skipped so that only the settled envelope is measured.
        if (b > 100)
            for (int i = 0; i < 32; ++i)
            {
                low = std::min (low, block.samples[i]);
                high = std::max (high, block.samples[i]);
            }
    }
    // The envelope stays within the blend width below the input and never rises above it by more
    // than 1e-9.
    EXPECT_GT (low, 0.5 - 0.025);
    EXPECT_LT (high, 0.5 + 1e-9);
}

TEST (EnvelopeFollower, DualStageAttackAndRelease)
{
    EnvelopeFollower follower;
    follower.design (200.0 / rate, 10.0 / rate, 0.6, 1.0, 1.0);
    const double ka2 = onePoleCoefficient (2.0 / rate), kr2 = onePoleCoefficient (0.5 / rate);
    // Secondary corners of 2 Hz and 0.5 Hz with mix 1.
    follower.setSecondary (ka2, kr2, 1.0);
    follower.setSmoothing (onePoleFromTime (0.3, rate));
    const double ka = follower.getAttackCoefficient(), kr = follower.getReleaseCoefficient();

    // With mix 1 the sum is a one-pole at the attack rate while the attack is pure; the
    // secondary state charges at its own rate.
    MonoBlock block = test::constantMonoBlock (1.0);
    follower.processDualStage (block);
    for (int n = 0; n < 32; ++n)
        EXPECT_NEAR (block.samples[n], 1.0 - std::pow (1.0 - ka, n + 1), 1e-12) << "attack sample " << n;
    EXPECT_NEAR (follower.getSecondaryState(), 1.0 - std::pow (1.0 - ka2, 32), 1e-12);

    // The smoothers advanced on the main and secondary states.
    EXPECT_GT (follower.getSmoothedMain(), 0.0);
    EXPECT_GT (follower.getSmoothedSecondary(), 0.0);
    // The secondary smoother lags behind the secondary state it follows.
    EXPECT_LT (follower.getSmoothedSecondary(), follower.getSecondaryState());

    // Release toward zero: each state decays at its own rate.
    const double m = follower.getState(), q = follower.getSecondaryState();
    block = test::constantMonoBlock (0.0);
    follower.processDualStage (block);
    EXPECT_NEAR (follower.getState(), m * std::pow (1.0 - kr, 32), 1e-12);
    EXPECT_NEAR (follower.getSecondaryState(), q * std::pow (1.0 - kr2, 32), 1e-12);
    // The output sample is the sum of the main and secondary states.
    EXPECT_NEAR (block.samples[31], follower.getState() + follower.getSecondaryState(), 1e-15);
}

TEST (EnvelopeFollower, SingleSampleSteps)
{
    EnvelopeFollower follower;
    follower.design (100.0 / rate, 10.0 / rate, 0.6, 1.0, 1.0);
    const double ka = follower.getAttackCoefficient(), kr = follower.getReleaseCoefficient();

    const double x = 0.01; // inside the width: a blend
    // x = 0.01 gives t = 0.4 of the width, so the weight s lies strictly between 0 and 1.
    const double t = x / 0.025;
    const double s = 6435 * std::pow (t, 8) - 40040 * std::pow (t, 9) + 108108 * std::pow (t, 10) - 163800 * std::pow (t, 11)
                   + 150150 * std::pow (t, 12) - 83160 * std::pow (t, 13) + 25740 * std::pow (t, 14) - 3432 * std::pow (t, 15);
    // From state 0 the result is the release step kr·x and the attack step ka·x, blended by s. A
    // true flag forces pure attack.
    EXPECT_NEAR (follower.trySingle (x, false), (1.0 - s) * kr * x + s * ka * x, 1e-15);
    EXPECT_NEAR (follower.trySingle (x, true), ka * x, 1e-15);
    EXPECT_EQ (follower.getState(), 0.0) << "try leaves the state";

    // stepSingle computes the same value as trySingle but commits it to the state.
    EXPECT_NEAR (follower.stepSingle (x, true), ka * x, 1e-15);
    EXPECT_NEAR (follower.getState(), ka * x, 1e-15);

    // Dual: targets are only split once the envelope is non-zero.
    follower.reset();
    follower.setSecondary (0.01, 0.001, 0.9);
    const double fromZero = follower.tryDual (-0.5, false); // pure release toward 0 from 0
    EXPECT_EQ (fromZero, 0.0);
    // Forced attack of 0.5 from 0. The secondary charges to 0.01·0.5. The main state moves ka
    // toward the mix share 0.9·0.5, less the secondary's charge.
    const double forced = follower.stepDual (0.5, true);
    const double q1 = 0.01 * 0.5;
    const double m1 = ka * (0.9 * 0.5) - 0.01 * 0.5;
    EXPECT_NEAR (forced, m1 + q1, 1e-15);
    EXPECT_NEAR (follower.getSecondaryState(), q1, 1e-15);
}

TEST (DetectorStage, DesignKeepsStatesAndSecondarySettings)
{
    DetectorStage stage (0.1, 0.1, 0.1, 0.0, 1.0);
    stage.getFollower().setSecondary (0.01, 0.002, 0.7);
    MonoBlock block = test::constantMonoBlock (0.8);
    stage.process (block);
    const double state = stage.getFollower().getState();
    const double lowpassY1 = stage.getLowpass().y1;
    ASSERT_NE (state, 0.0);

    DetectorStage mainStage (0.1, 0.1, 0.1, 0.0, 1.0);
    // Attack 0.03 at shape 0 lands in the 25 ms, +2.237 dB row of the fast-stage table, so the
    // returned gain is 10^(2.237/20).
    const double gain = designDetectorStages (stage, mainStage, 0.03, 0.2, 0.0, 0.0, rate);
    EXPECT_NEAR (gain, std::pow (10.0, 2.237 / 20.0), 1e-12);
    // Redesigning changes coefficients but leaves the running follower and low-pass states
    // bit-identical.
    EXPECT_EQ (stage.getFollower().getState(), state);
    EXPECT_EQ (stage.getLowpass().y1, lowpassY1);
    // The fast stage's attack corner is 1/0.025 s = 40 Hz, and the main stage's release corner is
    // 1/0.2 s = 5 Hz.
    EXPECT_NEAR (stage.getFollower().getAttackCoefficient(), onePoleCoefficient (40.0 / rate), 1e-15);
    EXPECT_EQ (mainStage.getFollower().getRelax(), 0.0);
    EXPECT_EQ (stage.getFollower().getRelax(), 1.0);
    EXPECT_NEAR (mainStage.getFollower().getReleaseCoefficient(), onePoleCoefficient (5.0 / rate), 1e-15);

    // setCoefficients copies the design only.
    DetectorStage copy (0.2, 0.2, 0.2, 0.0, 1.0);
    copy.getFollower().setSecondary (0.5, 0.5, 0.5);
    copy.setCoefficients (stage);
    EXPECT_EQ (copy.getFollower().getAttackCoefficient(), stage.getFollower().getAttackCoefficient());
    EXPECT_EQ (copy.getLowpass().b0, stage.getLowpass().b0);
    // setCoefficients copied the design only, so the copy's state is still 0.
    EXPECT_EQ (copy.getFollower().getState(), 0.0);

    // copyStateFrom takes exactly the running states.
    copy.copyStateFrom (stage);
    EXPECT_EQ (copy.getFollower().getState(), state);
    EXPECT_EQ (copy.getLowpass().y1, lowpassY1);
}

TEST (DetectorStage, ResetClearsPoisonedStates)
{
    for (double poison : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e308 })
    {
        SCOPED_TRACE (poison);
        DetectorStage stage (0.01, 0.001, 0.45, 0.0, 1.0);
        DetectorStage fresh (0.01, 0.001, 0.45, 0.0, 1.0);
        stage.getFollower().setSecondary (0.01, 0.001, 0.9);
        fresh.getFollower().setSecondary (0.01, 0.001, 0.9);
        stage.getFollower().setSmoothing (onePoleFromTime (0.3, rate));
        fresh.getFollower().setSmoothing (onePoleFromTime (0.3, rate));

        // The poison goes through the stage's process and also straight through the dual-stage
        // path, so both follower routes carry bad values before reset.
        MonoBlock bad = test::constantMonoBlock (poison);
        stage.process (bad);
        bad = test::constantMonoBlock (poison);
        stage.getFollower().processDualStage (bad);
        stage.reset();

        // The comparison is bit-exact over two passes, so the second block shows that the states
        // carried on identically after reset.
        for (int pass = 0; pass < 2; ++pass)
        {
            MonoBlock a = test::constantMonoBlock (0.0), b = test::constantMonoBlock (0.0);
            for (int i = 0; i < 32; ++i)
                a.samples[i] = b.samples[i] = std::abs (std::sin (0.2 * i));
            stage.process (a);
            fresh.process (b);
            stage.getFollower().processDualStage (a);
            fresh.getFollower().processDualStage (b);
            ASSERT_TRUE (test::sameSamples (a, b)) << "pass " << pass;
        }
        // Reset also clears the main smoother, which the sample comparison alone might not show.
        EXPECT_EQ (stage.getFollower().getSmoothedMain(), fresh.getFollower().getSmoothedMain());
    }
}

} // namespace
} // namespace kavor
