// The engine router with real settings: meter values against the static curve, Sum Diff's width
// threshold, and the crossfaded switches (bypass, limiter, mid EQ, saturation) with every stage on.

#include "Decibels.h"
#include "engine/EngineRouter.h"
#include "dynamics/ModelCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kavor
{
namespace
{

constexpr double pi = 3.14159265358979323846;

const char* const configurationNames[] = { "Mono", "Left", "Right", "Sum", "Diff", "SumDiff", "Stereo" };
const char* const qualityNames[] = { "Live", "Eco", "Precise", "Insane" };

// One full set of settings, sent the way the parameter dispatch sends them.
struct Settings
{
    double thresholdDb = -20.0;
    double ratio = 4.0;
    double knee = 0.2;
    double attack = 0.001;
    double release = 0.05;
    bool relax = true; // the envelope settles on the static curve's reduction
    bool hilbert = true;
    bool feedback = false;
    int link = 1;
    double widthThresholdDb = 0.0;
    double makeupDb = 0.0;
    double widthMakeupDb = 0.0;
    bool limiter = false;
    double limiterDb = 0.0;
    int midEqMode = 0;
    double midEqDb = 0.0;
    int saturationMode = 0;
    double saturationDriveDb = 0.0;
    bool lofi = false;
};

void apply (EngineRouter& router, const Settings& s, double rate)
{
    router.setGains (1.0, decibelsToGain (s.makeupDb), 0.0, 1.0, decibelsToGain (s.widthMakeupDb));
    router.setSidechainFilter (40.0 / rate, false, false);
    router.setHilbertDetector (s.hilbert);
    router.setFeedbackMode (s.feedback);
    router.setTimes (s.attack, s.release, 1.0, s.relax);
    router.setCurve ({ s.ratio, s.knee, decibelsToGain (s.thresholdDb), false, ! s.relax }, decibelsToGain (s.widthThresholdDb));
    router.setDualStage (false, 0.01, 0.5, 0.9);
    router.setMidEq (decibelsToGain (s.midEqDb), s.midEqMode);
    router.setLimiter (decibelsToGain (s.limiterDb), s.limiter);
    router.setLoFi (s.lofi);
    router.setSaturation (s.saturationMode, decibelsToGain (s.saturationDriveDb));
    router.setStereoLink (s.link, 500.0 / rate);
    router.setMeterSpeed (true);
    router.setDelta (false);
    router.setBypass (false);
}

// prepare's order: rate, every setting, then the reset.
std::unique_ptr<EngineRouter> makeRouter (int configuration, int quality, double rate, const Settings& s, bool monoInput = false)
{
    auto router = std::make_unique<EngineRouter>();
    router->setMonoInput (monoInput);
    router->setStereoMode (configuration);
    router->setQuality (quality);
    router->setSampleRate (rate);
    apply (*router, s, rate);
    router->reset();
    return router;
}

struct Signal
{
    std::vector<double> left;
    std::vector<double> right;
};

Signal sines (int length, double rate, double leftHz, double leftAmplitude, double rightHz, double rightAmplitude)
{
    Signal s { std::vector<double> (static_cast<size_t> (length)), std::vector<double> (static_cast<size_t> (length)) };

    for (int i = 0; i < length; ++i)
    {
        s.left[static_cast<size_t> (i)] = leftAmplitude * std::sin (2.0 * pi * leftHz * i / rate);
        s.right[static_cast<size_t> (i)] = rightAmplitude * std::sin (2.0 * pi * rightHz * i / rate);
    }

    return s;
}

// In place, in slices of 32; before slice k, events (k) may change settings.
template <typename Events>
void run (EngineRouter& router, Signal& s, bool monoInput, Events&& events)
{
    const int length = static_cast<int> (s.left.size());

    for (int offset = 0, slice = 0; offset < length; offset += 32, ++slice)
    {
        events (slice);
        const int n = std::min (32, length - offset);

        if (monoInput)
        {
            MonoBlock block {};
            block.count = n;
            std::copy (s.left.begin() + offset, s.left.begin() + offset + n, block.samples);
            router.processMono (block, block, false);
            std::copy (block.samples, block.samples + n, s.left.begin() + offset);
            continue;
        }

        StereoBlock block {};
        block.count = n;

        for (int i = 0; i < n; ++i)
            block.frames[i] = { s.left[static_cast<size_t> (offset + i)], s.right[static_cast<size_t> (offset + i)] };

        router.processBlock (block, block, false);

        for (int i = 0; i < n; ++i)
        {
            s.left[static_cast<size_t> (offset + i)] = block.frames[i].left;
            s.right[static_cast<size_t> (offset + i)] = block.frames[i].right;
        }
    }
}

void run (EngineRouter& router, Signal& s, bool monoInput = false)
{
    run (router, s, monoInput, [] (int) {});
}

double rms (const std::vector<double>& x, size_t from)
{
    double sum = 0.0;

    for (size_t i = from; i < x.size(); ++i)
        sum += x[i] * x[i];

    return std::sqrt (sum / static_cast<double> (x.size() - from));
}

// ---------------------------------------------------------------------------------------------
// Meters.

struct MeterCase
{
    const char* name;
    int configuration;
    bool monoInput;
    int link;
    double leftAmplitude;
    double rightAmplitude;
};

const MeterCase meterCases[] = {
    { "StereoLinkedEqual", EngineRouter::stereo, false, 1, 0.5, 0.5 },
    { "StereoLinkedUnequal", EngineRouter::stereo, false, 1, 0.5, 0.2 },
    { "StereoUnlinked", EngineRouter::stereo, false, 0, 0.5, 0.2 },
    { "MonoBus", EngineRouter::stereo, true, 1, 0.4, 0.0 },
    { "LeftConfiguration", EngineRouter::left, false, 1, 0.3, 0.05 },
};

TEST (RouterMeters, SettledSineMatchesTheStaticCurve)
{
    const double rate = 48000.0;
    const double hz = 10000.0; // well above the sidechain shelf; smoothed |x| ripples little

    Settings s;
    s.limiter = true;
    s.limiterDb = 0.0; // above the compressed level: measures without limiting

    const ModelCurve curve (decibelsToGain (s.thresholdDb), s.knee, s.ratio, ! s.relax);

    for (const auto& c : meterCases)
    {
        SCOPED_TRACE (c.name);
        s.link = c.link;
        auto router = makeRouter (c.configuration, 2, rate, s, c.monoInput);
        Signal sig = sines (48000, rate, hz, c.leftAmplitude, hz, c.rightAmplitude);
        run (*router, sig, c.monoInput);

        // The Hilbert detector reads a steady sine's amplitude; the compressor settles on the
        // curve's gain for the level it sees.
        double detector = c.leftAmplitude;
        double gain = curve.gain (c.leftAmplitude);
        double limiterInput = c.leftAmplitude * gain;

        if (! c.monoInput && c.configuration == EngineRouter::stereo)
        {
            const double leftGain = curve.gain (c.leftAmplitude);
            const double rightGain = curve.gain (c.rightAmplitude);

            if (c.link == 1)
            {
                gain = curve.gain ((c.leftAmplitude + c.rightAmplitude) * 0.5);
                limiterInput = (c.leftAmplitude + c.rightAmplitude) * 0.5 * gain;
            }
            else
            {
                detector = (c.leftAmplitude + c.rightAmplitude) * 0.5;
                gain = (leftGain + rightGain) * 0.5;
                limiterInput = (c.leftAmplitude * leftGain + c.rightAmplitude * rightGain) * 0.5;
            }
        }

        EXPECT_NEAR (router->getDetectorDecibels(), gainToDecibels (detector), 0.1);
        EXPECT_NEAR (router->getGainReductionDecibels(), gainToDecibels (gain), 0.15);

        // The limiter follows the mean of both channels' smoothed |x|: 2/pi of the amplitude.
        EXPECT_NEAR (router->getLimiterLevelDecibels(), gainToDecibels (limiterInput * 2.0 / pi), 0.2);
        EXPECT_NEAR (router->getLimiterGainDecibels(), 0.0, 0.01);
        EXPECT_GT (gainToDecibels (gain), -40.0); // the case compresses, but not to silence
        EXPECT_LT (gainToDecibels (gain), -1.0);
    }
}

TEST (RouterMeters, ChannelMetersReadEachChannelOfTheStereoPair)
{
    const double rate = 48000.0;
    const double hz = 10000.0;
    const double amplitudes[2] = { 0.5, 0.2 };

    Settings s;
    s.link = 0;
    const ModelCurve curve (decibelsToGain (s.thresholdDb), s.knee, s.ratio, ! s.relax);

    auto router = makeRouter (EngineRouter::stereo, 2, rate, s);
    Signal sig = sines (48000, rate, hz, amplitudes[0], hz, amplitudes[1]);
    run (*router, sig);

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (channel);
        EXPECT_NEAR (router->getChannelDetectorDecibels (channel), gainToDecibels (amplitudes[channel]), 0.1);
        EXPECT_NEAR (gainToDecibels (router->getChannelGain (channel)), gainToDecibels (curve.gain (amplitudes[channel])), 0.15);
    }

    // Silence: the detector floor, and no gain reduction at either meter speed.
    auto quiet = makeRouter (EngineRouter::stereo, 1, rate, s);
    Signal silence = sines (4800, rate, hz, 0.0, hz, 0.0);
    run (*quiet, silence);

    for (const bool fast : { true, false })
    {
        quiet->setMeterSpeed (fast);

        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (quiet->getChannelDetectorDecibels (channel), -200.0) << "channel " << channel;
            EXPECT_NEAR (quiet->getChannelGain (channel), 1.0, 1e-9) << "channel " << channel << (fast ? " fast" : " slow");
        }
    }
}

