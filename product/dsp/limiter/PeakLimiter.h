#pragma once

#include "DspBlocks.h"
#include "LimiterCurves.h"
#include "LimiterStage.h"
#include "metering/PeakMeterFilter.h"
#include "metering/PeakMeterFilterPair.h"

namespace kavor
{

// The stages and meters a limiter holds for its frame type.
template <typename Frame>
struct PeakLimiterParts;

template <>
struct PeakLimiterParts<double>
{
    using Stage = MonoLimiterStage;
    using Meter = PeakMeterFilter;
};

template <>
struct PeakLimiterParts<StereoFrame>
{
    using Stage = LimiterStage;
    using Meter = PeakMeterFilterPair;
};

// Peak limiter without look-ahead: an instantaneous soft ceiling bends each sample's level to the
// threshold, three release stages hold the reduction in dB and let it go at 2, 8 and 20 Hz, and a
// soft minimum joins the instantaneous gain with the held ones. Nothing is allocated. On one
// channel (Frame double, the mono core) or on left/right pairs (Frame StereoFrame).
template <typename Frame>
class BasicPeakLimiter
{
public:
    using Block = typename BlockOf<Frame>::Type;
    using Meter = typename PeakLimiterParts<Frame>::Meter;

    BasicPeakLimiter() noexcept = default;

    // Stages and meter followers for the core rate; states are left alone.
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    // In place. Apart per frame type: the stereo form links the channels' held gains and runs the
    // three stages per frame with the channels in one register pair; the mono form runs each
    // stage over the block and computes one sample for a block at rest.
    void process (Block& audio) noexcept;

    // Linear threshold, written between blocks; the output never rises above it.
    void setThreshold (double linearThreshold) noexcept { threshold = linearThreshold; }
    double getThreshold() const noexcept { return threshold; }

    // Linked, both channels share the mean of their held stage gains (one channel has nothing to
    // share).
    void setLinked (bool shouldLink) noexcept { linked = shouldLink; }
    bool isLinked() const noexcept { return linked; }

    // The meter followers as they run: the level follower holds the peak level, the gain follower
    // is inverted and holds the peak reduction (the gain is 1 minus its value).
    const Meter& getLevelFollower() const noexcept { return levelFollower; }
    const Meter& getGainFollower() const noexcept { return gainFollower; }

    // Linear meter values.
    double getMeterLevel() const noexcept { return levelFollower.getValue(); }
    double getMeterGain() const noexcept { return 1.0 - gainFollower.getValue(); }

private:
    typename PeakLimiterParts<Frame>::Stage stages[limiterStageCount];
    SoftCeilingCurve curve;
    double threshold = 1.0;
    bool linked = false;
    Meter levelFollower { false };
    Meter gainFollower { true };
};

template <>
void BasicPeakLimiter<double>::process (MonoBlock& audio) noexcept;

template <>
void BasicPeakLimiter<StereoFrame>::process (StereoBlock& audio) noexcept;

using MonoPeakLimiter = BasicPeakLimiter<double>;
using PeakLimiter = BasicPeakLimiter<StereoFrame>;

extern template class BasicPeakLimiter<double>;
extern template class BasicPeakLimiter<StereoFrame>;

} // namespace kavor
