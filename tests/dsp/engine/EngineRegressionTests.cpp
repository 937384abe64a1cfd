// Holds the engine's output to a reference rendered before its inner loops were reworked for
// speed: every configuration in the list, with every stage on, must give the same decimated
// samples, stretch energies and meters within a relative 1e-9. The reference is written by
// tools/engine_reference/WriteEngineReference.cpp.

#include "EngineRegressionRender.h"

#include <gtest/gtest.h>

#include <algorithm>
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

constexpr double tolerance = 1.0e-9;

// Relative to the reference value, with a floor so values near zero are held to the scale of
// the quantity rather than to their own tiny size.
void expectClose (const std::vector<double>& actual, const std::vector<double>& expected, double floor,
                  const char* caseName, const char* what)
{
    ASSERT_EQ (actual.size(), expected.size()) << caseName << ": " << what;

    int failures = 0;

    for (size_t i = 0; i < expected.size() && failures < 5; ++i)
    {
        const double limit = tolerance * std::max (std::fabs (expected[i]), floor);

        if (! (std::fabs (actual[i] - expected[i]) <= limit))
        {
            ADD_FAILURE() << caseName << ": " << what << " [" << i << "] is " << actual[i] << ", reference "
                          << expected[i];
            ++failures;
        }
    }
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

    expectClose (sig.samples, reference.samples, 1.0e-2, c.name, "sample");
    expectClose (sig.energies, reference.energies, 1.0e-3, c.name, "energy");
    expectClose (sig.meters, reference.meters, 1.0, c.name, "meter");
}

TEST (EngineRegression, ReferenceCoversEveryCase)
{
    EXPECT_EQ (references().size(), regression::engineCases().size());
}

INSTANTIATE_TEST_SUITE_P (Cases, EngineRegression, ::testing::Range<size_t> (0, regression::engineCases().size()));

} // namespace
} // namespace kavor
