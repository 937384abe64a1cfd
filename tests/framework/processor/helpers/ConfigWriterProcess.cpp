// Another process sharing the configuration file: loads it, tells the test it has, waits for the
// test's go, then either sets one value through its own hub, or stores count user presets, and
// exits (0 when the value was written).
//
//   vnl_config_writer <home> <section> <key> <value> <ready file> <go file>
//   vnl_config_writer <home> --presets <count> <name prefix> <ready file> <go file>

#include "SharedPresetBank.h"
#include "framework/params/ConfigFile.h"

#include <cstdlib>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    if (argc != 7)
        return 2;

    setenv ("HOME", argv[1], 1);
    juce::ScopedJuceInitialiser_GUI juce;

    const auto mode = juce::String (juce::CharPointer_UTF8 (argv[2]));
    const bool presets = mode == "--presets";

    int result = 3;
    {
        ParamHub hub (presets ? sharedbank::makeManager() : new ParamManager (0, 0, 0), "VNL Kavor XQ.conf");

        juce::String ignored;
        hub.getConfigValue ("rendering", "always_highest_quality", ignored);  // loads the tree
        juce::File { juce::String (juce::CharPointer_UTF8 (argv[5])) }.create();

        const juce::File go { juce::String (juce::CharPointer_UTF8 (argv[6])) };

        for (int i = 0; i < 2000 && ! go.exists(); ++i)
            juce::Thread::sleep (5);

        if (go.exists() && presets)
        {
            sharedbank::storeNumberedPresets (hub, juce::String (juce::CharPointer_UTF8 (argv[4])),
                                             juce::String (argv[3]).getIntValue());
            result = 0;
        }
        else if (go.exists())
        {
            result = hub.setConfigValue (mode, juce::String (juce::CharPointer_UTF8 (argv[3])),
                                         juce::String (juce::CharPointer_UTF8 (argv[4]))) ? 0 : 1;
        }
    }

    freeConfigXml();
    return result;
}
