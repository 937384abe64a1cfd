// The maker's preferences file "global.conf", shared by every product: read as a processor reads
// it when it is created (the preferences are built, then the file is named and loaded, and
// written when missing), looked at again by the editor's watcher, and saved.
//
// Input: the file's bytes.
// Every preference stays inside its range, the user's bytes survive (in the file or in a ".bad"
// copy) unless they were a document of ours, the saved file is ours and reads back to the same
// values, and nothing is written outside the data folder.

#include "FuzzSupport.h"

#include "framework/params/GlobalParamList.h"
#include "framework/params/Parameter.h"

#include <cmath>

namespace
{
    void makePreferences (GlobalParamList& list)
    {
        list.createPreferences();
        list.finaliseValueLists();
    }

    void checkRanges (const GlobalParamList& list)
    {
        for (int i = 0; i < GlobalParamList::numPreferences; ++i)
        {
            const auto* preference = list.getParam (i);
            fuzzsupport::check (preference != nullptr, "a preference is missing");
            const auto value = preference->getValue();
            fuzzsupport::check (std::isfinite (value) && value >= preference->getMinimum()
                                    && value <= preference->getMaximum(),
                                "a preference is outside its range");
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const juce::String name (VantrelLabsAudioProcessor::preferencesFileName);
    const auto placed = fuzzsupport::startWithDataFile (name, data, size);

    GlobalParamList preferences;
    makePreferences (preferences);
    preferences.setFileName (name);
    checkRanges (preferences);

    preferences.reloadIfChanged (juce::Time::currentTimeMillis() + 10000);
    checkRanges (preferences);

    fuzzsupport::check (preferences.saveAndRestamp(), "the preferences cannot be saved");
    placed.checkKept (true);

    GlobalParamList reread;
    makePreferences (reread);
    reread.load (name);

    for (int i = 0; i < GlobalParamList::numPreferences; ++i)
        if (reread.getParam (i)->getValue() != preferences.getParam (i)->getValue())
            fuzzsupport::fail ("the saved preference " + preferences.getParam (i)->getId() + " = "
                               + juce::String (preferences.getParam (i)->getValue()) + " reads back as "
                               + juce::String (reread.getParam (i)->getValue()));

    fuzzsupport::checkNothingOutsideDataFolder();
    return 0;
}
