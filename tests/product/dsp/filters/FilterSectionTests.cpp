/*
 * Checks the running filter sections against a written-out difference equation. referenceBiquad
 * computes the output sample by sample, and the mono, stereo, third-order, cascade and first-order
 * sections are run over the same input in uneven block splits and compared. Further tests cover
 * how section state behaves across coefficient changes, resets and poisoned input, how a cascade
 * resizes and seeds its steady state, and two helpers: CubicSpline's Hermite evaluation and
 * dotProduct's lane summation.
 */
#include "product/dsp/DspTestSupport.h"
#include "product/dsp/FilterResponse.h"

#include "filters/Biquad.h"
#include "filters/BiquadCascade.h"
#include "CubicSpline.h"
#include "DotProduct.h"
#include "filters/FilterDesign.h"
#include "filters/FirstOrderSection.h"
#include "filters/ThirdOrderSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kavor
{
namespace
{

// A fixed two-tone input: a slow sine at 0.05 rad/sample plus a smaller one at 0.71 rad/sample, so
// both low and high content reach the filter.
std::vector<double> testSignal (int n)
{
    std::vector<double> s (size_t (n), 0.0);
    for (int i = 0; i < n; ++i)
        s[size_t (i)] = std::sin (0.05 * i) + 0.3 * std::sin (0.71 * i + 0.2);
    return s;
}

// The difference equation written out sample by sample, as the reference for the block forms.
std::vector<double> referenceBiquad (const BiquadCoefficients& c, const std::vector<double>& x)
{
    std::vector<double> y (x.size());
    // History starts at zero, like a freshly constructed or reset section.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        // The feedback terms are added, so a1 and a2 already carry the sign of the recursion and
        // a0 is taken as 1.
        y[i] = c.b0 * x[i] + c.b1 * x1 + c.b2 * x2 + c.a1 * y1 + c.a2 * y2;
        x2 = x1;
        x1 = x[i];
        y2 = y1;
        y1 = y[i];
    }
    return y;
}

TEST (FilterSections, BiquadBlockFormsFollowTheDifferenceEquation)
{
    const BiquadCoefficients c = designLowpass (0.07, 1.3);
    const std::vector<double> x = testSignal (101);
    const std::vector<double> expected = referenceBiquad (c, x);

    // Odd split points: the state must carry across blocks of any length.
    Biquad mono;
    mono.setCoefficients (c);
    std::vector<double> out (x.size());
    // Blocks of 7, 33 and 61 samples cover all 101 samples.
    mono.processBlockTo (x.data(), out.data(), 7);
    mono.processBlockTo (x.data() + 7, out.data() + 7, 33);
    mono.processBlockTo (x.data() + 40, out.data() + 40, 61);

    StereoBiquad stereo;
    stereo.setCoefficients (c);
    std::vector<StereoFrame> frames (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        frames[i] = { x[i], -2.0 * x[i] };
    stereo.processBlockTo (frames.data(), frames.data(), 50);
    stereo.processBlockTo (frames.data() + 50, frames.data() + 50, 51);

    for (size_t i = 0; i < x.size(); ++i)
    {
        // ASSERT_DOUBLE_EQ allows only a few ULPs, so the block forms must keep nearly the same
        // arithmetic as the reference.
        ASSERT_DOUBLE_EQ (out[i], expected[i]) << "sample " << i;
        ASSERT_DOUBLE_EQ (frames[i].left, expected[i]) << "sample " << i;
        ASSERT_DOUBLE_EQ (frames[i].right, -2.0 * expected[i]) << "sample " << i;
    }
}

TEST (FilterSections, AdvanceKeepsTheInputAndEndsOnTheLastOutput)
{
    const BiquadCoefficients c = designHighpass (0.01, 0.7);
    const std::vector<double> x = testSignal (32);
    const std::vector<double> expected = referenceBiquad (c, x);

    Biquad section;
    section.setCoefficients (c);
    std::vector<double> data = x;
    // advance runs the recursion only to update the history; it leaves the buffer untouched.
    section.advance (data.data(), int (data.size()));
    EXPECT_EQ (data, x);
    // After advancing, y1 is the last output, y2 the one before it, and x1 the last input.
    EXPECT_DOUBLE_EQ (section.y1, expected[31]);
    EXPECT_DOUBLE_EQ (section.y2, expected[30]);
    EXPECT_DOUBLE_EQ (section.x1, x[31]);

    StereoBiquad stereo;
    stereo.setCoefficients (c);
    std::vector<StereoFrame> frames (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        frames[i] = { x[i], 0.0 };
    stereo.advance (frames.data(), int (frames.size()));
    EXPECT_DOUBLE_EQ (frames[5].left, x[5]);
    EXPECT_DOUBLE_EQ (stereo.y1.left, expected[31]);
    // The right input was all zeros, so its state stays zero.
    EXPECT_DOUBLE_EQ (stereo.y1.right, 0.0);
}

TEST (FilterSections, RedesignKeepsStateAndOnlyResetClearsIt)
{
    Biquad section;
    section.setCoefficients (designLowpass (0.01, 0.7));
    std::vector<double> x (20, 1.0);
    // After twenty unit samples, x1 and x2 are both 1.
    section.advance (x.data(), 20);
    const double y1 = section.y1, y2 = section.y2;
    ASSERT_NE (y1, 0.0);

    // A new design replaces the coefficients but keeps the whole x/y history, so filtering
    // continues from the current state.
    section.setCoefficients (designLowpass (0.02, 0.5));
    EXPECT_EQ (section.x1, 1.0);
    EXPECT_EQ (section.x2, 1.0);
    EXPECT_EQ (section.y1, y1);
    EXPECT_EQ (section.y2, y2);
    // The stored a0 stays normalised to 1.
    EXPECT_EQ (section.a0, 1.0);

    section.reset();
    EXPECT_EQ (section.x1, 0.0);
    EXPECT_EQ (section.y2, 0.0);
}

TEST (FilterSections, NanOrHugeInputDoesNotOutliveAReset)
{
    const std::vector<double> clean = testSignal (32);
    // NaN, infinity, and a finite value at the top of the double range.
    const double poisons[] = { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e308 };

    for (double poison : poisons)
    {
        SCOPED_TRACE (poison);
        std::vector<double> bad (32, poison);

        Biquad b;
        b.setCoefficients (designLowpass (0.1, 0.7));
        b.processBlockTo (bad.data(), bad.data(), 32);
        b.reset();
        std::vector<double> out (32);
        b.processBlockTo (clean.data(), out.data(), 32);
        // Exact equality with a fresh reference run means reset cleared every state value the
        // poison reached.
        EXPECT_EQ (out, referenceBiquad (b.getCoefficients(), clean));

        ThirdOrderSection t;
        t.setCoefficients (designBessel3Lowpass (0.1));
        t.processBlockTo (bad.data(), bad.data(), 32);
        t.reset();
        t.processBlockTo (clean.data(), out.data(), 32);
        for (double v : out)
            ASSERT_TRUE (std::isfinite (v));

        BiquadCascade cascade;
        cascade.setSectionCount (3);
        for (int i = 0; i < 3; ++i)
            cascade.setCoefficients (i, designAllpass (0.01 * (i + 1), 0.7));
        MonoBlock block = test::constantMonoBlock (poison);
        cascade.processBlock (block);
        cascade.reset();
        for (int i = 0; i < 32; ++i)
            block.samples[i] = clean[size_t (i)];
        cascade.processBlock (block);
        for (int i = 0; i < 32; ++i)
            ASSERT_TRUE (std::isfinite (block.samples[i]));
    }
}

TEST (FilterSections, FirstOrderBlocks)
{
    FirstOrderSection section;
    // The trace below implies the field order is b0, b1, a1.
    section.setCoefficients ({ 0.25, 0.25, 0.5 });
    MonoBlock block {};
    block.count = 4;
    block.samples[0] = 1.0;
    block.samples[1] = 1.0;
    block.samples[2] = 0.0;
    block.samples[3] = 0.0;
    section.processBlock (block);
    // y0 = .25; y1 = .25 + .25 + .125 = .625; y2 = .25 + .3125 = .5625; y3 = .28125
    const double expected[] = { 0.25, 0.625, 0.5625, 0.28125 };
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ (block.samples[i], expected[i]) << i;
    // The state ends on the last input (0) and the last output.
    EXPECT_EQ (section.x1, 0.0);
    EXPECT_DOUBLE_EQ (section.y1, 0.28125);
}

TEST (FilterSections, FollowingFallsHoldsRisesAndFollowsFalls)
{
    StereoFirstOrderSection section;
    // With b0 = b1 = 0 and a1 = 1, the plain recursion would just hold y1.
    section.setCoefficients ({ 0.0, 0.0, 1.0 });
    StereoBlock block {};
    const StereoFrame input[] = { { 0.5, -1.0 }, { 0.8, -2.0 }, { 0.3, 1.0 }, { 0.4, -3.0 }, { 0.1, 5.0 } };
    const StereoFrame expected[] = { { 0.0, -1.0 }, { 0.0, -2.0 }, { 0.0, -2.0 }, { 0.0, -3.0 }, { 0.0, -3.0 } };
    block.count = 5;
    for (int i = 0; i < 5; ++i)
        block.frames[i] = input[i];
    // As the expected frames show, the output follows the input whenever it falls below the held
    // value and otherwise holds. On the right, -1 and -2 are followed, 1 holds -2, -3 is followed,
    // and 5 holds -3.
    section.processBlockFollowingFalls (block);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (block.frames[i].left, expected[i].left) << "frame " << i;
        EXPECT_EQ (block.frames[i].right, expected[i].right) << "frame " << i;
    }
    // The input history still records the last input, even though the output held.
    EXPECT_EQ (section.x1.right, 5.0);
}

TEST (FilterSections, CascadeResizingAndSteadyStateSeeding)
{
    BiquadCascade cascade;
    // A new cascade has one section.
    EXPECT_EQ (cascade.getSectionCount(), 1);

    std::vector<double> ones (16, 1.0);
    // Sixteen ones through a default cascade leave y1 at 1, showing the default section passes the
    // signal through.
    cascade.processBlockTo (ones.data(), ones.data(), 16);
    EXPECT_EQ (cascade.section (0).y1, 1.0);

    cascade.setSectionCount (2);
    EXPECT_EQ (cascade.section (0).y1, 1.0) << "a section in use keeps its state";
    // An added section starts cleared, with identity coefficients (b0 = 1).
    EXPECT_EQ (cascade.section (1).y1, 0.0);
    EXPECT_EQ (cascade.section (1).b0, 1.0);

    cascade.setSectionCount (99);
    // Requests above maxSections are clamped to it.
    EXPECT_EQ (cascade.getSectionCount(), BiquadCascade::maxSections);

    cascade.setSectionCount (3);
    const BiquadCoefficients designs[] = { designLowShelf (0.01, 0.7, 0.5), designLowpass (0.2, 0.9), designHighShelf (0.1, 0.7, 3.0) };
    double dc = 1.0;
    for (int i = 0; i < 3; ++i)
    {
        cascade.setCoefficients (i, designs[i]);
        // The cascade's DC gain is the product of its sections' DC gains.
        dc *= test::dcGain (designs[i]);
    }

    const double v = 0.7;
    // resetTo seeds each section as if v had been constant forever, so the output is v·dc from the
    // very first sample, with no transient.
    cascade.resetTo (v);
    std::vector<double> constant (32, v);
    cascade.processBlockTo (constant.data(), constant.data(), 32);
    for (double y : constant)
        ASSERT_NEAR (y, v * dc, 1e-12);
}

TEST (FilterSections, CubicSplineHermitePieces)
{
    // The knots are unevenly spaced, and m holds the slope at each knot.
    const double x[] = { 0.0, 1.0, 3.0, 4.0 };
    const double y[] = { 1.0, 2.0, 0.0, 5.0 };
    const double m[] = { 0.5, -1.0, 2.0, 0.0 };
    const CubicSpline spline (x, y, m, 4);

    // Independent form: the Hermite basis h00, h10, h01, h11 on the unit interval.
    auto hermite = [&] (int b, double at)
    {
        const double h = x[b + 1] - x[b];
        const double t = (at - x[b]) / h;
        const double t2 = t * t, t3 = t2 * t;
        return (2 * t3 - 3 * t2 + 1) * y[b] + (t3 - 2 * t2 + t) * h * m[b] + (-2 * t3 + 3 * t2) * y[b + 1]
             + (t3 - t2) * h * m[b + 1];
    };

    const struct
    {
        double at;
        int index;
        int piece;
    } cases[] = { { 0.0, 0, 0 }, { 0.4, 0, 0 }, { 1.0, 1, 1 }, { 2.2, 1, 1 }, { 3.7, 2, 2 },
                  { 3.7, 7, 2 }, { 4.5, 3, 2 }, { -0.5, 0, 0 } };

    for (const auto& c : cases)
        EXPECT_NEAR (spline.evaluate (c.at, c.index), hermite (c.piece, c.at), 1e-12) << "x " << c.at << " index " << c.index;

    // At a knot the spline must return that knot's y.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR (spline.evaluate (x[k], k), y[k], 1e-15) << "knot " << k;
    EXPECT_NEAR (spline.evaluate (4.0, 3), 5.0, 1e-12);

    // A single knot defines no piece, and evaluation returns 0.
    EXPECT_EQ (CubicSpline (x, y, m, 1).evaluate (0.5, 0), 0.0);
}

TEST (FilterSections, DotProduct)
{
    std::vector<double> a (24), b (24);
    double expected = 0.0;
    for (int i = 0; i < 24; ++i)
    {
        a[size_t (i)] = i + 1;
        // b cycles through -1.5, -0.5, 0.5.
        b[size_t (i)] = (i % 3) - 1.5;
        expected += (i + 1) * ((i % 3) - 1.5);
    }
    EXPECT_EQ (dotProduct (a.data(), b.data(), 24), expected);
    // Eight terms check a shorter length against a written-out sum.
    EXPECT_EQ (dotProduct (a.data(), b.data(), 8), 1 * -1.5 + 2 * -0.5 + 3 * 0.5 + 4 * -1.5 + 5 * -0.5 + 6 * 0.5 + 7 * -1.5 + 8 * -0.5);

    // Summation order: lanes 0 and 1 collect 1e16 and -1e16 in different lanes, the small terms
    // survive only because each lane sums its own column first.
    double p[16] = {}, q[16] = {};
    for (int i = 0; i < 16; ++i)
        q[i] = 1.0;
    p[0] = 1e16;
    p[8] = -1e16;
    p[2] = 1.0;
    p[10] = 1.0;
    EXPECT_EQ (dotProduct (p, q, 16), 2.0);
}

} // namespace
} // namespace kavor
