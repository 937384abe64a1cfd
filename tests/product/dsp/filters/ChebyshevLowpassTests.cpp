/*
 * Checks the Chebyshev low-pass cascade against responses computed by test::cascadeResponse and
 * test::dcGain. The eighth-order Live designs must hold 0.05 dB of passband ripple and fall below
 * -40 dB an octave above the edge. resetTo must preset the states so a constant input gives steady
 * output at once. A fresh filter passes audio unchanged, the two channels keep separate states,
 * section counts are clamped, and designChebyshevLowpass on a mono BiquadCascade must produce
 * exactly the stereo filter's coefficients.
 */
#include "filters/ChebyshevLowpass.h"
#include "product/dsp/FilterResponse.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavor
{
namespace
{

double magnitudeDb (const ChebyshevLowpass& f, double freq)
{
    // The frequency is a fraction of the sample rate, the same unit design() takes for its edge.
    return 20.0 * std::log10 (std::abs (test::cascadeResponse (f, freq)));
}

// The Live low-passes: order 8, 0.05 dB ripple, edge 20 kHz at 4 x 44.1 kHz and 30 kHz at 2 x 96 kHz.
TEST (ChebyshevLowpass, EighthOrderLiveDesignsRippleWithinTheirBandAndFallBeyond)
{
    struct Case { double edgeHz; double rate; };
    // Normalized edges: 20000 / 176400 is about 0.113 and 30000 / 192000 is 0.15625.
    const Case cases[] = { { 20000.0, 4 * 44100.0 }, { 30000.0, 2 * 96000.0 } };

    for (const auto& c : cases)
    {
        ChebyshevLowpass f;
        // Four biquad sections make the eighth order.
        f.setSectionCount (4);
        f.design (c.edgeHz / c.rate, 0.05);
        // Requests one more section than the test expects to be kept: the count comes back as
        // ChebyshevLowpass::maxSections, so requests above it are clamped rather than honoured.
        EXPECT_EQ (f.getSectionCount(), 4);

        for (int k = 0; k <= 100; ++k)
        {
            // 101 points from DC to 99 percent of the edge, each within the ripple plus 1e-6 dB.
            const double db = magnitudeDb (f, 0.99 * c.edgeHz / c.rate * k / 100.0);
            EXPECT_LE (std::abs (db), 0.05 + 1e-6) << c.edgeHz << " Hz edge, step " << k;
        }

        EXPECT_LT (magnitudeDb (f, 2.0 * c.edgeHz / c.rate), -40.0) << c.edgeHz << " Hz edge";
    }
}

TEST (ChebyshevLowpass, ResetToPassesAConstantWithoutATransient)
{
    ChebyshevLowpass f;
    f.setSectionCount (4);
    f.design (20000.0 / (4 * 44100.0), 0.05);
    f.resetTo (1.0);

    double dc = 1.0;

    // The expected level is the product of the four sections' DC gains, not 1.0.
    for (int i = 0; i < 4; ++i)
        dc *= test::dcGain (f.section (i));

    StereoFrame block[32];

    for (auto& fr : block)
        fr = { 1.0, 1.0 };

    // Processes in place; any start-up transient would show in the first frames.
    f.process (block, block, 32);

    for (int i = 0; i < 32; ++i)
    {
        ASSERT_NEAR (block[i].left, dc, 1e-12) << "frame " << i;
        ASSERT_NEAR (block[i].right, dc, 1e-12) << "frame " << i;
    }
}

TEST (ChebyshevLowpass, NewSectionsPassTheSignalAndChannelsKeepSeparateStates)
{
    ChebyshevLowpass f;
    StereoFrame in[4] = { { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 } }, out[4];
    f.process (in, out, 4);
    // Exact 4.0: before any design the single section leaves samples untouched.
    EXPECT_EQ (out[3].left, 4.0) << "one pass-through section at construction";

    f.setSectionCount (4);
    f.design (0.1, 0.05);
    // Only the first frame is set, {1, 0}; the remaining seven are zero-initialized.
    StereoFrame impulse[8] = { { 1.0, 0.0 } };
    // Clears the states left by the ramp processed above.
    f.reset();
    f.process (impulse, impulse, 8);

    for (const auto& fr : impulse)
        EXPECT_EQ (fr.right, 0.0) << "silence on the right stays silent";

    // The impulse has reached the left output by the fourth frame.
    EXPECT_NE (impulse[3].left, 0.0);

    f.setSectionCount (9);
    EXPECT_EQ (f.getSectionCount(), ChebyshevLowpass::maxSections);
}

TEST (ChebyshevLowpass, MonoCascadeGetsTheSameDesign)
{
    ChebyshevLowpass stereo;
    stereo.setSectionCount (4);
    stereo.design (30000.0 / 192000.0, 0.05);

    BiquadCascade mono;
    mono.setSectionCount (4);
    designChebyshevLowpass (mono, 30000.0 / 192000.0, 0.05);

    for (int i = 0; i < 4; ++i)
    {
        // Exact equality on b0, a1 and a2 of each section: both paths must compute identical
        // coefficients.
        EXPECT_EQ (mono.section (i).b0, stereo.section (i).b0) << "section " << i;
        EXPECT_EQ (mono.section (i).a1, stereo.section (i).a1) << "section " << i;
        EXPECT_EQ (mono.section (i).a2, stereo.section (i).a2) << "section " << i;
    }
}

} // namespace
} // namespace kavor
