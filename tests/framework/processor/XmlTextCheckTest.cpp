/*
 * Checks isReadableByJuceParser against a table of short XML texts, each with the answer it must
 * give and a name that labels any failure.
 */
#include "framework/params/XmlTextCheck.h"

#include <gtest/gtest.h>

// In these cases a "<?" is accepted only as one leading "<?xml" declaration, which may follow a
// BOM and blanks. A hex character reference cut off by the end of the text is refused, while a
// cut-off decimal reference or a bare "&#" at the end is accepted.
TEST (XmlTextCheckTest, RefusesInnerInstructionsAndHexReferencesRunningIntoTheEnd)
{
    // readable is the result isReadableByJuceParser must return for text.
    struct Case { const char* name; const char* text; bool readable; };
    const Case cases[] = {
        { "no instruction",                     "<a x=\"1\">text</a>",                                   true  },
        { "leading declaration",                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>",   true  },
        { "declaration after blanks and a BOM", "\xef\xbb\xbf \r\n<?xml version=\"1.0\"?><a>t</a>",     true  },
        { "empty",                              "",                                                      true  },
        { "instruction inside an element",      "<a><?x?>t</a>",                                         false },
        { "instruction after the declaration",  "<?xml version=\"1.0\"?><?x?><a/>",                      false },
        { "unterminated declaration",           "<?xml version=\"1.0\" <a>t</a>",                        false },
        { "leading instruction of another kind", "<?x?><a/>",                                            false },
        { "inside an attribute value",          "<a x=\"<?\"/>",                                         false },   // our writers escape '<'
        { "hex references",                     "<a x=\"&#x41;&#X42;\">&#x43;&#68;</a>",                  true  },
        { "hex reference ending the text",      "<c>&#x",                                                false },
        { "hex digits ending the text",         "<c>&#x4F",                                              false },
        { "decimal reference ending the text",  "<c>&#4",                                                true  },   // the parser stops there
        { "a lone ampersand and hash at the end", "<c>&#",                                               true  },
    };

    // Each row is checked on its own, and its name is streamed into the failure message, so every
    // failing case is reported.
    for (const auto& c : cases)
        EXPECT_EQ (isReadableByJuceParser (juce::String::fromUTF8 (c.text)), c.readable) << c.name;
}
