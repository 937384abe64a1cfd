#pragma once

namespace kavor
{

// Second-order all-pass in z², (a - z^-2) / (1 - a·z^-2).
struct HilbertSection
{
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;
    double a = 0.0;

    void processInPlace (double* data, int count) noexcept;
    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }
};

// Two all-pass chains, one behind a one-sample delay, whose outputs are in quadrature over most
// of the audio band: direct² + delayed² is the squared envelope of the input.
class HilbertPair
{
public:
    HilbertPair() noexcept;

    // direct and delayed are separate arrays of count samples; input may be the direct array.
    void process (const double* input, double* direct, double* delayed, int count) noexcept;

    void reset() noexcept;

private:
    static constexpr int sectionCount = 8;

    double delay = 0.0;
    HilbertSection sections[sectionCount]; // even indices: direct chain, odd: delayed chain
};

} // namespace kavor
