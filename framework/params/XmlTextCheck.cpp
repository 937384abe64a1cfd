#include "framework/params/XmlTextCheck.h"

#include <string_view>

namespace
{
    bool hasInnerProcessingInstruction (std::string_view text)
    {
        const auto start = text.find_first_not_of (" \t\r\n\xef\xbb\xbf");

        if (start == std::string_view::npos)
            return false;

        text.remove_prefix (start);

        if (text.substr (0, 5) == "<?xml")
        {
            const auto end = text.find ("?>");

            if (end == std::string_view::npos)
                return true;

            text.remove_prefix (end + 2);
        }

        return text.find ("<?") != std::string_view::npos;
    }

    bool isHexDigit (char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool hasHexReferenceAtTheEnd (std::string_view text)
    {
        for (auto at = text.find ("&#"); at != std::string_view::npos; at = text.find ("&#", at + 2))
        {
            auto i = at + 2;

            if (i >= text.size() || (text[i] != 'x' && text[i] != 'X'))
                continue;

            for (++i; i < text.size() && isHexDigit (text[i]); ++i)
            {
            }

            if (i >= text.size())
                return true;
        }

        return false;
    }
}

bool isReadableByJuceParser (const juce::String& xmlText)
{
    // The raw bytes: a text decoded from outside bytes may hold malformed UTF-8, which JUCE's
    // own searches can read past the end of. The parser stops at the first zero byte.
    const std::string_view text (xmlText.toRawUTF8());
    return ! hasInnerProcessingInstruction (text) && ! hasHexReferenceAtTheEnd (text);
}
