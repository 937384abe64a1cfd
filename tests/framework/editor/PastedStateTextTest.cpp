/*
 * Tests for reading pasted text back into plugin state and for building share codes.
 * PastedStateText::read takes the text and the expected root tag. It returns the parsed values, or
 * null, together with any preset name taken from the _preset_name attribute; the first table fixes
 * which inputs are accepted. The round-trip test feeds SharePresetOverlay::buildShareCode its own
 * output. That shows a new name replaces the attribute rather than adding another, and that an
 * empty name gives the plain state back.
 */
#include "framework/editor/PastedStateText.h"
#include "framework/editor/overlays/SharePresetOverlay.h"

#include <gtest/gtest.h>

namespace
{
    // The root element name every accepted text must carry, matched case-sensitively, as the "root
    // of another case" row shows.
    const juce::String tag ("VNLKavorXQ");
    const juce::String state ("<VNLKavorXQ Gain=\"-3.0 dB\" Mode=\"Precise\" Mix=\"10.0 %\"/>");

    juce::String repeated (const juce::String& piece, int count)
    {
        return juce::String::repeatedString (piece, count);
    }
}

TEST (PastedStateText, ReadsOurStateAndRefusesAnythingElse)
{
    // presetName must be empty for every refused text, and an accepted text may still have an
    // empty name. A 33-character name, escaped markup or a line break in the name, a repeated
    // attribute, a DOCTYPE or a comment each make the whole text refused.
    const struct { const char* name; juce::String text; bool read; const char* presetName; } cases[] = {
        { "copied state", state, true, "" },
        { "with declaration and blanks", "  <?xml version=\"1.0\"?>\n" + state + "\n", true, "" },
        { "share code", "<VNLKavorXQ _preset_name=\"Bass (2)\" Gain=\"-3.0 dB\"/>", true, "Bass (2)" },
        { "share code with empty name", "<VNLKavorXQ _preset_name=\"\" Gain=\"-3.0 dB\"/>", true, "" },
        { "end tag", "<VNLKavorXQ Gain=\"1\"></VNLKavorXQ>", true, "" },
        { "empty", "", false, "" },
        { "plain text", "Threshold -10 dB", false, "" },
        { "cut short", "<VNLKavorXQ Gain=\"1\"", false, "" },
        { "end tag missing", "<VNLKavorXQ Gain=\"1\">", false, "" },
        { "end tag of another element", "<VNLKavorXQ Gain=\"1\"></Other>", false, "" },
        { "text after the element", state + "<x/>", false, "" },
        { "wrong root", "<VNLKavorok Gain=\"1\"/>", false, "" },
        { "root of another case", "<vnlkavorxq Gain=\"1\"/>", false, "" },
        { "child elements", "<VNLKavorXQ Gain=\"1\"><a/></VNLKavorXQ>", false, "" },
        { "deep nesting", "<VNLKavorXQ>" + repeated ("<a>", 5000) + repeated ("</a>", 5000) + "</VNLKavorXQ>", false, "" },
        { "huge", "<VNLKavorXQ Pad=\"" + repeated ("x", PastedStateText::maxTextLength) + "\"/>", false, "" },
        { "huge plain", repeated ("y", 10 * 1024 * 1024), false, "" },
        { "long preset name", "<VNLKavorXQ _preset_name=\"" + repeated ("n", 33) + "\" Gain=\"1\"/>", false, "" },
        { "name with markup", "<VNLKavorXQ _preset_name=\"a&lt;b\" Gain=\"1\"/>", false, "" },
        { "name with line break", "<VNLKavorXQ _preset_name=\"a&#10;b\" Gain=\"1\"/>", false, "" },
        { "entity expansion", "<!DOCTYPE x [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><VNLKavorXQ Gain=\"&b;\"/>", false, "" },
        { "self-referencing entity", "<!DOCTYPE x [<!ENTITY a \"&a;\">]><VNLKavorXQ Gain=\"&a;\"/>", false, "" },
        { "preset name twice", "<VNLKavorXQ _preset_name=\"A\" Gain=\"1\" _preset_name=\"B\"/>", false, "" },
        { "value twice", "<VNLKavorXQ Gain=\"1\" Gain=\"2\"/>", false, "" },
        { "comment", "<!-- a --><VNLKavorXQ Gain=\"1\"/>", false, "" },
    };

    for (const auto& c : cases)
    {
        const auto result = PastedStateText::read (c.text, tag);
        EXPECT_EQ (result.values != nullptr, c.read) << c.name;

        // Accepted values must come back with the name attribute stripped and with Gain still set;
        // every accepted row carries a non-empty Gain.
        if (result.values != nullptr)
        {
            EXPECT_FALSE (result.values->hasAttribute ("_preset_name")) << c.name;
            EXPECT_EQ (result.values->getStringAttribute ("Gain").isNotEmpty(), true) << c.name;
        }

        EXPECT_EQ (result.presetName, c.presetName) << c.name;
    }
}

TEST (PastedStateText, ShareCodeRoundTripsStateAndName)
{
    const auto element = juce::parseXML (state);
    ASSERT_NE (element, nullptr);
    // toText must give back exactly the original string, attribute order and number text included,
    // so the last check of the round trip can use plain string equality.
    EXPECT_EQ (PastedStateText::toText (*element), state);

    // Typing "A", then "AB": exactly one name attribute, the latest; deleting it gives the state back.
    auto code = state;

    // Each pass feeds the previous code back in; the empty name comes last and must drop the
    // attribute, so the code then equals the untouched state.
    for (const auto* name : { "A", "AB", "Bass (2) +3", "" })
    {
        code = SharePresetOverlay::buildShareCode (code, name);
        EXPECT_EQ (code.indexOf ("_preset_name"), code.lastIndexOf ("_preset_name")) << name;

        const auto read = PastedStateText::read (code, tag);
        ASSERT_NE (read.values, nullptr) << code;
        EXPECT_EQ (read.presetName, name);
        EXPECT_TRUE (read.values->isEquivalentTo (element.get(), false)) << code;
    }

    EXPECT_EQ (code, state);
    // The name attribute goes first, straight after the tag, ahead of the state's own attributes.
    EXPECT_EQ (SharePresetOverlay::buildShareCode (state, "Bass"),
               "<VNLKavorXQ _preset_name=\"Bass\" Gain=\"-3.0 dB\" Mode=\"Precise\" Mix=\"10.0 %\"/>");
}
