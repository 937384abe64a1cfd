#pragma once

#include "DspBlocks.h"
#include "filters/FirstOrderSection.h"

namespace kavor
{

// Peak meter: |x| smoothed over 500 µs, then an instant attack and a 300 ms release. Inverted, it
// meters 1 - x (peak gain reduction from a gain signal).
class PeakMeterFilter
{
public:
    explicit PeakMeterFilter (bool inverted = false) noexcept : invert (inverted) {}

    // Reads the block, does not change it.
    void process (const MonoBlock& block) noexcept;

    double getValue() const noexcept { return release.y1; }

    bool isInverted() const noexcept { return invert; }
    void setInverted (bool inverted) noexcept { invert = inverted; }

    // At rest for its kind of signal: an inverted meter's smoother starts at the steady state of
    // a constant gain of 1, a plain one at 0; the release at 0.
    void reset() noexcept;
    void copyStateFrom (const PeakMeterFilter& other) noexcept;

    FirstOrderSection smoothing;
    FirstOrderSection release;

private:
    bool invert;
};

// Smoothing at 1/(2π·0.5 ms) Hz and release at 1/(2π·0.3 s) Hz for the given rate; states and
// the invert flag are left alone.
void firstOrderPair (PeakMeterFilter& meter, double sampleRate) noexcept;

} // namespace kavor
