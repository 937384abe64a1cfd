// kavor_engine_profile: renders programme material through the engine router in 32-frame slices,
// as the plug-in's block loop does, in one of the two set-ups the speed figures are quoted for,
// and prints the realtime factor by the thread's CPU time. Small and deterministic, so that it
// can run under callgrind (valgrind --tool=callgrind) to count instructions, which the shared
// machines give repeatably where times drift.
//
//   kavor_engine_profile default|compressor QUALITY [SECONDS]
//     default     the Default program: feedback, sidechain high-pass at 120 Hz, static
//                 saturation, threshold -20 dB, ratio 4, knee 0.5, attack 10 ms, release 100 ms
//     compressor  the compressor alone: feed-forward, every other stage off
//     QUALITY     0 Live, 1 Eco, 2 Precise, 3 Insane

#include "Decibels.h"
#include "dsp/engine/ProgrammeSignal.h"
#include "engine/EngineRouter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <time.h>

namespace
{

using namespace kavor;

constexpr double rate = 48000.0;

// The thread's CPU time: on a shared machine the wall clock also counts the time other processes
// hold the core.
double cpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1.0e-9;
}

std::unique_ptr<EngineRouter> makeRouter (bool compressorOnly, int quality)
{
    auto router = std::make_unique<EngineRouter>();
    router->setMonoInput (false);
    router->setStereoMode (EngineRouter::stereo);
    router->setQuality (quality);
    router->setSampleRate (rate);

    router->setGains (1.0, 1.0, 0.0, 1.0, 1.0);
    router->setSidechainFilter (120.0 / rate, ! compressorOnly, false);
    router->setHilbertDetector (false);
    router->setFeedbackMode (! compressorOnly);
    router->setTimes (0.010, 0.100, 0.0, true);
    router->setCurve ({ 4.0, 0.5, decibelsToGain (-20.0), false, false }, 1.0);
    router->setDualStage (false, 2.0, 2.0, 1.0);
    router->setSeed (4711);
    router->setMidEq (decibelsToGain (-12.0), 0);
    router->setLimiter (decibelsToGain (-1.0), false);
    router->setLoFi (false);
    router->setSaturation (compressorOnly ? 0 : 1, 1.0);
    router->setStereoLink (1, 625.0 / rate);
    router->setMeterSpeed (false);
    router->setBypass (false);
    router->reset();
    return router;
}

} // namespace

int main (int argc, char** argv)
{
    if (argc < 3 || (std::strcmp (argv[1], "default") != 0 && std::strcmp (argv[1], "compressor") != 0))
    {
        std::fprintf (stderr, "usage: kavor_engine_profile default|compressor QUALITY(0-3) [SECONDS]\n");
        return 1;
    }

    const bool compressorOnly = std::strcmp (argv[1], "compressor") == 0;
    const int quality = std::atoi (argv[2]);
    const double seconds = argc > 3 ? std::atof (argv[3]) : 2.0;

    if (quality < 0 || quality > 3 || ! (seconds > 0.0 && seconds <= 3600.0))
    {
        std::fprintf (stderr, "kavor_engine_profile: quality 0 to 3, seconds above 0 and at most 3600\n");
        return 1;
    }

    auto router = makeRouter (compressorOnly, quality);
    const int length = static_cast<int> (seconds * rate) / 32 * 32;
    const std::vector<StereoFrame> input = benchsupport::programmeSignal (length, rate);
    double check = 0.0;

    const double start = cpuSeconds();

    for (int offset = 0; offset < length; offset += 32)
    {
        StereoBlock block;
        block.count = 32;

        for (int i = 0; i < 32; ++i)
            block.frames[i] = input[static_cast<size_t> (offset + i)];

        router->processBlock (block, block, false);
        check += block.frames[31].left;
    }

    const double elapsed = cpuSeconds() - start;
    std::printf ("%s quality %d: %.3f s of audio in %.3f s of CPU time, realtime factor %.1f (check %.6f)\n",
                 compressorOnly ? "compressor only" : "default program", quality, length / rate, elapsed,
                 length / rate / elapsed, check);
    return 0;
}
