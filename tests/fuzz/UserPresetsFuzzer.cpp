// The user presets in the configuration file's "presets" section: read when the hub is built
// and again on every reset to defaults (each host state load), selected, listed by name, and
// written back when the user stores a preset.
//
// Input: the inside of the "presets" element; the target puts it into a file of ours, so that
// mutations work on the entries rather than on the envelope (the whole file is the
// configuration file target's input).
// Every parameter stays in range whichever preset is selected, every slot's values lie inside
// their ranges, names are bounded and free of control characters, and storing a preset leaves a
// file of ours (or, when the text does not parse, the user's file exactly as it was).

#include "FuzzSupport.h"

#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"
#include "framework/params/Parameter.h"
#include "framework/params/ConfigFile.h"
#include "product/processor/KavorParameters.h"

#include <cmath>

namespace
{
    void checkSlots (const ParamManager& manager)
    {
        for (int slotIndex = 0; slotIndex < manager.getBankSize(); ++slotIndex)
        {
            const auto& slot = manager.getWorkingSlot (slotIndex);
            const auto& name = slot.getName();
            fuzzsupport::check (name.length() <= ParamManager::maxPresetNameLength, "a preset name is too long");

            for (auto p = name.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();
                fuzzsupport::check (c >= 0x20 && c != 0x7f, "a preset name holds a control character");
            }

            if (! slot.isInUse())
                continue;

            for (int i = 0; i < manager.getCount(); ++i)
            {
                const auto* parameter = manager.getParam (i);
                const auto v = slot.getValue (i);
                fuzzsupport::check (std::isfinite (v) && v >= std::min (parameter->getMinimum(), parameter->getMaximum())
                                        && v <= std::max (parameter->getMinimum(), parameter->getMaximum()),
                                    "a preset value is outside its parameter's range");
            }
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const juce::String name (VantrelLabsAudioProcessor::configFileName);
    juce::MemoryBlock content;
    const juce::String head ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<VantrelLabs><presets>");
    const juce::String tail ("</presets></VantrelLabs>\r\n");
    content.append (head.toRawUTF8(), head.getNumBytesAsUTF8());
    content.append (data, size);
    content.append (tail.toRawUTF8(), tail.getNumBytesAsUTF8());
    const auto placed = fuzzsupport::startWithDataFile (name, content.getData(), content.getSize());

    ParamHub hub (KavorParameters::create(), name);
    auto& manager = hub.getParamManager();
    fuzzsupport::checkParameters (hub);
    checkSlots (manager);

    hub.resetToDefaults();
    fuzzsupport::checkParameters (hub);
    checkSlots (manager);

    for (int slotIndex = 0; slotIndex < manager.getBankSize(); ++slotIndex)
    {
        hub.getPresetName (slotIndex);

        if (slotIndex == 0 || (slotIndex >= manager.getFirstUserSlot() && manager.getWorkingSlot (slotIndex).isInUse()))
        {
            hub.selectPreset (slotIndex);
            fuzzsupport::checkParameters (hub);
            hub.getModifiedFlag();
        }
    }

    hub.storePreset (manager.getFirstUserSlot() + (int) (size % (size_t) manager.getUserSlotCount()), "Stored");
    checkSlots (manager);

    if (placed.wasOurs)
        fuzzsupport::check (fuzzsupport::readsAsOurDocument (placed.file), "storing a preset left a file that is not ours");
    else
        fuzzsupport::check (fuzzsupport::areBytesKept (name, placed.original), "storing a preset lost the user's file");

    fuzzsupport::checkNothingOutsideDataFolder();
    return 0;
}
