#pragma once

// What the tests that drive the deliverables from hosts without JUCE share: the audio they play
// and the child process each case runs in, so that a crash fails that case and no other.

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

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

    // Runs the case in a child process that may take at most `limit`: what went wrong (the
    // child's own lines go to stderr), or nothing. A child still alive after the limit has hung,
    // and is killed.
    template <typename Case>
    std::string runInChildWithTimeLimit (Case&& runCase, std::chrono::seconds limit)
    {
        std::fflush (nullptr);
        const auto child = fork();

        if (child < 0)
            return "fork failed";

        if (child == 0)
            runAndExit (runCase);

        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;

        while (waitpid (child, &status, WNOHANG) == 0)
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                kill (child, SIGKILL);
                waitpid (child, &status, 0);
                return "still running after " + std::to_string (limit.count()) + " s: hung";
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        if (WIFSIGNALED (status))
            return "killed by signal " + std::to_string (WTERMSIG (status));

        if (WEXITSTATUS (status) != 0)
            return "failed as the lines above say";

        return {};
    }
}
