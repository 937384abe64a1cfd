#pragma once

// The preset bank that this test process and the helper process both use, so that their slot
// numbers in the shared configuration file mean the same presets.

#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"

namespace sharedbank
{
    constexpr int userSlots = 40;

    inline ParamManager* makeManager()
    {
        auto* manager = new ParamManager (1, 1 + userSlots, userSlots);
        manager->setParam (0, new Parameter ("Level", {}, {}, 0.0, 100.0, 50.0, 1, {}, 0));
        manager->buildPresetBank();
        return manager;
    }

    /** Stores count new user presets named prefix0, prefix1... as the editor's save dialog does:
        a free slot by the file, then the store. */
    inline void storeNumberedPresets (ParamHub& hub, const juce::String& prefix, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            int slot = -1;
            {
                const ParamHub::ScopedLock lock (hub.getLock());
                slot = hub.getParamManager().findFreeUserSlot (hub.getConfigFileName());
            }

            hub.getParameter (0)->setValue (i, false);
            hub.storePreset (slot, prefix + juce::String (i));
        }
    }
}
