#pragma once

#include "KavorCompressor.h"

namespace kavor
{

// Feedback compressor channel: the static curve reads the channel's own output level, so each
// sample's gain solves y = G(y)·x, with G the curve followed by one follower step. The solve is
// a Newton iteration, first with the follower's smooth attack/release blend and, should that not
// settle, again with the attack forced. By default it reads the power curve, whose ratio is
// exact inside the loop.
class KavorCompressorFeedback : public KavorCompressor
{
public:
    KavorCompressorFeedback() noexcept = default;
    ~KavorCompressorFeedback() override;

    // The loop speeds the ballistics up, so the times are stretched to match the feed-forward feel.
    void setTimes (double attackSeconds, double releaseSeconds, double shape, double relax) noexcept override;
    void setCurve (const CurveSettings& curve) noexcept override;
    void reset() noexcept override;
    void process (const MonoBlock& detector, MonoBlock& gains) noexcept override;
    void copyStateFrom (const KavorCompressor& other) noexcept override;

    // G(y) without changing any state, and the same step committed.
    double evaluateGain (double y, bool attackForced) const noexcept;
    double advanceGain (double y, bool attackForced) noexcept;

    double getPreviousGain() const noexcept { return previousGain; }

    // KavorCompressor::copyGainStateFrom, and the solve's start gains with it.
    void copyGainStateFrom (const KavorCompressorFeedback& other) noexcept;

    static constexpr double attackScale = 2.56;
    static constexpr double releaseScale = 1.2;

private:
    template <typename Curve, bool dual>
    void solveBlock (const Curve& curve, const MonoBlock& detector, MonoBlock& gains) noexcept;

    double previousGain = 1.0;
    double gainBeforePrevious = 1.0; // the gain of the sample before, for the solve's start value
};

} // namespace kavor
