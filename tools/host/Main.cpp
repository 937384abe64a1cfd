// kavor-host: a small command-line host for trying and testing the plug-ins.
//
//   kavor-host PLUGIN [options]
//     --info                    print name, buses, latency, programs and parameters
//     --in FILE.wav             render FILE through the plug-in
//     --out FILE.wav            where the rendered audio goes (32-bit float WAV, not latency-compensated)
//     --sidechain FILE.wav      feed FILE to the second input bus
//     --block N                 block size (default 512)
//     --double                  process in double precision
//     --mono                    mono main bus
//     --param KEY=VALUE         set a parameter by id, name or #index to a display text (Thresh.=-20,
//                               Quality=Eco) or a normalised value (@0.5); repeatable. A text the
//                               parameter never shows is an error.
//     --program N               select program N before rendering
//     --load-state FILE         restore the state blob from FILE first
//     --save-state FILE         write the state blob to FILE at the end
//     --editor-snapshot FILE    open the plug-in's editor after everything above, let it run for a
//                               moment and write a PNG of it (on the X display, or on a private
//                               Xvfb when none is set)
//     --scale S                 the editor's UI scale for the snapshot: 1, 1.25 or 1.5 (stored in
//                               the product's settings file before the plug-in loads)

#include "EditorSnapshot.h"
#include "PluginHost.h"

#include <cstdlib>
#include <iostream>

namespace
{
    int fail (const juce::String& message)
    {
        std::cerr << "kavor-host: " << message << std::endl;
        return 1;
    }

    void printUsage()
    {
        std::cout << "usage: kavor-host PLUGIN [--info] [--in IN.wav --out OUT.wav] [--sidechain SC.wav]\n"
                     "                  [--block N] [--double] [--mono] [--param KEY=VALUE]...\n"
                     "                  [--program N] [--load-state FILE] [--save-state FILE]\n"
                     "                  [--editor-snapshot FILE.png [--scale 1|1.25|1.5]]\n";
    }

