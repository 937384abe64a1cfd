#include "framework/processor/XmlTextCheck.h"

#include <string_view>

bool hasInnerProcessingInstruction (const juce::String& xmlText)
{
    // The raw bytes: a text decoded from outside bytes may hold malformed UTF-8, which JUCE's
    // own searches can read past the end of.
    std::string_view text (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());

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
