/*
 * Tests LegacyStateText::convert, which takes a text by reference and either rewrites it in place
 * from the older element into this product's element and returns true, or returns false and leaves
 * it untouched. A converted text gets the attributes of the mode's table row inserted after the
 * new tag name, then two spaces, then the old attributes, minus any the row itself sets. The case
 * table covers accepted and refused inputs. Every converted result must parse with juce::parseXML
 * as one element of the new tag with distinct attribute names. Separate tests cover overlong UTF-8
 * bytes and how the mode value picks its row.
 */
#include "product/editor/LegacyStateText.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    // The attribute text of the older product's mode 0.3 to 0.39 (row 3 of the mode table:
    // attack shape 0.30, dual stage, saturation and feedback on, relaxed release and rotator
    // off, secondary attack 0.28 s at 9.7 %, secondary release 2.1 s), written out by hand.
    const juce::String row3 = "AttackMode=\"0.30\" DualStage=\"On\" SatOn=\"On\" FeedbackMode=\"On\" ReleaseRelax=\"Off\" "
                              "SideRotatorOn=\"Off\" SecondaryAttack=\"280\" SecondaryAttackMix=\"9.7\" "
                              "SecondaryRelease=\"2100\" StereoLink=\"On\" StereoLinkType=\"Normal\" ";

    // One row of the case table. name labels failure messages, and converts is the return value
    // convert must give.
    struct TextCase
    {
        const char* name;
        juce::String input;
        bool converts;
        juce::String expected; // the whole converted text, or empty when only its form is checked
    };

    // Joins count copies of piece; used for padding and for nesting depth.
    juce::String repeated (const char* piece, int count)
    {
        juce::String s;

        for (int i = 0; i < count; ++i)
            s << piece;

        return s;
    }

    std::vector<TextCase> textCases()
    {
        // Padding of exactly maxTextLength characters, so the "too long" case is over the limit
        // once the tag and attributes are added.
        const juce::String padding = repeated ("x", LegacyStateText::maxTextLength);

        // In the accepted rows the old end tag is renamed too, keeping a space before its closing
        // bracket. Old StereoLink and AttackMode are dropped in favour of the row's values, and
        // single-quoted values are read. The refused rows cover unusable modes, broken or
        // duplicated attributes, mismatched or missing end tags, trailing text, bad references,
        // unclosed tags and overlength. The last row has 1500 nested levels and must still be
        // accepted.
        return {
            // Good texts
            { "own state", "<VNLKavorXQ Threshold=\"-10.0\" CompressorMode=\"0.35\"/>", false, {} },
            { "no state at all", "Threshold -10 dB", false, {} },
            { "empty", "", false, {} },
            { "legacy without mode", "<VNLKavorok Threshold=\"-12.0\"/>", false, {} },
            { "legacy self-closing",
              "<VNLKavorok Threshold=\"-12.0\" CompressorMode=\"0.35\"/>", true,
              "<VNLKavorXQ " + row3 + "  Threshold=\"-12.0\" CompressorMode=\"0.35\"/>" },
            { "legacy after a declaration",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VNLKavorok CompressorMode=\"0.35\" Ratio=\"4.0\"/>", true,
              "<VNLKavorXQ " + row3 + "  CompressorMode=\"0.35\" Ratio=\"4.0\"/>" },
            { "legacy with an end tag",
              "<VNLKavorok CompressorMode=\"0.35\" Ratio=\"4.0\"></VNLKavorok>", true,
              "<VNLKavorXQ " + row3 + "  CompressorMode=\"0.35\" Ratio=\"4.0\"></VNLKavorXQ>" },
            { "legacy with a child and an end tag",
              "<VNLKavorok CompressorMode=\"0.35\">\n  <param a=\"1\"/>\n</VNLKavorok >", true,
              "<VNLKavorXQ " + row3 + "  CompressorMode=\"0.35\">\n  <param a=\"1\"/>\n</VNLKavorXQ >" },
            { "legacy setting what the mode sets",
              "<VNLKavorok StereoLink=\"Off\" CompressorMode=\"0.35\" AttackMode='0.9' Ratio=\"4.0\"/>", true,
              "<VNLKavorXQ " + row3 + "  CompressorMode=\"0.35\" Ratio=\"4.0\"/>" },

            { "markup characters inside a value",
              "<VNLKavorok Name=\"a/>b\" CompressorMode=\"0.35\"/>\n", true,
              "<VNLKavorXQ " + row3 + "  Name=\"a/>b\" CompressorMode=\"0.35\"/>\n" },

            // Hostile texts
            { "mode NaN", "<VNLKavorok CompressorMode=\"nan\"/>", false, {} },
            { "mode infinite", "<VNLKavorok CompressorMode=\"inf\"/>", false, {} },
            { "mode overflowing", "<VNLKavorok CompressorMode=\"-1e999\"/>", false, {} },
            { "mode with an endless exponent", "<VNLKavorok CompressorMode=\"0.3e99999999999999\"/>", false, {} },
            { "mode marker at the end", "<VNLKavorok CompressorMode=\"", false, {} },
            { "legacy tag alone", "<VNLKavorok", false, {} },
            { "longer tag name", "<VNLKavorokX CompressorMode=\"0.5\"/>", false, {} },
            { "attribute without value", "<VNLKavorok CompressorMode=\"0.5\" broken/>", false, {} },
            { "unterminated value", "<VNLKavorok CompressorMode=\"0.5\" A=\"1/>", false, {} },
            { "attribute twice in the old element", "<VNLKavorok CompressorMode=\"0.5\" A=\"1\" A=\"2\"/>", false, {} },
            { "end tag of another element", "<VNLKavorok CompressorMode=\"0.5\"></VNLKavorXQX>", false, {} },
            { "end tag missing", "<VNLKavorok CompressorMode=\"0.5\"><a/>", false, {} },
            { "text after the element", "<VNLKavorok CompressorMode=\"0.5\"/><VNLKavorXQ/>", false, {} },
            { "broken character reference", "<VNLKavorok CompressorMode=\"0.5\" Source=\"&#xective\"/>", false, {} },
            { "unknown entity", "<VNLKavorok CompressorMode=\"0.5\" Source=\"&nbsp;\"/>", false, {} },
            { "start tag never closed", "<VNLKavorok CompressorMode=\"0.5\" A=\"1\"", false, {} },
            { "too long", "<VNLKavorok CompressorMode=\"0.5\" Pad=\"" + padding + "\"/>", false, {} },
            { "deep nesting within the bound",
              "<VNLKavorok CompressorMode=\"0.5\">" + repeated ("<a>", 1500) + repeated ("</a>", 1500) + "</VNLKavorok>", true, {} },
        };
    }

    TEST (LegacyStateText, ConvertsOnlyReadableLegacyText)
    {
        for (const auto& c : textCases())
        {
            auto text = c.input;
            // convert edits text directly, so the comparisons below read the same variable.
            const auto converted = LegacyStateText::convert (text);

            EXPECT_EQ (converted, c.converts) << c.name;

            if (! c.converts)
            {
                // A refused text must come back unchanged, so that the caller can treat it as
                // ordinary pasted text.
                EXPECT_EQ (text, c.input) << c.name << ": refused text must stay as it was";
                continue;
            }

            // Rows with an empty expected check only the form below, for example the deeply nested
            // row.
            if (c.expected.isNotEmpty())
                EXPECT_EQ (text, c.expected) << c.name;

            // Whatever the input, a converted text is one well-formed element of ours whose
            // attribute names are all distinct.
            const auto element = juce::parseXML (text);
            // parseXML returns null when the text is not well-formed XML.
            ASSERT_NE (element, nullptr) << c.name << ": " << text;
            EXPECT_TRUE (element->hasTagName ("VNLKavorXQ")) << c.name;

            juce::StringArray names;
            // addIfNotAlreadyThere returns false for a name already in the list, which marks a
            // duplicated attribute.
            for (int i = 0; i < element->getNumAttributes(); ++i)
                EXPECT_TRUE (names.addIfNotAlreadyThere (element->getAttributeName (i)))
                    << c.name << ": " << element->getAttributeName (i) << " twice";
        }
    }

    TEST (LegacyStateText, OverlongUtf8FormsAreReadSafely)
    {
        // A pasted string may hold overlong forms (C0 9B for ESC, C1 81 for 'A'); the sanitizer
        // builds see a read or write past a buffer here.
        const char bytes[] = "<VNLKavorok Name=\"\xc1\x81\xc0\x9b\" CompressorMode=\"0.35\"/>";
        // The test accepts either result. Only a successful conversion needs the row's attributes
        // at the start, and a refused one must stay as it was.
        auto text = juce::String::fromUTF8 (bytes);
        const auto original = text;

        if (LegacyStateText::convert (text))
            EXPECT_TRUE (text.startsWith ("<VNLKavorXQ " + row3)) << text;
        else
            EXPECT_EQ (text, original);

        // The text ends inside the mode's value, with no closing quote, so convert must refuse it.
        auto cut = juce::String::fromUTF8 ("<VNLKavorok CompressorMode=\"\xc0\x9b\x16");
        EXPECT_FALSE (LegacyStateText::convert (cut));
    }

    TEST (LegacyStateText, ModeSelectsItsRowAndOldAttributesFollow)
    {
        // Row = integer part of mode x 10, limited to 0..10; its attack shape is row / 10.
        const struct { const char* mode; const char* attackMode; } modes[] = {
            { "0", "0.00" }, { "0.09", "0.00" }, { "0.5", "0.50" }, { "0.999", "0.90" },
            { "1", "1.00" }, { "1.7", "1.00" }, { "-0.2", "0.00" },
        };

        // Tracing the table: 0.999 × 10 = 9.99 gives row 9, so "0.90". 1.7 gives 17, limited to
        // row 10, so "1.00". -0.2 is limited to row 0.
        for (const auto& m : modes)
        {
            // Threshold is not a row attribute, so it must pass through as written. CompressorMode
            // keeps its original text, not the row's value.
            auto text = juce::String ("<VNLKavorok Threshold=\"-7.5\" CompressorMode=\"") + m.mode + "\"/>";

            ASSERT_TRUE (LegacyStateText::convert (text)) << m.mode;
            const auto element = juce::parseXML (text);
            ASSERT_NE (element, nullptr) << m.mode;
            EXPECT_EQ (element->getStringAttribute ("AttackMode"), m.attackMode) << m.mode;
            EXPECT_EQ (element->getStringAttribute ("Threshold"), "-7.5") << m.mode;
            EXPECT_EQ (element->getStringAttribute ("CompressorMode"), m.mode) << m.mode;
        }
    }
}
