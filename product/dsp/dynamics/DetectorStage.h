#pragma once

#include "filters/Biquad.h"
#include "EnvelopeFollower.h"

namespace kavor
{

// A low-pass biquad followed by an envelope follower. The fast stage of a compressor channel runs
// both; the main stage only its follower.
class DetectorStage
{
public:
    DetectorStage (double attackFrequency, double releaseFrequency, double lowpassFrequency,
                   double shape, double relax) noexcept;

    // Coefficients only: running states, the secondary settings and the smoothers are kept.
    void design (double attackFrequency, double releaseFrequency, double lowpassFrequency,
                 double shape, double relax) noexcept;

    // Takes the other stage's low-pass and follower coefficients (not its secondary settings).
    void setCoefficients (const DetectorStage& other) noexcept;

    void reset() noexcept;
    void copyStateFrom (const DetectorStage& other) noexcept;

    // Low-pass, then the single-stage follower with its post low-pass, in place.
    void process (MonoBlock& block) noexcept;

    Biquad& getLowpass() noexcept { return lowpass; }
    const Biquad& getLowpass() const noexcept { return lowpass; }
    EnvelopeFollower& getFollower() noexcept { return follower; }
    const EnvelopeFollower& getFollower() const noexcept { return follower; }

private:
    Biquad lowpass;
    EnvelopeFollower follower;
};

} // namespace kavor
