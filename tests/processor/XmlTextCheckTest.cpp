/*
 * Checks hasInnerProcessingInstruction against a table of XML texts, each naming whether the check
 * should refuse it, and reports any mismatch under the case's name. A text passes when it has no
 * instruction, or only an xml declaration at the front after whitespace and a byte-order mark. Any
 * other instruction is refused, as are an unterminated declaration and a "<?" inside an attribute
 * value.
 */
#include "framework/processor/XmlTextCheck.h"

#include <gtest/gtest.h>

TEST (XmlTextCheckTest, OnlyALeadingDeclarationIsAllowed)
{
    struct Case { const char* name; const char* text; bool refused; };
    const Case cases[] = {
        { "no instruction",                     "<a x=\"1\">text</a>",                                   false },
        { "leading declaration",                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a/>",   false },
        { "declaration after blanks and a BOM", "\xef\xbb\xbf \r\n<?xml version=\"1.0\"?><a>t</a>",     false },
        { "empty",                              "",                                                      false },
        { "instruction inside an element",      "<a><?x?>t</a>",                                         true  },
        { "instruction after the declaration",  "<?xml version=\"1.0\"?><?x?><a/>",                      true  },
        { "unterminated declaration",           "<?xml version=\"1.0\" <a>t</a>",                        true  },
        { "leading instruction of another kind", "<?x?><a/>",                                            true  },
        { "inside an attribute value",          "<a x=\"<?\"/>",                                         true  },   // our writers escape '<'
    };

    // The empty text counts as having no instruction, so it is not refused.
    for (const auto& c : cases)
        EXPECT_EQ (hasInnerProcessingInstruction (juce::String::fromUTF8 (c.text)), c.refused) << c.name;
}
