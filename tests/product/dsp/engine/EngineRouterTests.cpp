// The engine router end to end: every stereo configuration at every quality level and rate band,
// with the core doing nothing (a silent external sidechain), must return the input delayed by
// exactly the latency it reports; the input guard; bypass; configuration and quality switches.

#include "engine/EngineRouter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace kavor
{
namespace
{

// Indexed by the configuration number given to setStereoMode (0 to 6) and used only to build test
// names and trace messages.
const char* const configurationNames[] = { "Mono", "Left", "Right", "Sum", "Diff", "SumDiff", "Stereo" };
// Indexed by the quality number given to setQuality (0 to 3), for test names and trace messages
// only.
const char* const qualityNames[] = { "Live", "Eco", "Precise", "Insane" };

// Base-rate latency of each quality per rate band, from the half-band chain delays:
// 2x 345 taps 171, 4x 345/51 184, 8x 187; 2x 51 taps 25, 4x 51/23 31; 2x 23 taps 11.
int expectedLatency (int quality, double rate)
{
    // Rate bands: up to 48 kHz is band 0, up to 96 kHz band 1, anything higher band 2; 88200
    // therefore falls in band 1 and 192000 in band 2.
    const int band = rate <= 48000.0 ? 0 : (rate <= 96000.0 ? 1 : 2);
    // Rows are qualities, columns rate bands: Live never adds latency, and each higher band reads
    // a shorter chain, e.g. Insane gives 187 at 48 kHz, 31 at 96 kHz and 11 at 192 kHz; Precise at
    // 48 kHz gives the 184 used by the guard and bypass tests.
    static const int table[4][3] = { { 0, 0, 0 }, { 171, 0, 0 }, { 184, 25, 0 }, { 187, 31, 11 } };
    return table[quality][band];
}

struct Stereo
{
    std::vector<double> left;
    std::vector<double> right;
};

// Uncorrelated, broadband enough to expose any filtering of the dry path.
Stereo testSignal (int length)
{
    Stereo s { std::vector<double> (static_cast<size_t> (length)), std::vector<double> (static_cast<size_t> (length)) };

    for (int i = 0; i < length; ++i)
    {
        // Frequencies are in radians per sample: 0.031 is slow, while 1.9 (and 2.7 on the right)
        // lie close to Nyquist at pi, so any low-pass left in the dry path would change them; the
        // two channels use different frequencies so a swapped or mixed channel shows.
        s.left[static_cast<size_t> (i)] = 0.4 * std::sin (0.031 * i) + 0.2 * std::sin (1.9 * i + 0.3);
        s.right[static_cast<size_t> (i)] = 0.3 * std::sin (0.057 * i + 1.0) - 0.25 * std::sin (2.7 * i);
    }

    return s;
}

// The router as the processor drives it: quality, rate, reset, then slices of at most 32 frames.
std::unique_ptr<EngineRouter> makeRouter (int configuration, int quality, double rate, bool externalSidechain,
                                          bool monoInput = false)
{
    auto router = std::make_unique<EngineRouter>();
    router->setMonoInput (monoInput);
    router->setStereoMode (configuration);
    router->setSidechainMode (externalSidechain ? 1 : 0);
    router->setQuality (quality);
    router->setSampleRate (rate);
    // As prepare delivers the Bypass parameter before the reset: the crossfade rests on the
    // processed side from the first block.
    router->setBypass (false);
    router->reset();
    return router;
}

// Runs a whole signal through processBlock in slices of sliceLength, with a silent sidechain
// unless one is given.
Stereo runStereo (EngineRouter& router, const Stereo& in, int sliceLength = 32, const Stereo* sidechain = nullptr)
{
    // Copied only so out has the input's size; every sample is overwritten slice by slice below.
    Stereo out = in;
    const int length = static_cast<int> (in.left.size());

    for (int offset = 0; offset < length; offset += sliceLength)
    {
        // The last slice is shorter when sliceLength does not divide length: 1500 frames in slices
        // of 29 give 51 full slices (1479 frames) and a final one of 21.
        const int n = std::min (sliceLength, length - offset);
        StereoBlock block {};
        StereoBlock side {};
        // The sidechain block carries the same count as the main block even when it stays all
        // zero.
        block.count = side.count = n;

        for (int i = 0; i < n; ++i)
        {
            const auto k = static_cast<size_t> (offset + i);
            block.frames[i] = { in.left[k], in.right[k] };

            if (sidechain != nullptr)
                side.frames[i] = { sidechain->left[k], sidechain->right[k] };
        }

        // processBlock works in place on block; the third argument is the host bypass, kept off
        // here, and the result is read back from block.
        router.processBlock (block, side, false);

        for (int i = 0; i < n; ++i)
        {
            const auto k = static_cast<size_t> (offset + i);
            out.left[k] = block.frames[i].left;
            out.right[k] = block.frames[i].right;
        }
    }

    return out;
}

// Same slicing as runStereo but for the mono bus, always in slices of 32.
std::vector<double> runMono (EngineRouter& router, const std::vector<double>& in, const std::vector<double>* sidechain = nullptr)
{
    std::vector<double> out = in;
    const int length = static_cast<int> (in.size());

    for (int offset = 0; offset < length; offset += 32)
    {
        const int n = std::min (32, length - offset);
        MonoBlock block {};
        MonoBlock side {};
        block.count = side.count = n;

        for (int i = 0; i < n; ++i)
        {
            block.samples[i] = in[static_cast<size_t> (offset + i)];

            if (sidechain != nullptr)
                side.samples[i] = (*sidechain)[static_cast<size_t> (offset + i)];
        }

        router.processMono (block, side, false);

        for (int i = 0; i < n; ++i)
            out[static_cast<size_t> (offset + i)] = block.samples[i];
    }

    return out;
}

double delayedSample (const std::vector<double>& x, int index, int delay)
{
    // Frames before the delay read as silence, matching a delay line that starts empty after
    // reset.
    return index >= delay ? x[static_cast<size_t> (index - delay)] : 0.0;
}

// ---------------------------------------------------------------------------------------------

struct RouteCase
{
    int configuration;
    int quality;
    double rate;
};

std::string routeCaseName (const testing::TestParamInfo<RouteCase>& info)
{
    // Produces names such as "SumDiff_Precise_88200"; the rate is truncated to an integer for the
    // name.
    return std::string (configurationNames[info.param.configuration]) + "_" + qualityNames[info.param.quality] + "_"
         + std::to_string (static_cast<int> (info.param.rate));
}

std::vector<RouteCase> allRouteCases()
{
    std::vector<RouteCase> cases;

    // 7 configurations times 4 qualities times 5 rates gives 140 cases, covering all three rate
    // bands of expectedLatency.
    for (int configuration = 0; configuration <= 6; ++configuration)
        for (int quality = 0; quality <= 3; ++quality)
            for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
                cases.push_back ({ configuration, quality, rate });

    return cases;
}

class RouterTransparency : public testing::TestWithParam<RouteCase>
{
};

TEST_P (RouterTransparency, OutputIsInputDelayedByReportedLatency)
{
    const RouteCase c = GetParam();
    // External sidechain with nothing fed into it, so the compression core stays idle and only the
    // routing and oversampling delays remain.
    auto router = makeRouter (c.configuration, c.quality, c.rate, true);

    const int latency = expectedLatency (c.quality, c.rate);
    // The reported latency must equal the table value before any audio is checked.
    ASSERT_EQ (router->getLatency(), latency);

    const Stereo in = testSignal (1500);
    // Odd slice lengths as a host's last slice delivers them.
    const Stereo out = runStereo (*router, in, 29);

    // Mono ignores the right input and sends the processed left to both sides.
    const std::vector<double>& expectedRight = c.configuration == EngineRouter::mono ? in.left : in.right;

    // Tolerance 1e-12: every output sample must equal the delayed input sample almost exactly,
    // with zeros during the first latency frames.
    for (int i = 0; i < 1500; ++i)
    {
        ASSERT_NEAR (out.left[static_cast<size_t> (i)], delayedSample (in.left, i, latency), 1e-12) << "left frame " << i;
        ASSERT_NEAR (out.right[static_cast<size_t> (i)], delayedSample (expectedRight, i, latency), 1e-12) << "right frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (AllConfigurations, RouterTransparency, testing::ValuesIn (allRouteCases()), routeCaseName);

struct MonoBusCase
{
    int quality;
    double rate;
};

class MonoBusTransparency : public testing::TestWithParam<MonoBusCase>
{
};

TEST_P (MonoBusTransparency, OutputIsInputDelayedByReportedLatency)
{
    const MonoBusCase c = GetParam();
    // Stereo configuration with the mono-input flag set, so processing goes through processMono.
    auto router = makeRouter (EngineRouter::stereo, c.quality, c.rate, true, true);

    const int latency = expectedLatency (c.quality, c.rate);
    ASSERT_EQ (router->getLatency(), latency);

    // One channel of the stereo test signal serves as the mono input.
    const std::vector<double> in = testSignal (1200).left;
    const std::vector<double> silence (in.size(), 0.0);
    const std::vector<double> out = runMono (*router, in, &silence);

    for (int i = 0; i < 1200; ++i)
        ASSERT_NEAR (out[static_cast<size_t> (i)], delayedSample (in, i, latency), 1e-12) << "frame " << i;
}

std::vector<MonoBusCase> allMonoBusCases()
{
    std::vector<MonoBusCase> cases;

    // 4 qualities times 5 rates gives 20 cases.
    for (int quality = 0; quality <= 3; ++quality)
        for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
            cases.push_back ({ quality, rate });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (AllQualities, MonoBusTransparency, testing::ValuesIn (allMonoBusCases()),
                          [] (const testing::TestParamInfo<MonoBusCase>& info)
                          {
                              return std::string (qualityNames[info.param.quality]) + "_" + std::to_string (static_cast<int> (info.param.rate));
                          });

// ---------------------------------------------------------------------------------------------
// Input guard.

struct GuardCase
{
    const char* name;
    double value;
    bool zeroes;
};

// zeroes marks values the guard must silence: NaN, infinity and magnitudes of 100000 or more;
// 99999.99 and a denormal must pass through untouched.
const GuardCase guardCases[] = {
    { "NaN", std::numeric_limits<double>::quiet_NaN(), true },
    { "PlusLimit", 100000.0, true },
    { "MinusLimit", -100000.0, true },
    { "Infinity", std::numeric_limits<double>::infinity(), true },
    { "JustBelowLimit", 99999.99, false },
    { "Denormal", 4.9e-320, false },
};

// Precise at 48 kHz: 184 samples of latency, so the zeroed slice shows up one latency later.
constexpr int guardQuality = 2;
constexpr double guardRate = 48000.0;
constexpr int guardLatency = 184;
// With 32-frame slices, slice 5 spans frames 160 to 191.
constexpr int burstSlice = 5;       // frames 160 .. 191
// Frame 167, seventh frame of slice 5.
constexpr int burstFrame = 5 * 32 + 7;

TEST (RouterGuard, StereoMainBurstZeroesOnlyItsSlice)
{
    for (const auto& g : guardCases)
    {
        if (! g.zeroes)
            continue; // covered by ValuesBelowTheLimitPassUnchanged

        // Mono, Sum, SumDiff and Stereo.
        for (int configuration : { 0, 3, 5, 6 })
        {
            SCOPED_TRACE (std::string (g.name) + " in configuration " + configurationNames[configuration]);
            auto router = makeRouter (configuration, guardQuality, guardRate, true);

            Stereo in = testSignal (800);
            // The bad value sits on the right input only, yet the expectation below silences both
            // channels of the whole slice, in Mono too, where the right input is otherwise
            // ignored.
            in.right[burstFrame] = g.value;
            const Stereo out = runStereo (*router, in);

            // The slice the guard silences, both channels.
            Stereo expected = in;

            for (int i = 0; i < 32; ++i)
            {
                const auto k = static_cast<size_t> (burstSlice * 32 + i);
                expected.left[k] = expected.right[k] = 0.0;
            }

            // In Mono (configuration 0) the right output follows the left input, so the zeroed
            // left slice is expected on both sides.
            const std::vector<double>& right = configuration == 0 ? expected.left : expected.right;

            for (int i = 0; i < 800; ++i)
            {
                ASSERT_TRUE (std::isfinite (out.left[static_cast<size_t> (i)]) && std::isfinite (out.right[static_cast<size_t> (i)])) << "frame " << i;
                // The silenced slice appears at output frames 344 to 375 (160 + 184 to 191 + 184);
                // every other frame is the plain delayed input.
                ASSERT_NEAR (out.left[static_cast<size_t> (i)], delayedSample (expected.left, i, guardLatency), 1e-12) << "frame " << i;
                ASSERT_NEAR (out.right[static_cast<size_t> (i)], delayedSample (right, i, guardLatency), 1e-12) << "frame " << i;
            }
        }
    }
}

TEST (RouterGuard, ValuesBelowTheLimitPassUnchanged)
{
    for (const auto& g : guardCases)
    {
        if (g.zeroes)
            continue;

        SCOPED_TRACE (g.name);
        auto router = makeRouter (EngineRouter::stereo, guardQuality, guardRate, true);
        Stereo in = testSignal (600);
        in.left[burstFrame] = g.value;
        const Stereo out = runStereo (*router, in);

        // Output frame 351 = 167 + 184, where the passed value reappears.
        const auto k = static_cast<size_t> (burstFrame + guardLatency);
        // Exact equality: the dry path is a pure delay, so even a denormal or 99999.99 must come
        // out unchanged.
        EXPECT_EQ (out.left[k], g.value);
        EXPECT_NEAR (out.right[k], in.right[burstFrame], 1e-12);
    }
}

// Runs the non-zeroing cases too; for those, expected stays equal to the input.
TEST (RouterGuard, MonoBusBurstZeroesOnlyItsSlice)
{
    for (const auto& g : guardCases)
    {
        SCOPED_TRACE (g.name);
        auto router = makeRouter (EngineRouter::stereo, guardQuality, guardRate, true, true);

        std::vector<double> in = testSignal (800).left;
        in[burstFrame] = g.value;
        const std::vector<double> silence (in.size(), 0.0);
        const std::vector<double> out = runMono (*router, in, &silence);

        std::vector<double> expected = in;

        if (g.zeroes)
            std::fill (expected.begin() + burstSlice * 32, expected.begin() + burstSlice * 32 + 32, 0.0);

        for (int i = 0; i < 800; ++i)
        {
            ASSERT_TRUE (std::isfinite (out[static_cast<size_t> (i)])) << "frame " << i;
            ASSERT_NEAR (out[static_cast<size_t> (i)], delayedSample (expected, i, guardLatency), 1e-12) << "frame " << i;
        }
    }
}

TEST (RouterGuard, SidechainBurstLeavesTheAudioAlone)
{
    for (const auto& g : guardCases)
    {
        for (bool monoBus : { false, true })
        {
            SCOPED_TRACE (std::string (g.name) + (monoBus ? " on the mono bus" : " on the stereo bus"));
            auto router = makeRouter (EngineRouter::stereo, guardQuality, guardRate, true, monoBus);

            const Stereo in = testSignal (800);
            Stereo sidechain { std::vector<double> (800, 0.0), std::vector<double> (800, 0.0) };
            // The bad value is placed in the sidechain only; the main audio is the clean test
            // signal.
            sidechain.left[burstFrame] = g.value;

            std::vector<double> outLeft;

            if (monoBus)
            {
                // On the mono bus only the left sidechain channel is fed.
                outLeft = runMono (*router, in.left, &sidechain.left);
            }
            else
            {
                const Stereo out = runStereo (*router, in, 32, &sidechain);
                outLeft = out.left;

                for (int i = 0; i < 800; ++i)
                    ASSERT_TRUE (std::isfinite (out.right[static_cast<size_t> (i)])) << "frame " << i;
            }

            // Largest deviation of the left output from the plain delayed input, measuring how
            // much gain reduction the sidechain caused.
            double largestChange = 0.0;

            for (int i = 0; i < 800; ++i)
            {
                const double out = outLeft[static_cast<size_t> (i)];
                ASSERT_TRUE (std::isfinite (out)) << "frame " << i;
                largestChange = std::max (largestChange, std::fabs (out - delayedSample (in.left, i, guardLatency)));
            }

            // A guarded sidechain is silent: the compressor leaves the audio as it is. The huge
            // sample just below the limit does reach the detector and pulls the gain down.
            if (g.zeroes || g.value < 1.0)
                EXPECT_LT (largestChange, 1e-12);
            else
                EXPECT_GT (largestChange, 1e-3);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Switches.

int crossfadeLength (double rate)
{
    // 36 ms rounded to the nearest frame: 48000 * 0.036 = 1728 frames.
    return static_cast<int> (std::floor (rate * 0.036 + 0.5));
}

TEST (RouterBypass, HostBypassFadesToThePlainDelayedInput)
{
    // Mono, Right, SumDiff and Stereo.
    for (int configuration : { 0, 2, 5, 6 })
    {
        SCOPED_TRACE (configurationNames[configuration]);
        const double rate = 48000.0;
        auto router = makeRouter (configuration, 2, rate, true);

        // 6016 frames is exactly 188 slices of 32, so no partial slice occurs.
        const Stereo in = testSignal (6016);
        Stereo out = in;
        const int fade = crossfadeLength (rate);

        for (int offset = 0; offset < 6016; offset += 32)
        {
            StereoBlock block {};
            StereoBlock side {};
            block.count = side.count = 32;

            for (int i = 0; i < 32; ++i)
                block.frames[i] = { in.left[static_cast<size_t> (offset + i)], in.right[static_cast<size_t> (offset + i)] };

            // Host bypass switches on at frame 1024 (slice 32) and stays on.
            router->processBlock (block, side, offset >= 1024);

            for (int i = 0; i < 32; ++i)
            {
                out.left[static_cast<size_t> (offset + i)] = block.frames[i].left;
                out.right[static_cast<size_t> (offset + i)] = block.frames[i].right;
            }
        }

        const std::vector<double>& right = configuration == 0 ? in.left : in.right;

        // Only frames after the crossfade, 1024 + 1728 = 2752 onwards, are checked; the bypassed
        // output must still carry the 184-frame latency so switching does not shift the timeline.
        for (int i = 1024 + fade; i < 6016; ++i)
        {
            ASSERT_NEAR (out.left[static_cast<size_t> (i)], delayedSample (in.left, i, 184), 1e-12) << "frame " << i;
            ASSERT_NEAR (out.right[static_cast<size_t> (i)], delayedSample (right, i, 184), 1e-12) << "frame " << i;
        }
    }
}

TEST (RouterSwitches, ConfigurationAndQualityChangesStayFinite)
{
    // The processor's order for a quality change: setQuality, setSampleRate, reset.
    EngineRouter router;
    // No setQuality before this first reset, so the router starts from its default quality.
    router.setSampleRate (48000.0);
    router.reset();

    const Stereo in = testSignal (64 * 32);
    int slice = 0;

    for (int quality = 0; quality <= 3; ++quality)
    {
        router.setQuality (quality);
        router.setSampleRate (48000.0);
        router.reset();

        for (int configuration = 0; configuration <= 6; ++configuration)
        {
            router.setStereoMode (configuration);

            // 8 slices per configuration, 4 * 7 * 8 = 224 slices in all, each switch landing on a
            // slice boundary.
            for (int k = 0; k < 8; ++k, ++slice)
            {
                StereoBlock block {};
                block.count = 32;
                // The source offset wraps every 64 slices so the 2048-frame signal is reused.
                const int offset = (slice * 32) % (64 * 32);

                for (int i = 0; i < 32; ++i)
                    block.frames[i] = { in.left[static_cast<size_t> (offset + i)], in.right[static_cast<size_t> (offset + i)] };

                // The same block is passed as main input and sidechain.
                router.processBlock (block, block, false);

                for (int i = 0; i < 32; ++i)
                    ASSERT_TRUE (std::isfinite (block.frames[i].left) && std::isfinite (block.frames[i].right)
                                 && std::fabs (block.frames[i].left) < 4.0 && std::fabs (block.frames[i].right) < 4.0)
                        << qualityNames[quality] << " " << configurationNames[configuration];
            }
        }
    }
}

TEST (RouterSwitches, SideDelayRestartsFromSilenceOnConfigurationChange)
{
    // Sum at Precise, 48 kHz, so the latency is 184.
    auto router = makeRouter (EngineRouter::sum, 2, 48000.0, true);
    const Stereo in = testSignal (1024);
    // The first run fills the delay lines with 1024 frames of Sum processing before the switch.
    runStereo (*router, in);

    router->setStereoMode (EngineRouter::diff);
    const Stereo out = runStereo (*router, in);

    // Left = M delayed + S', right = M delayed - S': for the first latency, M delayed is 0, so the
    // two outputs are opposite.
    for (int i = 0; i < 184; ++i)
        ASSERT_NEAR (out.left[static_cast<size_t> (i)], -out.right[static_cast<size_t> (i)], 1e-12) << "frame " << i;

    // Frame 100 must be clearly non-zero so the opposite-sign check above is not satisfied by
    // silence alone.
    EXPECT_GT (std::fabs (out.left[100]), 1e-3);
}

} // namespace
} // namespace kavor
