#pragma once

#include <cstdint>

namespace kavor
{

// Fixed families of deviating response curves from which the seeded mid EQ draws slightly different
// band frequencies and gains for its left and right channels. Built once for all mid EQs; read only
// while one is redesigned.
constexpr int maxVariationKnots = 9;
constexpr int maxVariationRows = 19;
constexpr int variationTableCount = 8;

struct VariationRow
{
    double positions[maxVariationKnots];   // a copy of the axis
    double values[maxVariationKnots];      // one curve of the family
    double slopes[maxVariationKnots];      // tangents for the cubic Hermite pieces
    int32_t knotCount;
};

struct VariationTable
{
    VariationRow rows[maxVariationRows];
    int32_t rowCount;
};

struct VariationPair
{
    double left;
    double right;
};

// family holds curveCount curves of axisLength values each, one after the other.
VariationTable buildVariationTable (const double* axis, int axisLength, const double* family, int curveCount) noexcept;

// The seed's row for the left channel, or with second set the (always different) right-channel row.
int pickVariationRow (int32_t seed, const VariationTable& table, bool second) noexcept;

// Reads the nominal value v (within lo..hi) through both rows: left from rowA, right from rowB.
VariationPair interpolateVariation (double v, const VariationRow& rowA, const VariationRow& rowB,
                                    double lo, double hi, bool logarithmic) noexcept;

class MidEqVariationTables
{
public:
    enum TableIndex
    {
        band0Gain = 0,
        band0Frequency = 1,
        band12Gain = 2,
        band123Frequency = 3,
        band3Gain = 4
    };

    MidEqVariationTables() noexcept;

    // The tables never change, so every mid EQ reads this one set, built on first use.
    static const MidEqVariationTables& shared() noexcept;

    const VariationTable& operator[] (int index) const noexcept  { return tables[index]; }

private:
    VariationTable tables[variationTableCount];
};

} // namespace kavor
