#pragma once

#include "DspBlocks.h"
#include "LimiterCurves.h"
#include "LimiterStage.h"
#include "metering/PeakMeterFilter.h"
#include "metering/PeakMeterFilterPair.h"

namespace kavor
{

// Peak limiter without look-ahead: an instantaneous soft ceiling bends each sample's level to the
// threshold, three release stages hold the reduction in dB and let it go at 2, 8 and 20 Hz, and a
// soft minimum joins the instantaneous gain with the held ones. Nothing is allocated.
class PeakLimiter
{
public:
    PeakLimiter() noexcept = default;

    // Stages and meter followers for the core rate; states are left alone.
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    // In place.
    void process (StereoBlock& audio) noexcept;

    // Linear threshold, written between blocks; the output never rises above it.
    void setThreshold (double linearThreshold) noexcept { threshold = linearThreshold; }
    double getThreshold() const noexcept { return threshold; }

    // Linked, both channels share the mean of their held stage gains.
    void setLinked (bool shouldLink) noexcept { linked = shouldLink; }
    bool isLinked() const noexcept { return linked; }

    // The meter followers as they run: the level follower holds the peak level, the gain follower
    // is inverted and holds the peak reduction (the gain is 1 minus its value).
    const PeakMeterFilterPair& getLevelFollower() const noexcept { return levelFollower; }
    const PeakMeterFilterPair& getGainFollower() const noexcept { return gainFollower; }

    // Linear meter values.
    double getMeterLevel() const noexcept { return levelFollower.getValue(); }
    double getMeterGain() const noexcept { return 1.0 - gainFollower.getValue(); }

private:
    LimiterStage stages[limiterStageCount];
    SoftCeilingCurve curve;
    double threshold = 1.0;
    bool linked = false;
    PeakMeterFilterPair levelFollower { false };
    PeakMeterFilterPair gainFollower { true };
};

// The one-channel limiter of the mono core: the same chain, no linking.
class MonoPeakLimiter
{
public:
    MonoPeakLimiter() noexcept = default;

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    void process (MonoBlock& audio) noexcept;

    void setThreshold (double linearThreshold) noexcept { threshold = linearThreshold; }
    double getThreshold() const noexcept { return threshold; }

    const PeakMeterFilter& getLevelFollower() const noexcept { return levelFollower; }
    const PeakMeterFilter& getGainFollower() const noexcept { return gainFollower; }

    double getMeterLevel() const noexcept { return levelFollower.getValue(); }
    double getMeterGain() const noexcept { return 1.0 - gainFollower.getValue(); }

private:
    MonoLimiterStage stages[limiterStageCount];
    SoftCeilingCurve curve;
    double threshold = 1.0;
    PeakMeterFilter levelFollower { false };
    PeakMeterFilter gainFollower { true };
};

} // namespace kavor
