// The audio thread allocates nothing: processing through the router in every configuration and
// quality, every setting the dispatch sends, and every switch between them (quality changes with
// their rate set-up and reset included) run in storage fixed at construction.

#include "support/AudioThreadCounter.h"
#include "Decibels.h"
#include "engine/EngineRouter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace kavor
{
namespace
{

// Derives one full set of settings from variant, so consecutive modes flip every boolean stage and
// cycle the three-way choices. For example, variant 5 gives on true, sidechain mode 0, the Hilbert
// detector off, mid EQ mode 2, saturation mode 2 and stereo link 2, and it is the only variant
// that turns delta on.
void sendEverySetting (EngineRouter& router, double rate, int variant)
{
    const bool on = (variant % 2) == 1;
    router.setSidechainMode (variant % 3 == 0 ? 1 : 0);
    router.setGains (decibelsToGain (3.0), decibelsToGain (2.0), on ? 0.3 : 0.0, decibelsToGain (-1.0), decibelsToGain (-2.0));
    // The frequency is passed over the rate, so 120 Hz becomes 0.0025 at 48 kHz. The two trailing
    // flags are always opposite.
    router.setSidechainFilter (120.0 / rate, on, ! on);
    router.setHilbertDetector (variant % 3 == 1);
    router.setFeedbackMode (on);
    router.setTimes (0.005, 0.08, 0.5, on);
    router.setCurve ({ 4.0, 0.5, decibelsToGain (-24.0), ! on, on }, decibelsToGain (6.0));
    router.setDualStage (true, 0.02, 0.4, 0.8);
    router.setMidEq (decibelsToGain (on ? 4.0 : -4.0), 1 + (variant % 2));
    router.setLimiter (decibelsToGain (-3.0), true);
    router.setLoFi (on);
    router.setSaturation (1 + (variant % 2), decibelsToGain (12.0));
    router.setStereoLink (variant % 3, 300.0 / rate);
    router.setMeterSpeed (on);
    router.setDelta (variant == 5);
    router.setSeed (1234567 + variant);
    router.setBypass (false);
}

// Adds every meter getter into sink, so each read happens inside the counted span and its result
// is used by the finiteness check at the end.
void readEveryMeter (const EngineRouter& router, double& sink)
{
    const auto envelope = router.getEnvelopePair();
    sink += router.getGain() + router.getGainReductionDecibels() + router.getDetectorDecibels() + envelope.main
          + envelope.secondary + router.getSaturationLevel() + router.getLimiterLevelDecibels()
          + router.getLimiterGainDecibels() + router.getLoudnessMatchDecibels() + router.getLatency()
          + router.getQuality() + router.getMeterSpeed() + (router.isFeedbackMode() ? 1.0 : 0.0);
}

TEST (RouterAllocation, NothingAllocatedInAnyConfigurationQualityOrSwitch)
{
    // Built before counting: construction is where the storage is decided.
    auto router = std::make_unique<EngineRouter>();
    // The router is prepared once before counting, so the first quality change inside the span is
    // a switch from a running state.
    router->setSampleRate (44100.0);
    router->reset();

    double sink = 0.0;
    int frame = 0;
    int allocations = 0, locks = 0;

    {
        // The counts are read while the counter is still alive and checked only after it leaves
        // scope, outside the counted span.
        AudioThreadCounter counter;

        // Four rates, four qualities, eight modes and twelve slices give 1536 processed blocks.
        for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            for (int quality = 0; quality <= 3; ++quality)
            {
                // A quality change as the dispatch makes it, in the middle of the stream.
                router->setQuality (quality);
                // Each quality change is followed by its rate set-up and reset, so these
                // reconfigurations are counted too.
                router->setSampleRate (rate);
                router->reset();

                for (int mode = 0; mode <= 7; ++mode)
                {
                    // Modes 0 to 6 on the stereo bus, then the mono bus.
                    const bool monoBus = mode == 7;
                    router->setMonoInput (monoBus);
                    // On the mono bus the stereo mode stays at stereo; otherwise mode 0 to 6 is
                    // passed straight through.
                    router->setStereoMode (monoBus ? EngineRouter::stereo : mode);
                    sendEverySetting (*router, rate, mode);

                    for (int slice = 0; slice < 12; ++slice)
                    {
                        // Slices 4 and 5 carry the host bypass flag. From slice 8 the router's own
                        // bypass stays on until sendEverySetting clears it in the next mode.
                        const bool hostBypass = slice == 4 || slice == 5;

                        if (slice == 8)
                            router->setBypass (true);

                        // The last slice is 7 frames, so a short block is processed as well as
                        // full 32-frame ones.
                        const int n = slice == 11 ? 7 : 32;
                        StereoBlock block {};
                        StereoBlock side {};
                        MonoBlock mono {};
                        MonoBlock monoSide {};
                        block.count = side.count = mono.count = monoSide.count = n;

                        // frame runs across all blocks, so the sine continues rather than
                        // restarting each slice.
                        for (int i = 0; i < n; ++i, ++frame)
                        {
                            const double x = 0.8 * std::sin (0.05 * frame);
                            block.frames[i] = { x, -0.5 * x };
                            side.frames[i] = { 0.3 * x, 0.3 * x };
                            mono.samples[i] = x;
                            monoSide.samples[i] = 0.3 * x;
                        }

                        if (monoBus)
                        {
                            router->processMono (mono, monoSide, hostBypass);
                            // Only the first output sample feeds sink, which is enough to keep the
                            // result used.
                            sink += mono.samples[0];
                        }
                        else
                        {
                            router->processBlock (block, side, hostBypass);
                            sink += block.frames[0].left;
                        }

                        readEveryMeter (*router, sink);
                    }
                }
            }
        }

        allocations = counter.allocations();
        locks = counter.locks();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (locks, 0);
    // A NaN or infinity from any block or meter read would leave sink non-finite.
    EXPECT_TRUE (std::isfinite (sink));
}

} // namespace
} // namespace kavor
