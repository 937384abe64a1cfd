/*
 * Builds the deviation tables every mid EQ shares and reads them. Each row copies an axis, takes
 * one curve of a family as its values and gets one slope per knot for cubic Hermite pieces.
 * pickVariationRow turns a seed into a left row and a distinct right row. interpolateVariation
 * carries a nominal value from its range onto the axis span, reads both rows' splines there and
 * carries the two results back, linearly or on log scales. shared() builds the one set on its
 * first call, and MidEq takes that reference at construction.
 */
#include "MidEqVariationTables.h"

#include "CubicSpline.h"

#include <cmath>

namespace kavor
{

namespace
{
    // Axes: knot positions, ascending.
    const double gainAxis[] = { -15.0, -12.0, -6.0, -3.0, 0.0, 3.0, 6.0, 12.0, 15.0 };
    const double lowFrequencyAxis[] = { 50.0, 100.0, 200.0, 300.0, 450.0 };
    const double highFrequencyAxis[] = { 1500.0, 3000.0, 4500.0, 6000.0, 7000.0, 21000.0 };
    const double axis3[] = { 5000.0, 8000.0, 10000.0, 14000.0, 16000.0 };
    const double axis4[] = { 20.0, 70.0, 120.0, 200.0, 350.0 };
    const double axis5[] = { 3000.0, 3500.0, 5000.0, 8000.0, 12000.0 };

    // Family 0: 12 curves.
    const double family0[12][9] =
    {
        { -14.77449, -11.373313, -3.637657, -1.868144, 0.00353, 1.375628, 4.006136, 11.846645, 15.221545 },
        { -15.107536, -11.893427, -4.526545, -2.50334, 0.028023, 1.604507, 4.569249, 12.677501, 15.423716 },
        { -14.519863, -11.737325, -5.177012, -2.720862, 0.061803, 1.207316, 4.480144, 12.256939, 15.095939 },
        { -15.020495, -11.153179, -4.731728, -2.144613, 0.052081, 1.365038, 4.563824, 13.622344, 15.485939 },
        { -15.067495, -11.965497, -4.492859, -2.967396, 0.000613, 1.317571, 4.482163, 12.536108, 15.480081 },
        { -15.039851, -12.939778, -5.192779, -2.873113, -0.030383, 0.967345, 3.949938, 11.639339, 15.43835 },
        { -14.734593, -12.331101, -4.988137, -2.470936, 0.039291, 0.838286, 3.495745, 12.465458, 15.22382 },
        { -14.977313, -12.805865, -5.816804, -3.147552, -0.100736, 0.653513, 3.340508, 11.628944, 15.143019 },
        { -14.434289, -11.413897, -4.844225, -2.660255, 0.049046, 0.919789, 3.665632, 12.842087, 14.96842 },
        { -14.957028, -12.113721, -5.137742, -2.697122, -0.015789, 0.951467, 3.73648, 12.228965, 15.311174 },
        { -15.206299, -11.037683, -5.080588, -2.527087, 0.021467, 1.103176, 3.961837, 12.312119, 15.581123 },
        { -14.963522, -11.207955, -5.079475, -2.494024, 0.001355, 1.030928, 3.747383, 11.967002, 15.365502 },
    };

    // Family 1: 12 curves.
    const double family1[12][5] =
    {
        { 115.0, 145.0, 385.0, 505.0, 785.0 },
        { 115.0, 155.0, 395.0, 505.0, 795.0 },
        { 105.0, 135.0, 355.0, 465.0, 775.0 },
        { 125.0, 165.0, 395.0, 505.0, 775.0 },
        { 115.0, 155.0, 395.0, 505.0, 775.0 },
        { 115.0, 145.0, 385.0, 495.0, 775.0 },
        { 115.0, 155.0, 385.0, 485.0, 755.0 },
        { 115.0, 145.0, 385.0, 475.0, 765.0 },
        { 115.0, 135.0, 385.0, 475.0, 765.0 },
        { 125.0, 155.0, 385.0, 485.0, 765.0 },
        { 125.0, 155.0, 395.0, 485.0, 775.0 },
        { 115.0, 155.0, 395.0, 505.0, 765.0 },
    };

