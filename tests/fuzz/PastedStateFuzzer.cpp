// Text pasted into the editor (Ctrl+V, the context menu's paste, a share code someone sent):
// read by PastedStateText and applied to the processor as the editor's paste does it.
//
// Input: the clipboard text.
// What is taken is one element of ours without children or preset-name attribute left in it,
// with a name the name fields could hold; applying it keeps every parameter in range, a name
// becomes a user preset of exactly that name, the processor still makes finite audio and
// nothing is written outside the data folder.

#include "FuzzSupport.h"

#include "framework/editor/PastedStateText.h"
#include "framework/params/ParamHub.h"
#include "framework/params/ParamManager.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& processor = fuzzsupport::getProcessor();
    auto& hub = processor.getHub();

    // Every input starts without user presets.
    fuzzsupport::resetDataFolder();
    hub.resetToDefaults();

    const auto text = fuzzsupport::toText (data, size);
    const auto state = PastedStateText::read (text, VantrelLabsAudioProcessor::stateRootTag);

    if (state.values == nullptr)
    {
        fuzzsupport::check (state.presetName.isEmpty(), "a refused text left a preset name");
        return 0;
    }

    fuzzsupport::check (text.length() <= PastedStateText::maxTextLength, "a text longer than the bound was taken");
    fuzzsupport::check (state.values->getTagName() == VantrelLabsAudioProcessor::stateRootTag, "another root was taken");
    fuzzsupport::check (state.values->getNumChildElements() == 0, "an element with children was taken");
    fuzzsupport::check (! state.values->hasAttribute (PastedStateText::presetNameAttribute), "the name stayed among the values");
    fuzzsupport::check (PastedStateText::isAcceptablePresetName (state.presetName), "a preset name the fields refuse was taken");

    PastedStateText::apply (hub, state);
    processor.sendChangedParametersToHost();
    fuzzsupport::checkParameters (processor);

    const auto& bank = hub.getParamManager();

    if (state.presetName.isNotEmpty())
    {
        const auto current = bank.getCurrentPresetIndex();
        fuzzsupport::check (current == bank.getFirstUserSlot(), "the named state did not become the first user preset");
        fuzzsupport::check (bank.getWorkingSlot (current).getName() == state.presetName, "the user preset has another name");
    }

    fuzzsupport::checkAudio (processor, 1);
    fuzzsupport::checkNothingOutsideDataFolder();
    return 0;
}
