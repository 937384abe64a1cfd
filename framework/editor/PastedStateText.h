#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class ParamHub;

/**
    State text as the clipboard carries it: one line of XML, a single element whose tag is the
    product's state tag and whose attributes are the parameter values as display texts (and the
    preset metadata). A share code adds `_preset_name` as the first attribute.

    Pasted text comes from anywhere, so it is read defensively: its size is bounded before it is
    parsed, it must be one element without children (an XML declaration may precede it), the root
    must be ours, and a preset name must be one the share dialog could have produced.
*/
namespace PastedStateText
{
    /** A state text is a few kilobytes; longer text is not read. */
    inline constexpr int maxTextLength = 16 * 1024;

    inline constexpr const char* presetNameAttribute = "_preset_name";

    struct State
    {
        /** The state element, without the preset name attribute. */
        std::unique_ptr<juce::XmlElement> values;
        /** The share code's preset name, trimmed; empty when there is none. */
        juce::String presetName;
    };

    /** The state the text holds, or a State without values when the text is not one of ours
        (too long, not XML, another root, child elements, an unusable preset name). */
    State read (const juce::String& text, const juce::String& rootTag);

    /** Applies a state that read returned with values: the values as one undoable step (like
        loading a preset), then, for a share code with a name, a user preset of that name in the
        first free user slot, if there is one. Telling the host and the DSP is the caller's. */
    void apply (ParamHub& hub, const State& state);

    /** Whether a preset name is one the share dialog's name field could have taken. */
    bool isAcceptablePresetName (const juce::String& name);

    /** The element as clipboard text: one line, no XML declaration. */
    juce::String toText (const juce::XmlElement& element);
}