    int run (const juce::StringArray& args, kavorhost::PrivateDisplay& privateDisplay)
    {
        if (args.size() < 1 || args[0] == "--help" || args[0] == "-h")
        {
            printUsage();
            return args.size() < 1 ? 1 : 0;
        }

        const juce::File pluginFile = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
        kavorhost::RenderOptions options;
        juce::File inFile, outFile, sidechainFile, loadStateFile, saveStateFile, snapshotFile;
        juce::String snapshotScale;
        juce::StringArray assignments;
        int program = -1;
        bool info = false;

        for (int i = 1; i < args.size(); ++i)
        {
            const auto& arg = args[i];
            auto next = [&] (juce::String& value)
            {
                if (i + 1 >= args.size())
                    return false;
                value = args[++i];
                return true;
            };
            juce::String value;

            if (arg == "--info")
                info = true;
            else if (arg == "--double")
                options.doublePrecision = true;
            else if (arg == "--mono")
                options.monoMainBus = true;
            else if (! next (value))
                return fail ("missing value after " + arg);
            else if (arg == "--in")
                inFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "--out")
                outFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "--sidechain")
                sidechainFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "--load-state")
                loadStateFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "--save-state")
                saveStateFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "--editor-snapshot")
                snapshotFile = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (arg == "--scale")
                snapshotScale = value;
            else if (arg == "--param")
                assignments.add (value);
            else if (arg == "--block")
                options.blockSize = value.getIntValue();
            else if (arg == "--program")
                program = value.getIntValue();
            else
                return fail ("unknown option " + arg);
        }

        if ((inFile == juce::File()) != (outFile == juce::File()))
            return fail (inFile == juce::File() ? "--out needs --in (the audio to render)"
                                                : "--in needs --out (where the rendered audio goes)");

        if (sidechainFile != juce::File() && inFile == juce::File())
            return fail ("--sidechain needs --in and --out");

        juce::AudioBuffer<double> input, sidechain;
        if (inFile != juce::File())
        {
            juce::String error;
            if (! kavorhost::readAudioFile (inFile, input, options.sampleRate, error))
                return fail (error);

            if (sidechainFile != juce::File())
            {
                double sidechainRate = 0.0;
                if (! kavorhost::readAudioFile (sidechainFile, sidechain, sidechainRate, error))
                    return fail (error);
                options.useSidechain = true;
            }
        }

        juce::String error;

        if (snapshotScale.isNotEmpty())
        {
            const auto scale = snapshotScale.getFloatValue();

            if (scale != 1.0f && scale != 1.25f && scale != 1.5f)
                return fail ("--scale takes 1, 1.25 or 1.5");

            if (snapshotFile == juce::File())
                return fail ("--scale goes with --editor-snapshot");

            // Before the plug-in loads: it reads its settings file once, when it starts.
            if (! kavorhost::storeEditorScale (scale, error))
                return fail (error);
        }

        // The snapshot reads the window back from an X server: without a display, one of our own,
        // started before the plug-in loads so that its copy of JUCE finds it as well.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        {
            if (snapshotFile != juce::File())
            {
                if (! privateDisplay.start (error))
                    return fail (error);
            }
            else
            {
                // Nothing else needs a display. With DISPLAY empty, JUCE (ours and the plug-in's
                // copy) would open ":0.0" as soon as anything asks about the desktop, and could
                // land on a server that is not ours to use, such as another kavor-host's private
                // one, which takes our process with it when it stops. X clients reject a display
                // name without a colon before they connect anywhere.
                kavorhost::PrivateDisplay::keepOffEveryDisplay();
            }
        }

        auto plugin = kavorhost::loadPlugin (pluginFile, options.sampleRate, juce::jmax (1, options.blockSize), error);
        if (plugin == nullptr)
            return fail (error);

        if (loadStateFile != juce::File())
        {
            juce::MemoryBlock state;
            if (! loadStateFile.loadFileAsData (state))
                return fail ("cannot read " + loadStateFile.getFullPathName());
            plugin->setStateInformation (state.getData(), (int) state.getSize());
        }

        if (program >= 0)
        {
            if (program >= plugin->getNumPrograms())
                return fail ("no program " + juce::String (program));
            plugin->setCurrentProgram (program);
        }

        // Parameters set below must not be overtaken by the plug-in's late report of the
        // program's or the state's values.
        kavorhost::settleMessages();

        for (const auto& assignment : assignments)
            if (! kavorhost::setParameterFromAssignment (*plugin, assignment, error))
                return fail (error);

        // A plug-in reports a program's or a state's values from its message thread: what is
        // printed or saved must come after those reports.
        kavorhost::settleMessages();

        if (info || (inFile == juce::File() && snapshotFile == juce::File()))
            std::cout << kavorhost::describePlugin (*plugin);

        if (inFile != juce::File())
        {
            const auto result = kavorhost::render (*plugin, input, options.useSidechain ? &sidechain : nullptr, options);
            if (result.error.isNotEmpty())
                return fail (result.error);

            std::cout << "rendered " << result.audioSeconds << " s in " << result.wallSeconds << " s, realtime factor "
                      << result.realtimeFactor() << " (by CPU time " << result.cpuRealtimeFactor() << "), latency "
                      << result.latencySamples << " samples" << std::endl;

            if (! kavorhost::writeAudioFile (outFile, result.output, options.sampleRate, error))
                return fail (error);
        }

        if (snapshotFile != juce::File())
        {
            // Long enough for the editor's first frames (it opens behind a black curtain for four of
            // them) even on a busy machine.
            if (! kavorhost::writeEditorSnapshot (*plugin, snapshotFile, 800, error))
                return fail (error);

            std::cout << "editor snapshot written to " << snapshotFile.getFullPathName() << std::endl;
        }

        if (saveStateFile != juce::File())
        {
            kavorhost::settleMessages();
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            if (! saveStateFile.replaceWithData (state.getData(), state.getSize()))
                return fail ("cannot write " + saveStateFile.getFullPathName());
        }

        return 0;
    }
}

int main (int argc, char** argv)
{
    return kavorhost::runHostTool (argc, argv, run);
}
