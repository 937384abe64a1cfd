// Mid EQ variation tables: sizes and stored data, the seed's row choice, and the left/right values
// read through two rows. Expected values are worked out from the knot data by hand or quoted from
// the product's reference cases.

#include "tone/MidEqVariationTables.h"

#include <gtest/gtest.h>

#include <string>

namespace kavor
{
namespace
{

// Each table's rows must share one knot count and the same first and last knot positions, given
// per table below.
TEST (MidEqVariationTables, TablesHaveTheirFamiliesSizes)
{
    const MidEqVariationTables tables;
    // Lists, for tables 0 to 7 in order, the row count, the knots per row, and the first and last
    // knot positions.
    const struct { int rows, knots; double first, last; } expected[variationTableCount] =
    {
        { 12, 9, -15.0, 15.0 }, { 12, 5, 50.0, 450.0 }, { 11, 9, -15.0, 15.0 }, { 19, 6, 1500.0, 21000.0 },
        { 12, 9, -15.0, 15.0 }, { 13, 5, 5000.0, 16000.0 }, { 16, 5, 20.0, 350.0 }, { 17, 5, 3000.0, 12000.0 },
    };
    for (int t = 0; t < variationTableCount; ++t)
    {
        const auto& table = tables[t];
        EXPECT_EQ (expected[t].rows, table.rowCount) << "table " << t;
        for (int r = 0; r < table.rowCount; ++r)
        {
            const auto& row = table.rows[r];
            ASSERT_EQ (expected[t].knots, row.knotCount) << "table " << t << " row " << r;
            EXPECT_EQ (expected[t].first, row.positions[0]) << "table " << t << " row " << r;
            // knotCount − 1 indexes the last knot, which is why the knot-count check just above
            // stops the test with ASSERT.
            EXPECT_EQ (expected[t].last, row.positions[row.knotCount - 1]) << "table " << t << " row " << r;
        }
    }
}

TEST (MidEqVariationTables, ReadFamiliesHoldTheStoredCurves)
{
    const MidEqVariationTables tables;
    const struct { int table, row, knot; double value; } samples[] =
    {
        { 0, 0, 0, -14.77449 }, { 0, 5, 4, -0.030383 }, { 0, 11, 8, 15.365502 },
        { 1, 0, 0, 115.0 }, { 1, 2, 2, 355.0 }, { 1, 11, 4, 765.0 },
        { 2, 0, 1, -17.69287 }, { 2, 6, 4, -0.000357 }, { 2, 10, 8, 21.254258 },
        { 3, 0, 0, 1040.0 }, { 3, 16, 5, 19400.0 }, { 3, 18, 5, 19450.0 },
        { 4, 0, 8, 18.669365 }, { 4, 7, 5, 1.852657 }, { 4, 11, 0, -17.863289 },
    };
    // Compares exactly, so each stored value must equal the listed decimal as a double.
    for (const auto& s : samples)
        EXPECT_EQ (s.value, tables[s.table].rows[s.row].values[s.knot])
            << "table " << s.table << " row " << s.row << " knot " << s.knot;
}

TEST (MidEqVariationTables, SlopesAreMeanSecantsWithOneSidedEnds)
{
    const MidEqVariationTables tables;
    // Interior slopes are the mean of the secants on either side, and the end slopes are the
    // single adjacent secant. At knot 1, (30/50 + 240/100)/2 = 1.5.
    const auto& row = tables[1].rows[0];   // 115, 145, 385, 505, 785 at 50, 100, 200, 300, 450 Hz
    EXPECT_DOUBLE_EQ (30.0 / 50.0, row.slopes[0]);
    EXPECT_DOUBLE_EQ ((30.0 / 50.0 + 240.0 / 100.0) * 0.5, row.slopes[1]);
    EXPECT_DOUBLE_EQ ((240.0 / 100.0 + 120.0 / 100.0) * 0.5, row.slopes[2]);
    EXPECT_DOUBLE_EQ ((120.0 / 100.0 + 280.0 / 150.0) * 0.5, row.slopes[3]);
    EXPECT_DOUBLE_EQ (280.0 / 150.0, row.slopes[4]);
}

TEST (MidEqVariationTables, SeedPicksTwoDifferentRows)
{
    const MidEqVariationTables tables;
    // Gives the expected left and right rows per seed and table. Tables with the same row count
    // pick the same rows; for example, the 12-row tables 0, 1 and 4 all give 7 and 4 for seed
    // 1234567.
    const struct { int32_t seed; int table, left, right; } cases[] =
    {
        { 0, 0, 0, 1 }, { 0, 2, 0, 1 }, { 0, 3, 0, 1 },
        { 1234567, 0, 7, 4 }, { 1234567, 1, 7, 4 }, { 1234567, 4, 7, 4 }, { 1234567, 2, 4, 0 }, { 1234567, 3, 4, 16 },
        { 13, 0, 1, 2 },          // second row 13/12 = 1 equals the first: the next one
        { 11 + 11 * 12, 0, 11, 0 },  // and after the last row, row 0
    };
    for (const auto& c : cases)
    {
        // false asks for the left row and true for the right.
        EXPECT_EQ (c.left, pickVariationRow (c.seed, tables[c.table], false)) << "seed " << c.seed << ", table " << c.table;
        EXPECT_EQ (c.right, pickVariationRow (c.seed, tables[c.table], true)) << "seed " << c.seed << ", table " << c.table;
    }

    // Sweeps every seventh seed below 5000 across all tables; the two rows must never match.
    for (int32_t seed = 0; seed < 5000; seed += 7)
        for (int t = 0; t < variationTableCount; ++t)
            ASSERT_NE (pickVariationRow (seed, tables[t], false), pickVariationRow (seed, tables[t], true))
                << "seed " << seed << ", table " << t;

    // Seeds from a host's state can be anything: every one picks rows inside the table.
    for (const int32_t seed : { -1, -7, -1234567, INT32_MIN, INT32_MAX })
        for (int t = 0; t < variationTableCount; ++t)
            for (const bool second : { false, true })
            {
                // Negative seeds and the int32 limits must still land in 0..rowCount−1.
                const int row = pickVariationRow (seed, tables[t], second);
                EXPECT_GE (row, 0) << "seed " << seed << ", table " << t;
                EXPECT_LT (row, tables[t].rowCount) << "seed " << seed << ", table " << t;
            }
}

// Describes one interpolation: the nominal value, the allowed range lo..hi, whether it is read on
// a log scale, and the expected left and right values within tolerance.
struct InterpolationCase
{
    const char* what;
    int32_t seed;
    int table;
    double nominal, lo, hi;
    bool logarithmic;
    double left, right, tolerance;
};

// Covers seeds 0 and 1234567 through frequency and gain tables. The 2500 Hz case is checked to
// within 1 Hz, the two range-end cases to 1e-9, and the rest to 1e-6.
const InterpolationCase interpolationCases[] =
{
    { "band 0 frequency 300 Hz", 0, 1, 300.0, 100.0, 700.0, true, 294.866663, 305.222703, 1e-6 },
    { "band 1 frequency 2500 Hz", 0, 3, 2500.0, 100.0, 10000.0, true, 2603.0, 2401.0, 1.0 },
    { "band 0 gain +6 dB", 0, 0, 6.0, -12.0, 12.0, false, 4.456553, 5.006892, 1e-6 },
    { "band 0 gain 0 dB", 0, 0, 0.0, -12.0, 12.0, false, -0.148518, -0.129094, 1e-6 },
    { "band 3 gain 12 dB", 0, 4, 12.0, -12.0, 12.0, false, 12.084241, 11.915759, 1e-6 },
    { "band 0 frequency 300 Hz", 1234567, 1, 300.0, 100.0, 700.0, true, 295.803440, 304.256096, 1e-6 },
    { "band 1 gain -3 dB", 1234567, 2, -3.0, -12.0, 12.0, false, -3.071942, -3.309598, 1e-6 },
    // The ends of the range land on the first and last knots: each channel gets its own row's end
    // value mapped from the two rows' mean span (rows 0 and 1 of family 0).
    { "band 0 gain -12 dB", 0, 0, -12.0, -12.0, 12.0, false, -11.867942139881473, -12.132057860118527, 1e-9 },
    { "band 0 gain +12 dB", 0, 0, 12.0, -12.0, 12.0, false, 11.919836089795336, 12.080163910204664, 1e-9 },
};

TEST (MidEqVariationTables, InterpolationGivesLeftAndRightValues)
{
    const MidEqVariationTables tables;
    for (const auto& c : interpolationCases)
    {
        const auto& table = tables[c.table];
        const auto& a = table.rows[pickVariationRow (c.seed, table, false)];
        const auto& b = table.rows[pickVariationRow (c.seed, table, true)];
        // The rows come from pickVariationRow, so this case also covers the seed's row choice
        // together with the interpolation.
        const auto result = interpolateVariation (c.nominal, a, b, c.lo, c.hi, c.logarithmic);
        const std::string what = std::string (c.what) + ", seed " + std::to_string (c.seed);
        EXPECT_NEAR (c.left, result.left, c.tolerance) << what << ": left";
        EXPECT_NEAR (c.right, result.right, c.tolerance) << what << ": right";
    }
}

// On a log reading, the two values have the nominal as their geometric mean. left·right = f² must
// hold for each tested f, from the bottom of the range to just below its top.
TEST (MidEqVariationTables, LogarithmicPairSitsSymmetricallyAroundTheNominal)
{
    const MidEqVariationTables tables;
    for (double f : { 100.0, 150.0, 300.0, 699.0 })
    {
        const auto result = interpolateVariation (f, tables[1].rows[3], tables[1].rows[8], 100.0, 700.0, true);
        EXPECT_NEAR (f * f, result.left * result.right, 1e-9 * f * f) << f << " Hz";
    }
}

} // namespace
} // namespace kavor