TEST (RouterMeters, SilenceReadsTheFloor)
{
    auto router = makeRouter (EngineRouter::stereo, 1, 48000.0, Settings {});
    Signal sig = sines (4800, 48000.0, 1000.0, 0.0, 1000.0, 0.0);
    run (*router, sig);

    EXPECT_EQ (router->getDetectorDecibels(), -200.0);
    EXPECT_EQ (router->getLimiterLevelDecibels(), -200.0);
    EXPECT_NEAR (router->getGainReductionDecibels(), 0.0, 1e-9);
    EXPECT_NEAR (router->getLoudnessMatchDecibels(), 0.0, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Sum Diff.

TEST (RouterSumDiff, HighestWidthThresholdKeepsTheSideAudible)
{
    const double rate = 48000.0;
    Settings s;
    s.thresholdDb = -30.0;
    s.ratio = 10.0;
    s.widthThresholdDb = 18.0;
    s.link = 1; // Sum Diff never links mid and side

    for (int quality = 0; quality <= 3; ++quality)
    {
        SCOPED_TRACE (qualityNames[quality]);
        auto router = makeRouter (EngineRouter::sumDiff, quality, rate, s);

        // L = M + S, R = M - S: mid at -6 dB, side at -20 dB.
        const Signal mid = sines (48000, rate, 440.0, 0.5, 440.0, 0.0);
        const Signal side = sines (48000, rate, 3100.0, 0.1, 3100.0, 0.0);
        Signal sig { mid.left, mid.left };

        for (size_t i = 0; i < sig.left.size(); ++i)
        {
            sig.left[i] += side.left[i];
            sig.right[i] -= side.left[i];
        }

        run (*router, sig);

        std::vector<double> outMid (sig.left.size()), outSide (sig.left.size());

        for (size_t i = 0; i < sig.left.size(); ++i)
        {
            outMid[i] = (sig.left[i] + sig.right[i]) * 0.5;
            outSide[i] = (sig.left[i] - sig.right[i]) * 0.5;
        }

        const size_t settled = 24000;
        const double midChange = gainToDecibels (rms (outMid, settled) / rms (mid.left, settled));
        const double sideChange = gainToDecibels (rms (outSide, settled) / rms (side.left, settled));

        // The side at -20 dB sits below its -12 dB threshold: untouched, while the mid is held down.
        EXPECT_NEAR (sideChange, 0.0, 0.5);
        EXPECT_LT (midChange, -10.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Switches with every stage on.

struct SwitchCase
{
    int configuration;
    int quality;
    bool monoInput;
};

std::vector<SwitchCase> switchCases()
{
    std::vector<SwitchCase> cases;

    for (int quality = 0; quality <= 3; ++quality)
    {
        for (int configuration = 0; configuration <= 6; ++configuration)
            cases.push_back ({ configuration, quality, false });

        cases.push_back ({ EngineRouter::stereo, quality, true });
    }

    return cases;
}

class RouterCrossfadedSwitches : public testing::TestWithParam<SwitchCase>
{
};

// A 50 Hz sine switched near its peaks: a hard switch would jump by the whole difference between
// the processed and the unprocessed level; a crossfade spreads it over 36 ms.
TEST_P (RouterCrossfadedSwitches, BypassAndStageSwitchesDoNotClick)
{
    const SwitchCase c = GetParam();
    const double rate = 48000.0;

    Settings s;
    s.thresholdDb = -30.0;
    s.limiter = true;
    s.limiterDb = -24.0;
    s.midEqMode = 2;
    s.midEqDb = 6.0;
    s.saturationMode = 1;
    s.saturationDriveDb = 6.0;
    s.lofi = true; // keeps saturation on at Live quality

    auto router = makeRouter (c.configuration, c.quality, rate, s, c.monoInput);

    // Peaks of a 50 Hz sine at 48 kHz fall at 240 + 960 k; slice 7 + 30 k starts 16 frames before.
    const int period = 30;
    // Diff processes the side: give it one.
    const double rightAmplitude = c.configuration == EngineRouter::diff ? -0.25 : 0.25;
    Signal sig = sines (27 * 960, rate, 50.0, 0.3, 50.0, rightAmplitude);
    run (*router, sig, c.monoInput, [&] (int slice)
    {
        if ((slice - 7) % period != 0)
            return;

        switch ((slice - 7) / period)
        {
            case 3: router->setBypass (true); break;
            case 6: router->setBypass (false); break;
            case 9: router->setLimiter (decibelsToGain (s.limiterDb), false); break;
            case 12: router->setLimiter (decibelsToGain (s.limiterDb), true); break;
            case 15: router->setMidEq (decibelsToGain (s.midEqDb), 0); break;
            case 18: router->setMidEq (decibelsToGain (s.midEqDb), 2); break;
            case 21: router->setSaturation (0, decibelsToGain (s.saturationDriveDb)); break;
            case 24: router->setSaturation (1, decibelsToGain (s.saturationDriveDb)); break;
            default: break;
        }
    });

    double largestStep = 0.0;
    size_t largestAt = 0;

    for (size_t i = 961; i < sig.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (sig.left[i]) && std::isfinite (sig.right[i])) << "frame " << i;
        const double step = std::max (std::fabs (sig.left[i] - sig.left[i - 1]), std::fabs (sig.right[i] - sig.right[i - 1]));

        if (step > largestStep)
        {
            largestStep = step;
            largestAt = i;
        }
    }

    // The input's own largest step is 0.3 * 2 pi * 50 / 48000 = 0.00196.
    EXPECT_LT (largestStep, 0.01) << "at frame " << largestAt << ": " << sig.left[largestAt - 1] << " " << sig.left[largestAt]
                                  << " / " << sig.right[largestAt - 1] << " " << sig.right[largestAt];

    // The bypass switch is a real change of level (the equal-loudness gain has not caught up yet
    // this early), which a hard switch would show as a jump.
    const int latency = router->getLatency();
    const size_t bypassed = static_cast<size_t> (5 * 960 + 240 + latency);
    const size_t processed = static_cast<size_t> (2 * 960 + 240 + latency);
    const double change = std::max (std::fabs (sig.left[bypassed]) - std::fabs (sig.left[processed]),
                                    std::fabs (sig.right[bypassed]) - std::fabs (sig.right[processed]));
    EXPECT_GT (change, 0.1);
}

INSTANTIATE_TEST_SUITE_P (AllConfigurations, RouterCrossfadedSwitches, testing::ValuesIn (switchCases()),
                          [] (const testing::TestParamInfo<SwitchCase>& info)
                          {
                              return std::string (info.param.monoInput ? "MonoBus" : configurationNames[info.param.configuration])
                                   + "_" + qualityNames[info.param.quality];
                          });

// Configuration and quality switched in the middle of a stream with every stage on: no crossfade
// is promised there, but nothing may blow up.
TEST (RouterSwitchesWithStages, ConfigurationAndQualityChangesStayFinite)
{
    const double rate = 44100.0;
    Settings s;
    s.thresholdDb = -30.0;
    s.limiter = true;
    s.limiterDb = -12.0;
    s.midEqMode = 2;
    s.midEqDb = -6.0;
    s.saturationMode = 2;
    s.saturationDriveDb = 12.0;
    s.lofi = true;
    s.feedback = true;

    auto router = makeRouter (EngineRouter::stereo, 0, rate, s);
    Signal sig = sines (4 * 7 * 8 * 32, rate, 220.0, 0.9, 330.0, 0.7);

    run (*router, sig, false, [&] (int slice)
    {
        if (slice % 8 != 0)
            return;

        const int step = slice / 8;
        const int configuration = step % 7;
        const int quality = (step / 7) % 4;

        if (configuration == 0)
        {
            router->setQuality (quality);
            router->setSampleRate (rate);
            router->reset();
        }

        router->setStereoMode (configuration);
        apply (*router, s, rate);
    });

    for (size_t i = 0; i < sig.left.size(); ++i)
        ASSERT_TRUE (std::isfinite (sig.left[i]) && std::isfinite (sig.right[i]) && std::fabs (sig.left[i]) < 4.0
                     && std::fabs (sig.right[i]) < 4.0) << "frame " << i;
}

} // namespace
} // namespace kavor

namespace kavor
{
namespace
{

// Once the equal-loudness gain has settled far from 1, releasing the host's bypass must fade back
// from the plain dry signal it was playing, not from the loudness-matched one.
TEST (RouterHostBypass, ReleaseAfterTheLoudnessGainSettledDoesNotClick)
{
    const double rate = 48000.0;
    Settings s;
    s.thresholdDb = -30.0;

    for (int quality : { 0, 2 })
    {
        for (bool monoInput : { false, true })
        {
            SCOPED_TRACE (std::string (qualityNames[quality]) + (monoInput ? " mono bus" : " stereo"));
            auto router = makeRouter (EngineRouter::stereo, quality, rate, s, monoInput);

            // Switched 16 frames before peaks of the 50 Hz sine, after 4 s of compression.
            const int onSlice = 7 + 200 * 30;
            const int offSlice = 7 + 203 * 30;
            Signal sig = sines (206 * 960, rate, 50.0, 0.3, 50.0, 0.3);
            const int length = static_cast<int> (sig.left.size());

            for (int offset = 0, slice = 0; offset < length; offset += 32, ++slice)
            {
                const bool hostBypass = slice >= onSlice && slice < offSlice;
                MonoBlock mono {};
                StereoBlock stereo {};
                mono.count = stereo.count = 32;

                for (int i = 0; i < 32; ++i)
                {
                    mono.samples[i] = sig.left[static_cast<size_t> (offset + i)];
                    stereo.frames[i] = { sig.left[static_cast<size_t> (offset + i)], sig.right[static_cast<size_t> (offset + i)] };
                }

                if (monoInput)
                    router->processMono (mono, mono, hostBypass);
                else
                    router->processBlock (stereo, stereo, hostBypass);

                for (int i = 0; i < 32; ++i)
                    sig.left[static_cast<size_t> (offset + i)] = monoInput ? mono.samples[i] : stereo.frames[i].left;
            }

            ASSERT_LT (router->getLoudnessMatchDecibels(), -6.0);

            double largestStep = 0.0;

            for (size_t i = 199 * 960; i < sig.left.size(); ++i)
                largestStep = std::max (largestStep, std::fabs (sig.left[i] - sig.left[i - 1]));

            EXPECT_LT (largestStep, 0.01);
        }
    }
}

} // namespace
} // namespace kavor
