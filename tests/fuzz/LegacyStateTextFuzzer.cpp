// The older compressor's state text pasted into the product editor: LegacyStateText rewrites it
// into this product's state element (the product editor's paste conversion), and the editor
// then reads and applies it like any pasted text.
//
// Input: the clipboard text.
// A text that is converted becomes one well-formed element of ours whose attribute names are
// all distinct and that starts with the mode's settings; a text that is not converted stays
// exactly as it was; applying what the paste path takes keeps every parameter in range.

#include "FuzzSupport.h"

#include "framework/editor/PastedStateText.h"
#include "framework/params/ParamHub.h"
#include "framework/params/XmlTextCheck.h"
#include "product/editor/LegacyStateText.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    auto& processor = fuzzsupport::getProcessor();
    auto& hub = processor.getHub();
    fuzzsupport::resetDataFolder();
    hub.resetToDefaults();

    const auto original = fuzzsupport::toText (data, size);
    auto text = original;
    const auto& tag = VantrelLabsAudioProcessor::stateRootTag;

    if (! LegacyStateText::convert (text))
    {
        fuzzsupport::check (text == original, "a text that was not converted changed");
    }
    else
    {
        fuzzsupport::check (text.startsWith ("<" + tag + " AttackMode=\""), "the converted text does not start with the mode");
        fuzzsupport::check (isReadableByJuceParser (text), "the converted text would trip the XML reader");

        juce::XmlDocument document (text);
        const auto element = document.getDocumentElement();
        fuzzsupport::check (element != nullptr && document.getLastParseError().isEmpty(), "the converted text is not well-formed");
        fuzzsupport::check (element->getTagName() == tag, "the converted element is not ours");

        juce::StringArray names;

        for (int i = 0; i < element->getNumAttributes(); ++i)
            fuzzsupport::check (names.addIfNotAlreadyThere (element->getAttributeName (i)), "an attribute appears twice");
    }

    const auto state = PastedStateText::read (text, tag);

    if (state.values != nullptr)
    {
        PastedStateText::apply (hub, state);
        fuzzsupport::checkParameters (processor);
    }

    return 0;
}
