// Another process sharing the configuration file: loads it, tells the test it has, waits for the
// test's go, then sets one value through its own hub and exits (0 when the write succeeded).
//
//   vnl_config_writer <home> <section> <key> <value> <ready file> <go file>

#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"
#include "framework/params/ConfigFile.h"

#include <cstdlib>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    if (argc != 7)
        return 2;

    setenv ("HOME", argv[1], 1);
    juce::ScopedJuceInitialiser_GUI juce;

    int result = 3;
    {
        ParamHub hub (new ParamManager (0, 0, 0), "VNL Kavor XQ.conf");

        juce::String ignored;
        hub.getConfigValue ("rendering", "always_highest_quality", ignored);  // loads the tree
        juce::File { juce::String (juce::CharPointer_UTF8 (argv[5])) }.create();

        const juce::File go { juce::String (juce::CharPointer_UTF8 (argv[6])) };

        for (int i = 0; i < 2000 && ! go.exists(); ++i)
            juce::Thread::sleep (5);

        if (go.exists())
            result = hub.setConfigValue (juce::CharPointer_UTF8 (argv[2]), juce::CharPointer_UTF8 (argv[3]),
                                         juce::CharPointer_UTF8 (argv[4])) ? 0 : 1;
    }

    freeConfigXml();
    return result;
}
