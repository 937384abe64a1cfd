#pragma once

#include "Biquad.h"
#include "DspBlocks.h"

#include <cstdint>

namespace kavor
{

// Second-order sections run in order. Storage is fixed for the largest cascade the engine uses
// (the six-section phase rotator), so resizing on the audio thread never allocates.
class BiquadCascade
{
public:
    static constexpr int maxSections = 6;

    BiquadCascade() noexcept = default;

    int getSectionCount() const noexcept { return sectionCount; }

    // Sections that join the cascade start pass-through and at rest; sections already in use keep
    // their state. Counts are held to 1 .. maxSections.
    void setSectionCount (int count) noexcept;

    Biquad& section (int index) noexcept { return sections[index]; }
    const Biquad& section (int index) const noexcept { return sections[index]; }

    // Replaces one section's coefficients; its state runs on.
    void setCoefficients (int index, const BiquadCoefficients& c) noexcept { sections[index].setCoefficients (c); }

    // src and dst may be the same array.
    void processBlockTo (const double* src, double* dst, int count) noexcept;
    void processBlock (MonoBlock& block) noexcept;

    // Two cascades over two arrays in place, the same as processBlockTo on each; when their
    // section counts match they share one pass, a channel in each lane.
    static void processPair (BiquadCascade& left, BiquadCascade& right, double* leftSamples, double* rightSamples,
                             int count) noexcept;

    void reset() noexcept;

    // Seeds every section with its steady state for a constant input v, so a change of filter
    // does not click.
    void resetTo (double v) noexcept;

private:
    int32_t sectionCount = 1;
    Biquad sections[maxSections];
};

} // namespace kavor
