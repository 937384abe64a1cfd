#pragma once

#include "Biquad.h"
#include "BiquadCascade.h"
#include "DspBlocks.h"

#include <cstdint>

namespace kavor
{

// Chebyshev type I low-pass of the Live path on left/right pairs: second-order sections with
// storage for the largest order used, so a redesign on the audio thread never allocates.
class ChebyshevLowpass
{
public:
    static constexpr int maxSections = 4;

    int getSectionCount() const noexcept { return sectionCount; }

    // Joining sections start pass-through and at rest; counts are held to 1 .. maxSections.
    void setSectionCount (int count) noexcept;

    // Order 2 * sectionCount, rippleDb of pass-band ripple, edge as a fraction of the rate the
    // filter runs at. Coefficients only; the states run on.
    void design (double edge, double rippleDb) noexcept;

    // in and out may be the same array.
    void process (const StereoFrame* in, StereoFrame* out, int count) noexcept;

    void reset() noexcept;

    // Every section's steady state for a constant input v, so such an input passes without a
    // transient.
    void resetTo (double v) noexcept;

    const StereoBiquad& section (int index) const noexcept { return sections[index]; }

private:
    int32_t sectionCount = 1;
    StereoBiquad sections[maxSections];
};

// The same design for the mono engine's filter, a BiquadCascade of its current section count.
void designChebyshevLowpass (BiquadCascade& cascade, double edge, double rippleDb) noexcept;

} // namespace kavor
