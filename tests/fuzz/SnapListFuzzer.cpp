// Snap value lists from the "snap" section of the configuration file, which users edit by hand:
// the hub's setValueList reads the entry for a parameter, falls back to the built-in list when
// the entry is damaged, and the parameter parses the text.
//
// Input: the first byte chooses the parameter; the rest is the entry's text (see toText).
// The list never grows past its cap, holds only finite values, and snapping any position gives
// a position inside 0..1 with an index inside the list.

#include "FuzzSupport.h"

#include "framework/params/ParamHub.h"
#include "framework/params/Parameter.h"
#include "framework/params/SnapValueList.h"
#include "framework/params/ConfigFile.h"
#include "product/processor/KavorValueLists.h"

#include <cmath>

namespace
{
    juce::String builtInText (int index)
    {
        const auto* entries = KavorValueLists::getEntries();

        for (int i = 0; i < KavorValueLists::count; ++i)
            if (entries[i].index == index)
                return entries[i].builtInText;

        return {};
    }
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& processor = fuzzsupport::getProcessor();
    auto& hub = processor.getHub();
    const int index = (int) data[0] % hub.getParameterCount();
    auto* parameter = hub.getParameter (index);

    // The entry as the configuration tree holds it after reading the file.
    {
        juce::String unused;
        hub.getConfigValue (snapSectionName, parameter->getId(), unused);
        const OrderedLock::ScopedLockType lock (configXmlLock);
        fuzzsupport::check (sharedConfigXml != nullptr, "no configuration tree");
        setConfigAttribute (*sharedConfigXml, snapSectionName, parameter->getId(), fuzzsupport::toText (data + 1, size - 1));
    }

    hub.setValueList (index, builtInText (index));

    const auto& list = parameter->getValueList();
    fuzzsupport::check (list.size() <= SnapValueList::maxValues, "the list grew past its cap");

    for (auto v : list)
        fuzzsupport::check (std::isfinite (v), "the list holds a value that is not finite");

    for (const float position : { 0.0f, 0.01f, 0.25f, 0.5f, 0.5001f, 0.75f, 0.99f, 1.0f })
    {
        const auto snapped = parameter->snapNormalised (position);
        fuzzsupport::check (std::isfinite (snapped) && snapped >= 0.0f && snapped <= 1.0f, "a snapped position is outside 0..1");

        const auto found = parameter->findValueListIndex (position);
        fuzzsupport::check (list.isEmpty() || (found >= 0 && found < list.size()), "a snapped index is outside the list");
    }

    parameter->getValueListText();
    return 0;
}
