// kavor-editor-load: the processor time an open editor costs. Loads a plug-in, runs audio
// through it at the pace of real time on a thread of its own (as a host's audio thread does),
// opens the editor (or not) and reads the process's CPU time over a stretch of seconds.
//
//   kavor-editor-load PLUGIN [--seconds N] [--scale 1|1.25|1.5] [--signal silence|noise]
//                     [--no-editor] [--x-server-pid PID]
//
// Prints the process's CPU time in per cent of one core, the audio thread's and the rest's and,
// given the X server's process id, the server's too (the server draws what the editor sends).
// The editor's own cost is the rest with the editor minus the rest without (--no-editor), the
// same signal in both. The
// noise swells and falls every second, so the meters move; silence leaves them resting.

#include "EditorSnapshot.h"
#include "PluginHost.h"

#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    int fail (const juce::String& message)
    {
        std::cerr << "kavor-editor-load: " << message << std::endl;
        return 1;
    }

    // User and system time of this process, in seconds.
    double processCpuSeconds()
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + (double) usage.ru_utime.tv_usec * 1.0e-6
             + (double) usage.ru_stime.tv_sec + (double) usage.ru_stime.tv_usec * 1.0e-6;
    }

    // CPU time of the calling thread, in seconds.
    double threadCpuSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
    }

    // User and system time of another process from /proc/PID/stat, in seconds; negative when it
    // cannot be read.
    double otherProcessCpuSeconds (int pid)
    {
        const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
        const int close = stat.lastIndexOfChar (')');

        if (close < 0)
            return -1.0;

        // After the command's closing bracket: state, then fields 4 to 52; utime and stime are
        // fields 14 and 15, the 12th and 13th after the state.
        juce::StringArray fields;
        fields.addTokens (stat.substring (close + 1).trim(), " ", "");

        if (fields.size() < 13)
            return -1.0;

        const double ticks = (double) sysconf (_SC_CLK_TCK);
        return (fields[11].getLargeIntValue() + fields[12].getLargeIntValue()) / ticks;
    }

    // Blocks through the plug-in at the pace of real time until told to stop.
    class AudioPacer
    {
    public:
        AudioPacer (juce::AudioPluginInstance& p, bool noise) : plugin (p), withNoise (noise) {}

        ~AudioPacer() { stop(); }

        void start()
        {
            running = true;
            thread = std::thread ([this] { run(); });
        }

        void stop()
        {
            running = false;

            if (thread.joinable())
                thread.join();
        }

        // The audio thread's CPU time so far, in seconds (as of its last block).
        double cpuSeconds() const { return audioCpuSeconds.load(); }

    private:
        void run()
        {
            juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(),
                                                         plugin.getTotalNumOutputChannels()),
                                             blockSize);
            juce::MidiBuffer midi;
            juce::Random random (20261214);
            const auto blockDuration = std::chrono::duration<double> (blockSize / sampleRate);
            auto due = std::chrono::steady_clock::now();
            long long frame = 0;

            while (running)
            {
                buffer.clear();

                if (withNoise)
                {
                    for (int i = 0; i < blockSize; ++i, ++frame)
                    {
                        const double phase = (double) (frame % (long long) sampleRate) / sampleRate;
                        const float level = (float) (0.05 + 0.45 * std::sin (juce::MathConstants<double>::pi * phase));

                        for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
                            buffer.setSample (channel, i, level * (random.nextFloat() * 2.0f - 1.0f));
                    }
                }

                plugin.processBlock (buffer, midi);
                audioCpuSeconds.store (threadCpuSeconds());
                due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
                std::this_thread::sleep_until (due);
            }
        }

        juce::AudioPluginInstance& plugin;
        const bool withNoise;
        std::atomic<bool> running { false };
        std::atomic<double> audioCpuSeconds { 0.0 };
        std::thread thread;
    };

    int run (const juce::StringArray& args, kavorhost::PrivateDisplay& privateDisplay)
    {
        if (args.size() < 1 || args[0].startsWith ("-"))
        {
            std::cout << "usage: kavor-editor-load PLUGIN [--seconds N] [--scale 1|1.25|1.5] [--signal silence|noise]\n"
                         "                         [--no-editor] [--x-server-pid PID]\n";
            return 1;
        }

        const auto pluginFile = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
        double seconds = 10.0;
        float scale = 1.0f;
        bool noise = false, editorOn = true;
        int serverPid = 0;

        for (int i = 1; i < args.size(); ++i)
        {
            const auto& arg = args[i];

            if (arg == "--no-editor")
            {
                editorOn = false;
                continue;
            }

            if (i + 1 >= args.size())
                return fail ("missing value after " + arg);

            const auto value = args[++i];

            if (arg == "--seconds")
                seconds = value.getDoubleValue();
            else if (arg == "--scale")
                scale = value.getFloatValue();
            else if (arg == "--signal" && (value == "silence" || value == "noise"))
                noise = (value == "noise");
            else if (arg == "--x-server-pid" && value.containsOnly ("0123456789") && value.length() < 9)
                serverPid = value.getIntValue();
            else
                return fail ("bad option " + arg + " " + value);
        }

        if (! (seconds >= 1.0 && seconds <= 600.0))
            return fail ("--seconds takes 1 to 600");

        if (scale != 1.0f && scale != 1.25f && scale != 1.5f)
            return fail ("--scale takes 1, 1.25 or 1.5");

        juce::String error;

        // Before the plug-in loads: it reads its settings file once, when it starts.
        if (editorOn && ! kavorhost::storeEditorScale (scale, error))
            return fail (error);

        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty() && ! privateDisplay.start (error))
            return fail (error);

        auto plugin = kavorhost::loadPlugin (pluginFile, sampleRate, blockSize, error);

        if (plugin == nullptr)
            return fail (error);

        if (! kavorhost::configureBuses (*plugin, {}))
            return fail ("the plug-in refused a stereo layout");

        plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);

        const kavorhost::XErrorsIgnored xErrorsIgnored;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        AudioPacer pacer (*plugin, noise);
        pacer.start();

        if (editorOn)
        {
            editor.reset (plugin->createEditorIfNeeded());

            if (editor == nullptr)
                return fail ("the plug-in opened no editor");

            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        // The opening (first frames, images, fonts) is not what an open editor costs per second.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2000);

        const double serverBefore = serverPid > 0 ? otherProcessCpuSeconds (serverPid) : -1.0;
        const double before = processCpuSeconds();
        const double audioBefore = pacer.cpuSeconds();
        const auto started = std::chrono::steady_clock::now();

        juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (seconds * 1000.0));

        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        const double used = processCpuSeconds() - before;
        const double audio = pacer.cpuSeconds() - audioBefore;
        const double serverAfter = serverPid > 0 ? otherProcessCpuSeconds (serverPid) : -1.0;

        pacer.stop();
        editor.reset();
        plugin->releaseResources();

        // The audio thread's share varies with the machine's load more than the editor costs, so it
        // is printed apart: what the rest of the process takes is where the editor shows.
        std::cout << "process " << juce::String (100.0 * used / wall, 2) << " % of one core, audio thread "
                  << juce::String (100.0 * audio / wall, 2) << " %, rest " << juce::String (100.0 * (used - audio) / wall, 2)
                  << " %";

        if (serverBefore >= 0.0 && serverAfter >= 0.0)
            std::cout << ", X server " << juce::String (100.0 * (serverAfter - serverBefore) / wall, 2) << " %";

        std::cout << " over " << juce::String (wall, 1) << " s (" << (editorOn ? "editor open" : "no editor")
                  << ", " << (noise ? "noise" : "silence") << ", scale " << scale << ")" << std::endl;
        return 0;
    }
}

int main (int argc, char** argv)
{
    return kavorhost::runHostTool (argc, argv, run);
}
