// Holds the engine's output to a reference rendered before its inner loops were reworked for
// speed. The reference is written by tools/engine_reference/WriteEngineReference.cpp.
//
// The equivalence rule: every configuration in the list (every quality, every stereo
// configuration, every programme of the set), with every stage on, may differ from the reference
// by at most 1e-8 of full scale in any sample. That is -160 dB: far below audibility and below
// what a 24-bit converter resolves (2^-23 is about 1.2e-7), so the arithmetic of the inner loops
// (the grouping of the knee formula, the start value and stopping test of the feedback solve,
// approximations of exp, log and pow, vector widths) may change within it while the sound cannot.
// The checks of the static curve, the latencies and the ballistics are exact or hold their own
// tolerances elsewhere; this rule does not loosen them (the latency here must match exactly).
//
// Every 307th frame is held sample by sample (307 is prime, so the frames walk through every
// position of the 32-frame slices and of the blocks); the energy of each 1024-frame stretch holds
// the frames in between to the bound the rule gives it, and the meters are held to a bound far
// below anything they show.

#include "EngineRegressionRender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace kavor
{
namespace
{

struct Reference
{
    std::vector<double> samples;
    std::vector<double> energies;
    std::vector<double> meters;
};

const std::vector<Reference>& references()
{
    static const std::vector<Reference> table {
#include "EngineRegressionReference.inc"
    };
    return table;
}

// 1e-8 of full scale (1.0) per sample: the equivalence rule above.
constexpr double sampleTolerance = 1.0e-8;

// Meters (gains, levels in decibels, the latency in samples) after the last block. A sample moving
// by 1e-8 moves a gain by 1e-8 of full scale and a level by well under 1e-6 dB; the latency is an
// integer and must match exactly.
constexpr double meterTolerance = 1.0e-6;

void expectWithin (const std::vector<double>& actual, const std::vector<double>& expected,
                   double (*limitFor) (double), const char* caseName, const char* what)
{
    ASSERT_EQ (actual.size(), expected.size()) << caseName << ": " << what;

    int failures = 0;

    for (size_t i = 0; i < expected.size() && failures < 5; ++i)
    {
        const double limit = limitFor (expected[i]);

        if (! (std::fabs (actual[i] - expected[i]) <= limit))
        {
            ADD_FAILURE() << caseName << ": " << what << " [" << i << "] is " << actual[i] << ", reference "
                          << expected[i] << ", off by " << std::fabs (actual[i] - expected[i]) << " (limit " << limit
                          << ")";
            ++failures;
        }
    }
}

double sampleLimit (double)
{
    return sampleTolerance;
}

// A stretch of n frames whose samples each move by at most d changes its sum of squares E by at
// most d * (2 * sum |x| + n * d) <= d * (2 * sqrt (n * E) + n * d) (Cauchy-Schwarz).
double energyLimit (double energy)
{
    const double n = static_cast<double> (regression::energyStretch);
    return sampleTolerance * (2.0 * std::sqrt (n * std::fabs (energy)) + n * sampleTolerance);
}

double meterLimit (double)
{
    return meterTolerance;
}

class EngineRegression : public ::testing::TestWithParam<size_t>
{
};

TEST_P (EngineRegression, OutputMatchesReference)
{
    const auto& c = regression::engineCases()[GetParam()];
    ASSERT_LT (GetParam(), references().size());
    const Reference& reference = references()[GetParam()];
    const regression::Signature sig = regression::renderCase (c);

    expectWithin (sig.samples, reference.samples, sampleLimit, c.name, "sample");
    expectWithin (sig.energies, reference.energies, energyLimit, c.name, "energy");
    expectWithin (sig.meters, reference.meters, meterLimit, c.name, "meter");
}

TEST (EngineRegression, ReferenceCoversEveryCase)
{
    EXPECT_EQ (references().size(), regression::engineCases().size());
}

INSTANTIATE_TEST_SUITE_P (Cases, EngineRegression, ::testing::Range<size_t> (0, regression::engineCases().size()));

} // namespace
} // namespace kavor
