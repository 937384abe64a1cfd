#include "product/editor/LegacyStateText.h"

#include "framework/params/DecimalText.h"
#include "framework/params/XmlTextCheck.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"
#include "product/processor/LegacyModeConversion.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace
{
    const char* const legacyTagName = "VNLKavorok";
    const char* const modeMarker = "CompressorMode=\"";

    struct Attribute
    {
        juce::String name;
        size_t begin; // where the blanks before the attribute start
        size_t end;   // one past its closing quote
    };

    struct StartTag
    {
        std::vector<Attribute> attributes;
        size_t end; // where "/>" or ">" starts, after any blanks
    };

    std::u32string toU32 (const juce::String& text)
    {
        // Character by character: JUCE's toUTF32 sizes its buffer by a count that an overlong
        // UTF-8 form (which a pasted text may hold) throws off, and writes past its end.
        std::u32string result;

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            result.push_back ((char32_t) p.getAndAdvance());

        return result;
    }

    juce::String fromU32 (const std::u32string& text)
    {
        return juce::String (juce::CharPointer_UTF32 (reinterpret_cast<const juce::juce_wchar*> (text.c_str())));
    }

    bool isBlank (char32_t c)
    {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n';
    }

    /** Reads the attributes of a start tag from just after its name up to "/>" or ">"; nothing
        when the tag is cut short or an attribute is not name="value" (or name='value'). */
    std::optional<StartTag> scanStartTag (const std::u32string& text)
    {
        StartTag tag;
        size_t pos = 0;

        for (;;)
        {
            const auto blanksBegin = pos;

            while (pos < text.size() && isBlank (text[pos]))
                ++pos;

            if (pos >= text.size())
                return std::nullopt;

            if (text[pos] == '>' || (text[pos] == '/' && pos + 1 < text.size() && text[pos + 1] == '>'))
            {
                tag.end = pos;
                return tag;
            }

            // Attributes are separated by blanks, and the first one from the tag name.
            if (pos == blanksBegin)
                return std::nullopt;

            const auto nameBegin = pos;

            while (pos < text.size() && text[pos] != '=' && ! isBlank (text[pos]) && text[pos] != '/' && text[pos] != '>')
                ++pos;

            const auto nameEnd = pos;

            while (pos < text.size() && isBlank (text[pos]))
                ++pos;

            if (nameEnd == nameBegin || pos >= text.size() || text[pos] != '=')
                return std::nullopt;

            ++pos;

            while (pos < text.size() && isBlank (text[pos]))
                ++pos;

            if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\''))
                return std::nullopt;

            const auto closing = text.find (text[pos], pos + 1);

            if (closing == std::u32string::npos)
                return std::nullopt;

            pos = closing + 1;

            const std::u32string name (text, nameBegin, nameEnd - nameBegin);
            tag.attributes.push_back ({ fromU32 (name), blanksBegin, pos });
        }
    }

    /** The old element's text after its tag name, without the attributes the mode sets and with
        its end tag (if it has one) renamed; nothing when its start tag cannot be read. */
    std::optional<juce::String> adaptRest (const juce::String& rest, const StartTag& modeAttributes, const juce::String& newTag)
    {
        const auto text = toU32 (rest);
        const auto tag = scanStartTag (text);

        if (! tag.has_value())
            return std::nullopt;

        const auto setByMode = [&modeAttributes] (const juce::String& name)
        {
            for (const auto& a : modeAttributes.attributes)
                if (a.name == name)
                    return true;

            return false;
        };

        std::u32string kept;
        size_t copied = 0;

        for (const auto& a : tag->attributes)
        {
            if (setByMode (a.name))
            {
                kept.append (text, copied, a.begin - copied);
                copied = a.end;
            }
        }

        kept.append (text, copied, std::u32string::npos);

        const auto adapted = fromU32 (kept);

        // The element must end the text: right at "/>", or with its own end tag, renamed.
        if (text[tag->end] == '/')
        {
            for (auto i = tag->end + 2; i < text.size(); ++i)
                if (! isBlank (text[i]))
                    return std::nullopt;

            return adapted;
        }

        const auto endTag = juce::String ("</") + legacyTagName;
        const auto endTagAt = adapted.lastIndexOf (endTag);

        if (endTagAt < 0 || adapted.substring (endTagAt + endTag.length()).trim() != ">")
            return std::nullopt;

        return adapted.replaceSection (endTagAt, endTag.length(), "</" + newTag);
    }

    /** The converted text must read as one element of ours whose attributes are all distinct. */
    bool isWellFormedState (const juce::String& text, const juce::String& tag)
    {
        if (! isReadableByJuceParser (text))
            return false;

        // Strictly: JUCE's reader makes an element of text with errors too (a broken character
        // reference, say) and only reports them.
        juce::XmlDocument document (text);
        const auto element = document.getDocumentElement();

        if (element == nullptr || document.getLastParseError().isNotEmpty() || element->getTagName() != tag)
            return false;

        juce::StringArray names;

        for (int i = 0; i < element->getNumAttributes(); ++i)
            if (! names.addIfNotAlreadyThere (element->getAttributeName (i)))
                return false;

        return true;
    }
}

namespace LegacyStateText
{
    bool convert (juce::String& text)
    {
        if (text.length() > maxTextLength)
            return false;

        const auto tagAt = text.indexOf (juce::String ("<") + legacyTagName);

        if (tagAt < 0)
            return false;

        // Whatever precedes the old element, an XML declaration for one, is dropped.
        const auto rest = text.substring (tagAt + 1 + (int) std::strlen (legacyTagName));

        if (rest.isEmpty())
            return false;

        const auto markerAt = rest.indexOf (modeMarker);

        if (markerAt < 0)
            return false;

        const auto valueText = rest.substring (markerAt + (int) std::strlen (modeMarker));

        if (valueText.isEmpty())
            return false;

        // Read as JUCE reads a number, without its overflow on an endless exponent; nan, inf and
        // numbers past the double range are no mode.
        double mode = 0.0;

        if (! readDecimalText (valueText, mode))
            return false;

        const auto modeText = makeLegacyModeAttributes (mode);
        const auto modeAttributes = scanStartTag (toU32 (" " + modeText + "/>"));
        const auto& newTag = VantrelLabsAudioProcessor::stateRootTag;

        if (! modeAttributes.has_value())
            return false;

        const auto adapted = adaptRest (rest, *modeAttributes, newTag);

        if (! adapted.has_value())
            return false;

        auto converted = "<" + newTag + " " + modeText + " " + *adapted;

        if (! isWellFormedState (converted, newTag))
            return false;

        text = converted;
        return true;
    }
}
