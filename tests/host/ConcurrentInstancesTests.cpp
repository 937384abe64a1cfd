// Hosts that create and close plug-ins off their main thread can do it on several threads at
// once: no order of creating and destroying instances may hang or crash either deliverable. The
// dangerous moments are when the last open instance goes while another one is being made, so
// every thread here keeps no instance open between its rounds; a thread or two that only burns
// CPU beside them makes the scheduler stop the others at the awkward places, as a busy host does.
// Each run is a child process with a time limit: a child still alive after it has hung.

#include "PlainHostCases.h"
#include "PlainVst2Host.h"
#include "PlainVst3Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 64;

    // Each child opens and closes this many instances, split over its creating threads. Two
    // threads meet with no instance open most often; a crowd of them makes other orders.
    constexpr int instancesPerChild = 300;
    constexpr int creatingThreadsPerChild[] = { 2, 2, 2, 6 };
    constexpr int busyThreads = 2;

    // A passing child takes a second or two: one still alive after this has hung.
    constexpr auto timeLimit = std::chrono::seconds (20);

    enum class Format { vst2, vst3 };

    struct Case
    {
        const char* name;
        Format format;
        bool factoryKept;   // VST3: a factory held open throughout, as hosts that scan once do
    };

    const Case cases[] = {
        { "Vst2",                   Format::vst2, false },
        { "Vst3FactoryPerInstance", Format::vst3, false },
        { "Vst3FactoryKept",        Format::vst3, true },
    };

    void PrintTo (const Case& c, std::ostream* os)
    {
        *os << c.name;
    }

    // Opens one instance, plays a block and closes it; what went wrong, or nothing.
    std::string openPlayAndClose (Format format)
    {
        std::vector<float> silence (blockSize, 0.0f);
        std::vector<std::vector<float>> scratch;

        const auto channels = [&] (int count, std::vector<const float*>& in, std::vector<float*>& out, int outputs)
        {
            in.assign ((size_t) count, silence.data());
            scratch.assign ((size_t) outputs, std::vector<float> (blockSize, 0.0f));

            for (auto& channel : scratch)
                out.push_back (channel.data());
        };

        std::vector<const float*> in;
        std::vector<float*> out;
        std::string error;

        if (format == Format::vst2)
        {
            plainvst2::PlainVst2Host host;

            if (! host.load (KAVOR_VST2_FILE, error))
                return error;

            host.start (sampleRate, blockSize);
            channels (host.numInputs(), in, out, host.numOutputs());
            host.process (in, out, blockSize);
            return {};
        }

        plainvst3::PlainVst3Host host;

        if (! host.load (KAVOR_VST3_MODULE, error))
            return error;

        if (! host.setupProcessing (sampleRate, blockSize, false) || ! host.setActive (true) || ! host.setProcessing (true))
            return "the VST3 refused to start";

        channels (host.numInputs(), in, out, host.numOutputs());
        return host.process (in, out, blockSize) ? std::string() : "the VST3 refused a block";
    }

    // The child's whole life: every thread opens and closes instances for its rounds.
    std::string openAndCloseOnThreads (const Case& c, int creatingThreads)
    {
        plainvst3::PlainVst3Host keptFactory;
        std::string error;

        if (c.factoryKept && ! keptFactory.openFactory (KAVOR_VST3_MODULE, error))
            return error;

        std::atomic<bool> done { false };
        std::atomic<int> failures { 0 };
        std::mutex errorLock;
        std::vector<std::thread> busy, creating;

        for (int i = 0; i < busyThreads; ++i)
            busy.emplace_back ([&done]
            {
                volatile unsigned spin = 0;

                while (! done.load (std::memory_order_relaxed))
                    spin = spin + 1;
            });

        for (int i = 0; i < creatingThreads; ++i)
            creating.emplace_back ([&]
            {
                for (int round = 0; round < instancesPerChild / creatingThreads; ++round)
                {
                    const auto failure = openPlayAndClose (c.format);

                    if (! failure.empty())
                    {
                        const std::lock_guard<std::mutex> lock (errorLock);
                        std::fprintf (stderr, "round %d: %s\n", round, failure.c_str());
                        ++failures;
                    }
                }
            });

        for (auto& thread : creating)
            thread.join();

        done = true;

        for (auto& thread : busy)
            thread.join();

        return failures == 0 ? std::string() : std::to_string (failures.load()) + " rounds failed\n";
    }

    class ConcurrentInstancesTest : public ::testing::TestWithParam<Case>
    {
    };

    TEST_P (ConcurrentInstancesTest, OpeningAndClosingOnSeveralThreadsNeverHangsNorCrashes)
    {
        int run = 0;

        for (const auto threads : creatingThreadsPerChild)
        {
            const auto failure = plainhostcases::runInChildWithTimeLimit ([&] { return openAndCloseOnThreads (GetParam(), threads); },
                                                                          timeLimit);
            ++run;

            // A hung child costs the whole time limit: the first one is enough.
            ASSERT_EQ (failure, "") << GetParam().name << ", run " << run << " of " << std::size (creatingThreadsPerChild)
                                    << ": " << threads << " threads opening and closing " << instancesPerChild / threads
                                    << " instances each";
        }
    }

    INSTANTIATE_TEST_SUITE_P (Deliverables, ConcurrentInstancesTest, ::testing::ValuesIn (cases),
                              [] (const ::testing::TestParamInfo<Case>& info) { return std::string (info.param.name); });
}