    // Family 2: 11 curves.
    const double family2[11][9] =
    {
        { -20.722531, -17.69287, -8.287098, -4.36966, 0.018969, 3.391554, 8.181823, 18.131165, 21.644603 },
        { -21.037227, -17.884333, -7.948304, -4.316929, 0.069911, 4.073175, 8.54802, 18.472554, 22.102411 },
        { -20.354471, -17.377012, -7.934519, -4.953749, 0.034117, 3.179975, 7.914071, 18.296299, 21.277421 },
        { -20.39915, -17.353791, -8.460585, -4.734053, 0.000405, 4.088967, 8.290812, 17.692702, 21.342382 },
        { -20.488149, -18.173071, -8.051442, -3.954936, 0.006032, 3.958137, 8.66984, 18.346402, 21.329166 },
        { -20.386689, -17.941365, -8.223339, -3.972833, -0.01321, 3.08988, 8.269449, 19.035461, 21.26619 },
        { -20.338065, -17.935194, -8.042299, -4.705308, -0.000357, 3.595828, 7.801841, 18.718339, 21.204302 },
        { -20.428836, -18.369223, -8.552444, -5.397356, 0.02593, 3.713413, 8.503567, 18.38765, 21.396663 },
        { -20.416266, -18.180783, -8.596283, -5.472868, 0.024772, 4.086744, 8.365634, 18.552655, 21.369163 },
        { -21.014088, -17.374598, -8.030596, -4.204462, 0.000153, 4.351532, 9.074312, 19.398367, 21.969051 },
        { -20.382469, -17.053714, -7.82631, -4.087128, 0.023252, 3.558901, 8.396573, 19.195181, 21.254258 },
    };

    // Family 3: 19 curves.
    const double family3[19][6] =
    {
        { 1040.0, 3150.0, 3970.0, 4710.0, 6390.0, 18220.0 },
        { 1250.0, 3170.0, 3920.0, 4740.0, 6190.0, 17690.0 },
        { 1220.0, 3200.0, 4040.0, 4710.0, 6370.0, 18520.0 },
        { 1200.0, 3140.0, 3910.0, 4610.0, 6280.0, 18070.0 },
        { 1390.0, 3240.0, 4070.0, 4710.0, 6200.0, 18390.0 },
        { 1100.0, 3050.0, 3930.0, 4580.0, 6290.0, 18230.0 },
        { 1260.0, 3200.0, 4170.0, 4770.0, 6250.0, 18040.0 },
        { 1420.0, 3330.0, 4150.0, 4830.0, 6300.0, 18170.0 },
        { 1250.0, 3260.0, 4000.0, 4690.0, 6300.0, 18070.0 },
        { 1290.0, 3160.0, 3950.0, 4670.0, 6260.0, 17900.0 },
        { 1310.0, 3280.0, 4100.0, 4730.0, 6430.0, 17920.0 },
        { 1280.0, 3230.0, 3990.0, 4770.0, 6260.0, 17650.0 },
        { 1290.0, 3230.0, 4120.0, 4770.0, 6200.0, 17780.0 },
        { 1320.0, 3250.0, 4160.0, 4760.0, 6270.0, 18200.0 },
        { 1210.0, 3200.0, 4070.0, 4760.0, 6240.0, 17950.0 },
        { 1300.0, 3230.0, 4230.0, 4820.0, 6300.0, 17730.0 },
        { 1290.0, 3240.0, 4030.0, 4800.0, 6290.0, 19400.0 },
        { 1230.0, 3030.0, 3910.0, 4570.0, 6130.0, 18730.0 },
        { 1220.0, 3120.0, 4020.0, 4890.0, 6300.0, 19450.0 },
    };

    // Family 4: 12 curves.
    const double family4[12][9] =
    {
        { -17.973844, -14.675385, -4.771235, -2.279234, -0.01507, 1.384224, 3.802817, 12.753135, 18.669365 },
        { -17.960468, -13.637205, -4.04844, -1.718052, 0.003717, 1.430449, 4.154003, 13.813308, 18.413072 },
        { -17.969884, -12.832532, -3.880319, -2.250273, 0.012087, 1.454908, 3.859572, 12.645953, 18.484677 },
        { -18.024305, -12.847367, -4.142532, -1.771944, -0.00631, 1.373264, 3.728871, 14.477405, 18.476693 },
        { -17.88494, -12.808656, -4.647713, -2.336596, 0.002433, 1.175656, 3.661961, 13.644496, 18.373958 },
        { -17.940648, -13.275144, -4.670115, -1.98184, 0.004307, 1.250169, 3.833442, 12.976825, 18.388067 },
        { -18.175929, -14.059275, -4.493782, -1.918798, -0.011684, 1.265052, 3.80506, 13.077736, 18.518585 },
        { -17.916318, -13.111209, -4.1096, -1.643788, 0.014806, 1.852657, 4.125303, 13.188528, 18.287549 },
        { -17.987676, -14.626988, -4.589172, -2.129851, -0.006449, 1.320877, 3.717603, 12.698778, 18.519255 },
        { -17.881934, -13.857528, -4.270086, -1.510828, -0.000851, 1.292583, 3.901418, 12.169394, 18.329639 },
        { -17.975318, -12.594491, -4.137743, -2.264295, -0.007477, 1.361252, 3.844851, 13.802291, 18.419559 },
        { -17.863289, -13.124041, -4.669245, -2.15658, 0.004117, 1.112248, 3.810045, 13.441312, 18.326721 },
    };

