/*
 * Checks the stereo and mono loudness matchers on steady 1 kHz sines whose wet side is a fixed
 * multiple of the dry. After reset the loudness gain must start at 1, move toward that
 * wet-over-dry ratio at a set pace, hold through silence and return to 1 on the next reset.
 * Another test checks the dry side's weightedLevel output against the sine's RMS times the
 * weighting filters' magnitude. The last requires the paired and single mean-square-to-level
 * helpers to agree bit for bit.
 */
#include "Decibels.h"
#include "filters/FilterDesign.h"
#include "product/dsp/FilterResponse.h"
#include "metering/LoudnessMatcher.h"
#include "metering/LoudnessWeighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>

namespace kavor
{
namespace
{

constexpr double rate = 48000.0;

// Feeds seconds of a sine (dry amplitude dryAmp, wet = wetGain * dry) in 32-frame blocks.
template <typename Matcher>
void feed (Matcher& m, double seconds, double dryAmp, double wetGain, double hz, long& clock);

// Right is half of left on both sides, and wet is dry times wetGain. Only whole 32-frame blocks
// are sent, so a length that is not a multiple of 32 rounds up; 1 s is exactly 1500 blocks. The
// phase comes from the caller's clock, so successive feeds continue one unbroken sine.
template <>
void feed (LoudnessMatcher& m, double seconds, double dryAmp, double wetGain, double hz, long& clock)
{
    const long total = static_cast<long> (seconds * rate);

    for (long done = 0; done < total; done += 32)
    {
        StereoBlock d {}, w {};
        d.count = w.count = 32;

        for (int i = 0; i < 32; ++i, ++clock)
        {
            const double s = dryAmp * std::sin (2.0 * test::testPi * hz * static_cast<double> (clock) / rate);
            d.frames[i] = { s, 0.5 * s };
            w.frames[i] = { wetGain * s, wetGain * 0.5 * s };
        }

        m.process (d, w);
    }
}

template <>
void feed (MonoLoudnessMatcher& m, double seconds, double dryAmp, double wetGain, double hz, long& clock)
{
    const long total = static_cast<long> (seconds * rate);

    for (long done = 0; done < total; done += 32)
    {
        MonoBlock d {}, w {};
        d.count = w.count = 32;

        for (int i = 0; i < 32; ++i, ++clock)
        {
            const double s = dryAmp * std::sin (2.0 * test::testPi * hz * static_cast<double> (clock) / rate);
            d.samples[i] = s;
            w.samples[i] = wetGain * s;
        }

        m.process (d, w);
    }
}

// Empty fixture, so each typed test runs for both matcher forms.
template <typename Matcher>
class LoudnessMatcherForms : public ::testing::Test
{
};

using Forms = ::testing::Types<LoudnessMatcher, MonoLoudnessMatcher>;
TYPED_TEST_SUITE (LoudnessMatcherForms, Forms);

// The gain is wet over dry; the 1/3 Hz smoother reaches it within a few seconds.
TYPED_TEST (LoudnessMatcherForms, GainApproachesTheLevelRatio)
{
    const double differencesDb[] = { -6.020599913279624, 3.0, -20.0 };

    for (const double db : differencesDb)
    {
        const double ratio = std::pow (10.0, db / 20.0);
        TypeParam m;
        m.setSampleRate (rate);
        m.reset();
        EXPECT_EQ (m.getLoudnessGain(), 1.0);

        long clock = 0;
        feed (m, 1.0, 0.3, ratio, 1000.0, clock);
        // Sampled after 1 s to check the pace: at -20 dB the ratio is 0.1, so the gain must be
        // more than 0.18 from 1 yet still more than 0.009 from 0.1.
        const double afterOneSecond = m.getLoudnessGain();
        feed (m, 14.0, 0.3, ratio, 1000.0, clock);

        EXPECT_NEAR (m.getLoudnessGain(), ratio, 1e-6 * ratio) << db << " dB";
        EXPECT_GT (std::abs (afterOneSecond - 1.0), 0.2 * std::abs (ratio - 1.0)) << db << " dB: already moving";
        EXPECT_GT (std::abs (afterOneSecond - ratio), 0.01 * std::abs (ratio - 1.0)) << db << " dB: but slowly";
    }
}

TYPED_TEST (LoudnessMatcherForms, SilenceHoldsTheRatio)
{
    TypeParam m;
    m.setSampleRate (rate);
    m.reset();
    long clock = 0;

    // A dry amplitude of 0 silences both sides, whatever wetGain is.
    feed (m, 3.0, 0.0, 1.0, 1000.0, clock);
    // A 1/3 Hz section at 48 kHz settles within a few parts in 10^8 of its computed DC gain.
    EXPECT_NEAR (m.getLoudnessGain(), 1.0, 1e-6) << "silence after a reset holds 1";

    feed (m, 15.0, 0.3, 0.5, 1000.0, clock);
    const double before = m.getLoudnessGain();
    // Silence after the gain has settled at 0.5 must hold that gain rather than drift back toward
    // 1.
    feed (m, 10.0, 0.0, 0.5, 1000.0, clock);
    EXPECT_NEAR (m.getLoudnessGain(), 0.5, 1e-6);
    EXPECT_NEAR (m.getLoudnessGain(), before, 1e-6);

    m.reset();
    EXPECT_EQ (m.getLoudnessGain(), 1.0);
}

// The weighted level of a steady sine is its RMS times the shelf and high-pass gains there.
TEST (LoudnessMatcher, WeightedLevelIsTheRmsOfTheWeightedSignal)
{
    const double freqs[] = { 100.0, 1000.0, 8000.0 };

    for (const double hz : freqs)
    {
        LoudnessMatcher m;
        m.setSampleRate (rate);
        m.reset();

        // The weighting is rebuilt from its parameters: a 1500 Hz high shelf of +4 dB and a 45 Hz
        // high-pass, with frequencies as fractions of the rate. gain is the two magnitudes
        // multiplied at the test tone.
        const auto shelf = designHighShelf (1500.0 / rate, 0.7071067811865476, std::pow (10.0, 4.0 / 20.0));
        const auto hp = designHighpass (45.0 / rate, 0.5);
        const double gain = std::abs (test::digitalResponse (shelf.b0, shelf.b1, shelf.b2, shelf.a1, shelf.a2, hz / rate))
                            * std::abs (test::digitalResponse (hp.b0, hp.b1, hp.b2, hp.a1, hp.a2, hz / rate));

        // The check reads levels back from this block's frames after weightedLevel, so the samples
        // are rewritten on every pass.
        StereoBlock b {};
        long clock = 0;

        for (int block = 0; block < 3000; ++block) // 2 s
        {
            b.count = 32;

            for (int i = 0; i < 32; ++i, ++clock)
            {
                const double s = std::sin (2.0 * test::testPi * hz * static_cast<double> (clock) / rate);
                b.frames[i] = { 0.5 * s, 0.25 * s };
            }

            m.dry.weightedLevel (b);
        }

        // A unit sine's RMS is 1/sqrt 2, about 0.7071. Left and right carry 0.5 and 0.25 of it,
        // and both tolerances come to 0.4 percent of the expected level.
        const double rms = gain / std::sqrt (2.0);
        EXPECT_NEAR (b.frames[31].left, 0.5 * rms, 2e-3 * rms) << hz << " Hz";
        EXPECT_NEAR (b.frames[31].right, 0.25 * rms, 1e-3 * rms) << hz << " Hz";
    }
}

// The paired level is the square root of each lane, a NaN or a mean at or below zero giving 0,
// bit for bit as the single form.
TEST (LoudnessLevels, PairedLevelsMatchTheSingleFormBitForBit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[][2] = { { 0.25, 4.0 }, { -1.0, 2.0 }, { -0.0, 0.0 }, { nan, 1e-300 }, { 4.9e-324, 1e300 } };

    for (const auto& c : cases)
    {
        const DoublePair levels = loudness::levelsFromMeanSquares (DoublePair::of (c[0], c[1]));
        // Anything not above zero expects the literal +0.0, so -0.0 and NaN, whose comparison is
        // false, must both give +0.0.
        const double expected[2] = { c[0] > 0.0 ? std::sqrt (c[0]) : 0.0, c[1] > 0.0 ? std::sqrt (c[1]) : 0.0 };
        const double actual[2] = { levels.left(), levels.right() };

        for (int lane = 0; lane < 2; ++lane)
        {
            const double single = loudness::levelFromMeanSquare (c[lane]);
            // Compared by bits, so a -0.0 result fails even though == would call it equal to 0.0.
            EXPECT_EQ (std::memcmp (&actual[lane], &single, sizeof (double)), 0) << c[lane];
            EXPECT_EQ (std::memcmp (&actual[lane], &expected[lane], sizeof (double)), 0) << c[lane];
        }
    }
}

} // namespace
} // namespace kavor
