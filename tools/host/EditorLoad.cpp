// kavor-editor-load: the processor time an open editor costs. Loads a plug-in, runs audio
// through it at the pace of real time on a thread of its own (as a host's audio thread does),
// and alternates stretches with the editor open and with it closed, in the same process, reading
// the CPU time of the process's threads in each, the audio thread and the plug-in's own message
// thread (see below) left out: the difference is the editor's. Alternating within one process
// keeps the host's polling message loop, and the machine's load, alike on both sides.
//
//   kavor-editor-load PLUGIN [--seconds N] [--cycles N] [--scale 1|1.25|1.5]
//                     [--signal silence|noise] [--x-server-pid PID]
//
// --seconds is each stretch's length, --cycles the number of open/closed pairs. Prints the
// medians, in per cent of one core, of the editor's cost, of the X server's extra time (given its
// process id: the server draws what the editor sends) and of the audio thread. The noise swells
// and falls every second, so the meters move; silence leaves them resting.

#include "EditorSnapshot.h"
#include "PluginHost.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>
#include <vector>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    int fail (const juce::String& message)
    {
        std::cerr << "kavor-editor-load: " << message << std::endl;
        return 1;
    }

    // User and system time from a /proc stat file, in seconds; negative when it cannot be read.
    double statCpuSeconds (const juce::File& statFile)
    {
        const auto stat = statFile.loadFileAsString();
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

    double otherProcessCpuSeconds (int pid)
    {
        return statCpuSeconds (juce::File ("/proc/" + juce::String (pid) + "/stat"));
    }

    // This process's threads, by id.
    juce::Array<int> threadIds()
    {
        juce::Array<int> ids;

        for (const auto& entry : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
            ids.add (entry.getFileName().getIntValue());

        return ids;
    }

    juce::String threadName (int id)
    {
        return juce::File ("/proc/self/task/" + juce::String (id) + "/comm").loadFileAsString().trim();
    }

    // CPU seconds of every thread of the process but those left out.
    double threadsCpuSeconds (const juce::Array<int>& leftOut)
    {
        double total = 0.0;

        for (const int id : threadIds())
            if (! leftOut.contains (id))
                total += juce::jmax (0.0, statCpuSeconds (juce::File ("/proc/self/task/" + juce::String (id) + "/stat")));

        return total;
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

        // The audio thread's id once it runs, else 0.
        int getThreadId() const { return threadId.load(); }

    private:
        void run()
        {
            threadId.store ((int) gettid());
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
                audioCpuSeconds.store (kavorhost::threadCpuSeconds());
                due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
                std::this_thread::sleep_until (due);
            }
        }

        juce::AudioPluginInstance& plugin;
        const bool withNoise;
        std::atomic<bool> running { false };
        std::atomic<double> audioCpuSeconds { 0.0 };
        std::atomic<int> threadId { 0 };
        std::thread thread;
    };

    double median (std::vector<double> values)
    {
        std::sort (values.begin(), values.end());
        const size_t n = values.size();
        return n == 0 ? 0.0 : (n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]));
    }

    // CPU time of the process's threads but those left out (the audio thread, the plug-in's own
    // message thread), of the audio thread and of the X server (negative when not given or not
    // readable) over one stretch, in per cent of one core.
    struct Stretch
    {
        double rest, audio, server;
    };

    Stretch measureStretch (const AudioPacer& pacer, const juce::Array<int>& leftOut, int serverPid, double seconds)
    {
        const double serverBefore = serverPid > 0 ? otherProcessCpuSeconds (serverPid) : -1.0;
        const double before = threadsCpuSeconds (leftOut);
        const double audioBefore = pacer.cpuSeconds();
        const auto started = std::chrono::steady_clock::now();

        juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (seconds * 1000.0));

        const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        const double audio = pacer.cpuSeconds() - audioBefore;
        const double rest = threadsCpuSeconds (leftOut) - before;
        const double serverAfter = serverPid > 0 ? otherProcessCpuSeconds (serverPid) : -1.0;
        const double server = serverBefore >= 0.0 && serverAfter >= 0.0 ? serverAfter - serverBefore : -wall;
        return { 100.0 * rest / wall, 100.0 * audio / wall, 100.0 * server / wall };
    }

    int run (const juce::StringArray& args, kavorhost::PrivateDisplay& privateDisplay)
    {
        if (args.size() < 1 || args[0].startsWith ("-"))
        {
            std::cout << "usage: kavor-editor-load PLUGIN [--seconds N] [--cycles N] [--scale 1|1.25|1.5]\n"
                         "                         [--signal silence|noise] [--x-server-pid PID]\n";
            return 1;
        }

        const auto pluginFile = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
        double seconds = 5.0;
        int cycles = 5;
        float scale = 1.0f;
        bool noise = false;
        int serverPid = 0;

        for (int i = 1; i < args.size(); ++i)
        {
            const auto& arg = args[i];

            if (i + 1 >= args.size())
                return fail ("missing value after " + arg);

            const auto value = args[++i];

            if (arg == "--seconds")
                seconds = value.getDoubleValue();
            else if (arg == "--cycles" && value.containsOnly ("0123456789") && value.length() < 4)
                cycles = value.getIntValue();
            else if (arg == "--scale")
                scale = value.getFloatValue();
            else if (arg == "--signal" && (value == "silence" || value == "noise"))
                noise = (value == "noise");
            else if (arg == "--x-server-pid" && value.containsOnly ("0123456789") && value.length() < 9)
                serverPid = value.getIntValue();
            else
                return fail ("bad option " + arg + " " + value);
        }

        if (! (seconds >= 1.0 && seconds <= 300.0))
            return fail ("--seconds takes 1 to 300");

        if (cycles < 1 || cycles > 100)
            return fail ("--cycles takes 1 to 100");

        if (scale != 1.0f && scale != 1.25f && scale != 1.5f)
            return fail ("--scale takes 1, 1.25 or 1.5");

        juce::String error;

        // Before the plug-in loads: it reads its settings file once, when it starts.
        if (! kavorhost::storeEditorScale (scale, error))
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
        AudioPacer pacer (*plugin, noise);
        pacer.start();

        // Left out of the editor's account: the audio thread, and the message thread a plug-in
        // starts for itself where the host has no run loop for it. That thread polls while no
        // editor is attached and stops while one is (the host's run loop then serves the
        // plug-in), so counting it would credit the editor with the polling it stops.
        while (pacer.getThreadId() == 0)
            juce::Thread::sleep (1);

        juce::Array<int> leftOut { pacer.getThreadId() };

        for (const int id : threadIds())
            if (id != (int) getpid() && id != pacer.getThreadId() && threadName (id) != "JUCE Timer")
                leftOut.add (id);

        std::vector<double> editorCost, serverCost, audioShare;
        auto* messageManager = juce::MessageManager::getInstance();

        for (int cycle = 0; cycle < cycles; ++cycle)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

            if (editor == nullptr)
                return fail ("the plug-in opened no editor");

            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (0);
            editor->setVisible (true);

            // The opening (first frames, images, fonts) is not what an open editor costs per second.
            messageManager->runDispatchLoopUntil (1500);
            const Stretch open = measureStretch (pacer, leftOut, serverPid, seconds);

            editor.reset();
            messageManager->runDispatchLoopUntil (500);
            const Stretch closed = measureStretch (pacer, leftOut, serverPid, seconds);

            editorCost.push_back (open.rest - closed.rest);
            serverCost.push_back (open.server - closed.server);
            audioShare.push_back (0.5 * (open.audio + closed.audio));
        }

        pacer.stop();
        plugin->releaseResources();

        std::cout << "editor " << juce::String (median (editorCost), 2) << " % of one core";

        if (serverPid > 0)
            std::cout << ", X server " << juce::String (median (serverCost), 2) << " %";

        std::cout << ", audio thread " << juce::String (median (audioShare), 2) << " % (medians of " << cycles
                  << " cycles of " << seconds << " s open and closed; " << (noise ? "noise" : "silence")
                  << ", scale " << scale << ")" << std::endl;
        return 0;
    }
}

int main (int argc, char** argv)
{
    return kavorhost::runHostTool (argc, argv, run);
}