    // Families 5 to 7 belong to tables the mid EQ never reads; they hold the unvaried response
    // (every curve equal to its axis), so reading them would change nothing.
    constexpr int family5Curves = 13;
    constexpr int family6Curves = 16;
    constexpr int family7Curves = 17;

    // Every curve equals the axis, so each secant and slope is 1 and the Hermite pieces reproduce
    // the line through the knots: reading such a row inside the axis span returns its input.
    template <int curves, int knots>
    struct NeutralFamily
    {
        explicit NeutralFamily (const double (&axis)[knots]) noexcept
        {
            for (int i = 0; i < curves; ++i)
                for (int j = 0; j < knots; ++j)
                    values[i][j] = axis[j];
        }

        double values[curves][knots];
    };

    // Deduces both counts from the arrays, so a family's knot count always matches its axis
    // length; the family is passed flattened, one row after another. For family3 that is 19 rows
    // of 6 knots over highFrequencyAxis.
    template <int curves, int knots>
    VariationTable build (const double (&axis)[knots], const double (&family)[curves][knots]) noexcept
    {
        return buildVariationTable (axis, knots, &family[0][0], curves);
    }

    // Segment of the row holding e: 0 below the first knot, the last index (which the spline
    // turns into the last interval) past the end.
    int findSegment (const VariationRow& row, double e) noexcept
    {
        // Example over gainAxis: e = 1.5 lies in [0, 3) and gives 4, e = -20 gives 0, and e = 15
        // matches no half-open interval and gives 8.
        const int n = row.knotCount;
        if (e < row.positions[0])
            return 0;
        for (int j = 0; j + 1 < n; ++j)
            if (row.positions[j] <= e && e < row.positions[j + 1])
                return j;
        return n - 1;
    }

