#include "framework/editor/PastedStateText.h"

#include "framework/editor/overlays/BetterTextEditor.h"
#include "framework/editor/VantrelLabsEditor.h"
#include "framework/params/ParamHub.h"
#include "framework/params/XmlTextCheck.h"

namespace PastedStateText
{
    bool isAcceptablePresetName (const juce::String& name)
    {
        return name.length() <= BetterTextEditor::maxNameLength && name.containsOnly (BetterTextEditor::nameCharacters);
    }

    State read (const juce::String& text, const juce::String& rootTag)
    {
        State state;

        if (text.length() > maxTextLength)
            return state;

        // An XML declaration may come first; nothing else but the one element.
        auto body = text.trim();

        if (body.startsWith ("<?"))
        {
            const auto declarationEnd = body.indexOf ("?>");

            if (declarationEnd < 0)
                return state;

            body = body.substring (declarationEnd + 2).trimStart();
        }

        // '<' cannot stand inside an attribute value of well-formed XML, so it counts markup:
        // a self-closing element has one, an element with its end tag two. JUCE's reader is
        // lenient (an element cut short, a wrong end tag, text after the element all pass), and
        // it expands entities a document type defines without bound: none of that gets to it.
        const auto markup = body.length() - body.removeCharacters ("<").length();
        const auto selfClosing = markup == 1 && body.endsWith ("/>");
        const auto withEndTag = markup == 2 && body.endsWith (">")
                                && body.dropLastCharacters (1).trimEnd().endsWith ("</" + rootTag);

        if (! body.startsWith ("<" + rootTag) || ! (selfClosing || withEndTag))
            return state;

        if (! isReadableByJuceParser (body))
            return state;

        juce::XmlDocument document (body);
        auto element = document.getDocumentElement();

        if (element == nullptr || document.getLastParseError().isNotEmpty() || element->getTagName() != rootTag
            || element->getNumChildElements() > 0)
            return state;

        // An attribute twice is not well-formed (JUCE keeps both): which one would count?
        juce::StringArray names;

        for (int i = 0; i < element->getNumAttributes(); ++i)
            if (! names.addIfNotAlreadyThere (element->getAttributeName (i)))
                return state;

        if (element->hasAttribute (presetNameAttribute))
        {
            const auto name = element->getStringAttribute (presetNameAttribute).trim();

            if (! isAcceptablePresetName (name))
                return state;

            state.presetName = name;
            element->removeAttribute (presetNameAttribute);
        }

        state.values = std::move (element);
        return state;
    }

    void apply (ParamHub& hub, const State& state)
    {
        if (state.values == nullptr)
            return;

        hub.applyExportedValues (*state.values);

        if (state.presetName.isEmpty())
            return;

        const auto slot = VantrelLabsEditor::findFreeUserPresetSlot (hub);

        if (slot >= 0)
            hub.storePreset (slot, state.presetName);
    }

    juce::String toText (const juce::XmlElement& element)
    {
        return element.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }
}
