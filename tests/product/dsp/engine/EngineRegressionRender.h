#pragma once

// Renders a fixed programme through the engine router in a set of configurations with every
// stage on, and reduces each output to a short signature: decimated samples, the energy of each
// 1024-frame stretch and the meters at the end. Shared by the regression test and the tool that
// writes its reference (tools/engine_reference), so both render exactly the same thing.

#include "Decibels.h"
#include "DspBlocks.h"
#include "engine/EngineRouter.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kavor
{
namespace regression
{

struct EngineCase
{
    const char* name;
    int quality;
    bool feedback;
    int stereoMode;   // EngineRouter::StereoMode
    bool monoBus;
    double rate;
    bool lofi;
    bool hilbert;
    int saturationMode;
    int linkMode;
    int midEqMode;
};

inline const std::vector<EngineCase>& engineCases()
{
    static const std::vector<EngineCase> cases {
        { "Live feed-forward Stereo 48k", 0, false, EngineRouter::stereo, false, 48000.0, false, false, 1, 1, 2 },
        { "Live feedback Stereo 48k LoFi", 0, true, EngineRouter::stereo, false, 48000.0, true, false, 1, 1, 2 },
        { "Live feed-forward SumDiff 96k Hilbert", 0, false, EngineRouter::sumDiff, false, 96000.0, false, true, 2, 2, 1 },
        { "Eco feed-forward Stereo 48k Hilbert", 1, false, EngineRouter::stereo, false, 48000.0, false, true, 1, 1, 2 },
        { "Eco feedback SumDiff 48k", 1, true, EngineRouter::sumDiff, false, 48000.0, false, false, 1, 1, 2 },
        { "Eco feedback Sum 48k", 1, true, EngineRouter::sum, false, 48000.0, false, false, 1, 1, 2 },
        { "Precise feed-forward Stereo 48k unlinked", 2, false, EngineRouter::stereo, false, 48000.0, false, false, 2, 0, 2 },
        { "Precise feedback Stereo 96k", 2, true, EngineRouter::stereo, false, 96000.0, false, false, 1, 1, 2 },
        { "Precise feed-forward mono bus 48k LoFi", 2, false, EngineRouter::stereo, true, 48000.0, true, false, 1, 1, 2 },
        { "Insane feed-forward Stereo 48k", 3, false, EngineRouter::stereo, false, 48000.0, false, false, 1, 1, 2 },
        { "Insane feedback Stereo 48k", 3, true, EngineRouter::stereo, false, 48000.0, false, false, 1, 1, 2 },
        { "Insane feed-forward mono bus 44.1k", 3, false, EngineRouter::stereo, true, 44100.0, false, false, 1, 1, 2 },
    };
    return cases;
}

constexpr int decimation = 307;
constexpr int energyStretch = 1024;

struct Signature
{
    std::vector<double> samples;   // every decimation-th frame, left then right (left only on a mono bus)
    std::vector<double> energies;  // sum of squares of each energy stretch, per channel
    std::vector<double> meters;    // the router's meter values after the last block
};

inline std::unique_ptr<EngineRouter> makeRegressionRouter (const EngineCase& c)
{
    auto router = std::make_unique<EngineRouter>();
    router->setMonoInput (c.monoBus);
    router->setStereoMode (c.stereoMode);
    router->setQuality (c.quality);
    router->setSampleRate (c.rate);

    router->setGains (1.0, decibelsToGain (4.0), 0.1, 1.0, 1.0);
    router->setSidechainFilter (80.0 / c.rate, true, false);
    router->setHilbertDetector (c.hilbert);
    router->setFeedbackMode (c.feedback);
    router->setTimes (0.005, 0.1, 0.5, true);
    router->setCurve ({ 4.0, 0.5, decibelsToGain (-24.0), false, false }, decibelsToGain (6.0));
    router->setDualStage (true, 0.03, 0.6, 0.9);
    // The seed first, as the product's dispatch sends it: the mid EQ designs its left and right
    // bands when its setting arrives.
    router->setSeed (4711);
    router->setMidEq (decibelsToGain (3.0), c.midEqMode);
    router->setLimiter (decibelsToGain (-1.0), true);
    router->setLoFi (c.lofi);
    router->setSaturation (c.saturationMode, decibelsToGain (6.0));
    router->setStereoLink (c.linkMode, 250.0 / c.rate);
    router->setMeterSpeed (false);
    router->setBypass (false);
    router->reset();
    return router;
}

// One second of a swelling tone with noise and a few loud bursts, so the compressor, the
// limiter and the saturator all have work to do.
inline Signature renderCase (const EngineCase& c)
{
    auto router = makeRegressionRouter (c);
    const int length = static_cast<int> (c.rate);
    Signature sig;
    unsigned seed = 12345u;
    double energy[2] = { 0.0, 0.0 };

    for (int offset = 0; offset < length; offset += maxBlockFrames)
    {
        const int n = length - offset < maxBlockFrames ? length - offset : maxBlockFrames;
        StereoBlock block {};
        MonoBlock mono {};
        block.count = n;
        mono.count = n;

        for (int i = 0; i < n; ++i)
        {
            const int t = offset + i;
            seed = seed * 1664525u + 1013904223u;
            const double noise = (static_cast<double> (seed >> 8) / 16777216.0 - 0.5) * 0.2;
            const double swell = 1.0 + std::sin (2.0 * 3.141592653589793 * 1.7 * t / c.rate);
            const double burst = (t / 4096) % 5 == 2 ? 2.5 : 1.0;
            const double tone = 0.3 * swell * burst * std::sin (2.0 * 3.141592653589793 * 110.0 * t / c.rate);
            block.frames[i] = { tone + noise, 0.8 * tone - noise + 0.05 * std::sin (0.9 * t) };
            mono.samples[i] = block.frames[i].left;
        }

        if (c.monoBus)
            router->processMono (mono, mono, false);
        else
            router->processBlock (block, block, false);

        for (int i = 0; i < n; ++i)
        {
            const int t = offset + i;
            const double l = c.monoBus ? mono.samples[i] : block.frames[i].left;
            const double r = c.monoBus ? 0.0 : block.frames[i].right;

            if (t % decimation == 0)
            {
                sig.samples.push_back (l);

                if (! c.monoBus)
                    sig.samples.push_back (r);
            }

            energy[0] += l * l;
            energy[1] += r * r;

            if ((t + 1) % energyStretch == 0 || t + 1 == length)
            {
                sig.energies.push_back (energy[0]);

                if (! c.monoBus)
                    sig.energies.push_back (energy[1]);

                energy[0] = energy[1] = 0.0;
            }
        }
    }

    const auto envelopes = router->getEnvelopePair();
    sig.meters = { router->getGain(), router->getGainReductionDecibels(), router->getDetectorDecibels(),
                   envelopes.main, envelopes.secondary, router->getSaturationLevel(),
                   router->getLimiterLevelDecibels(), router->getLimiterGainDecibels(),
                   router->getLoudnessMatchDecibels(), static_cast<double> (router->getLatency()) };
    return sig;
}

} // namespace regression
} // namespace kavor