    double evaluateRow (const VariationRow& row, double e) noexcept
    {
        // Builds a CubicSpline over the row's arrays on each call and evaluates it in the segment
        // that findSegment picks.
        return CubicSpline (row.positions, row.values, row.slopes, row.knotCount).evaluate (e, findSegment (row, e));
    }
}

VariationTable buildVariationTable (const double* axis, int axisLength, const double* family, int curveCount) noexcept
{
    // Value-initialised, so rows and knots beyond the counts read as zero.
    VariationTable table {};
    table.rowCount = curveCount;

    // Callers keep curveCount within maxVariationRows and axisLength between 2 and
    // maxVariationKnots: rows and d are fixed arrays, and the last slope reads d[n - 2]. Every
    // family here fits, with at most 19 rows and 9 knots.
    for (int i = 0; i < curveCount; ++i)
    {
        VariationRow& row = table.rows[i];
        const int n = axisLength;
        row.knotCount = n;

        double d[maxVariationKnots] {};
        for (int j = 0; j < n; ++j)
        {
            row.positions[j] = axis[j];
            row.values[j] = family[i * n + j];
        }
        // d[j] is the secant of interval j. For row 0 of family0, from -15 to -12: (-11.373313 +
        // 14.77449) / 3 = 1.133726.
        for (int j = 0; j + 1 < n; ++j)
            d[j] = (row.values[j + 1] - row.values[j]) / (row.positions[j + 1] - row.positions[j]);

        // End knots take their one-sided secant, and inner knots average their two neighbouring
        // secants. In row 0 of family0 the next secant is (-3.637657 + 11.373313) / 6 = 1.289276,
        // so the slope at -12 is (1.133726 + 1.289276) / 2 = 1.211501.
        row.slopes[0] = d[0];
        for (int j = 1; j < n - 1; ++j)
            row.slopes[j] = (d[j - 1] + d[j]) * 0.5;
        row.slopes[n - 1] = d[n - 2];
    }

    return table;
}

int pickVariationRow (int32_t seed, const VariationTable& table, bool second) noexcept
{
    // The seed comes from a host's saved state: read as unsigned, any value picks a row inside the table.
    const uint32_t u = static_cast<uint32_t> (seed);
    const uint32_t n = static_cast<uint32_t> (table.rowCount);
    // The left row is u mod n. The right row takes the next base-n digit, u / n mod n, and moves
    // one row on (wrapping to 0) when that equals the left row. With 12 rows, seed 30 gives rows 6
    // and 2, seed 13 gives 1 and 1 moved to 2, and seed 143 gives 11 and 11 wrapped to 0. The two
    // rows differ whenever the table has two or more.
    const int first = static_cast<int> (u % n);
    if (! second)
        return first;

    int r = static_cast<int> ((u / n) % n);
    if (r == first)
        r = first + 1 < table.rowCount ? first + 1 : 0;
    return r;
}

VariationPair interpolateVariation (double v, const VariationRow& rowA, const VariationRow& rowB,
                                    double lo, double hi, bool logarithmic) noexcept
{
    // Both rows come from one table, so rowA's first and last knots bound rowB's axis as well.
    const double x0 = rowA.positions[0];
    const double xl = rowA.positions[rowA.knotCount - 1];

    // e puts v at the same fraction of the axis span that v has within lo..hi, by value or by log.
    // Linear: v = 3 in -15..15 over gainAxis gives e = 3. Log: v = 150 in 100..300 over 50..450
    // gives 50 · 1.5² = 112.5.
    const double e = logarithmic
        ? std::exp ((std::log (v) - std::log (lo)) / (std::log (hi) - std::log (lo)) * (std::log (xl) - std::log (x0)) + std::log (x0))
        : (v - lo) / (hi - lo) * (xl - x0) + x0;

    const double gA = evaluateRow (rowA, e);
    const double gB = evaluateRow (rowB, e);

    // The back mapping uses the mean of the two rows' end values, so both channels share one
    // scale. For rows 0 and 1 of family0, y0 = -14.941013 and yl = 15.3226305.
    const double y0 = (rowA.values[0] + rowB.values[0]) / 2.0;
    const double yl = (rowA.values[rowA.knotCount - 1] + rowB.values[rowB.knotCount - 1]) / 2.0;

    // Each row's reading takes the same fraction of lo..hi that it has of y0..yl, so each channel
    // keeps its own deviation.
    if (! logarithmic)
        return { (gA - y0) / (yl - y0) * (hi - lo) + lo,
                 (gB - y0) / (yl - y0) * (hi - lo) + lo };

    // Only the distance between the two rows counts: the channels sit symmetrically around the
    // nominal frequency on a logarithmic scale.
    const double pA = (std::log (gA) - std::log (y0)) / (std::log (yl) - std::log (y0)) * (std::log (hi) - std::log (lo)) + std::log (lo);
    const double pB = (std::log (gB) - std::log (y0)) / (std::log (yl) - std::log (y0)) * (std::log (hi) - std::log (lo)) + std::log (lo);
    // pA and pB place the readings as log positions within lo..hi. v is multiplied and divided by
    // e^half, so the pair's geometric mean is always v. With pA - pB = 0.2 and v = 1000 Hz the
    // channels get about 1105.2 and 904.8 Hz.
    const double half = std::abs (pA - pB) / 2.0;

    // The channel whose row reads higher gets the higher frequency.
    if (gB > gA)
        return { v * std::exp (-half), v * std::exp (half) };
    return { v * std::exp (half), v * std::exp (-half) };
}

// The order follows TableIndex: band 0 gains, band 0 frequencies, band 1 and 2 gains, band 1 to 3
// frequencies and band 3 gains, then the three neutral tables. The neutral families are copied
// into tables by build.
MidEqVariationTables::MidEqVariationTables() noexcept
{
    const NeutralFamily<family5Curves, 5> family5 (axis3);
    const NeutralFamily<family6Curves, 5> family6 (axis4);
    const NeutralFamily<family7Curves, 5> family7 (axis5);

    tables[0] = build (gainAxis, family0);
    tables[1] = build (lowFrequencyAxis, family1);
    tables[2] = build (gainAxis, family2);
    tables[3] = build (highFrequencyAxis, family3);
    tables[4] = build (gainAxis, family4);
    tables[5] = build (axis3, family5.values);
    tables[6] = build (axis4, family6.values);
    tables[7] = build (axis5, family7.values);
}

const MidEqVariationTables& MidEqVariationTables::shared() noexcept
{
    // A function-local static: the language builds it once, on the first call, with thread-safe
    // initialisation.
    static const MidEqVariationTables tables;
    return tables;
}

} // namespace kavor
