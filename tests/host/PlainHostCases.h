#pragma once

// What the tests that drive the deliverables from hosts without JUCE share: the audio they play
// and the child process each case runs in, so that a crash fails that case and no other.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace plainhostcases
{
    template <typename Sample>
    using Channels = std::vector<std::vector<Sample>>;

    // Stereo sines at -6 dBFS on the main input, silence on every other input channel.
    template <typename Sample>
    Channels<Sample> makeInput (int channels, int length, double sampleRate)
    {
        Channels<Sample> input ((size_t) channels, std::vector<Sample> ((size_t) length, Sample (0)));

        for (int i = 0; i < length && channels >= 2; ++i)
        {
            input[0][(size_t) i] = Sample (0.5 * std::sin (2.0 * M_PI * 440.0 * i / sampleRate));
            input[1][(size_t) i] = Sample (0.5 * std::sin (2.0 * M_PI * 550.0 * i / sampleRate));
        }

        return input;
    }

    // Pointers to the frame `at` of each channel, as a host hands its buffers to a plug-in.
    template <typename Sample>
    std::vector<const Sample*> readPointersAt (const Channels<Sample>& channels, int at)
    {
        std::vector<const Sample*> pointers;

        for (const auto& channel : channels)
            pointers.push_back (channel.data() + at);

        return pointers;
    }

    template <typename Sample>
    std::vector<Sample*> writePointersAt (Channels<Sample>& channels, int at)
    {
        std::vector<Sample*> pointers;

        for (auto& channel : channels)
            pointers.push_back (channel.data() + at);

        return pointers;
    }

    // The child's whole life: the case's failures (empty when none) go to stderr, which the
    // parent shows.
    template <typename Case>
    [[noreturn]] void runAndExit (Case&& runCase)
    {
        const std::string failures = runCase();
        std::fflush (stdout);   // the figures a case prints; _Exit flushes nothing
        std::fputs (failures.c_str(), stderr);
        std::fflush (stderr);
        std::_Exit (failures.empty() ? 0 : 1);
    }
}
