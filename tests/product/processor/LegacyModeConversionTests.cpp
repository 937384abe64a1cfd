/*
 * Tests makeLegacyModeAttributes, which turns a legacy mode value into a string of XML attribute
 * assignments. A table pins the exact text for chosen modes. A second test checks that values
 * below zero, NaN and minus infinity give the 0.0 text, and that values above one and plus
 * infinity give the 1.0 text. The third test builds the eleven texts for modes 0.0, 0.1 … 1.0. It
 * requires every attribute in them to name a parameter of the set built by
 * KavorParameters::create, with a text that parses to a value inside that parameter's range.
 */
#include "product/processor/KavorParameters.h"
#include "product/processor/LegacyModeConversion.h"

#include "framework/params/ParamManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
    struct ModeCase
    {
        // The legacy value passed to makeLegacyModeAttributes.
        double mode;
        // Exact expected text, including the space after the last attribute.
        const char* expected;
    };

    // The expected texts show the mode being taken down to a tenth before a row is chosen: 0.29
    // expects the 0.20 text, 0.75 the 0.70 text and 0.999 the 0.90 text. Exactly 1.0 reaches the
    // last row, and the 0.3 and 0.29 pair pins one row boundary from both sides.
    const ModeCase modeCases[] = {
        { 0.5,   "AttackMode=\"0.50\" DualStage=\"On\" SatOn=\"Off\" FeedbackMode=\"On\" ReleaseRelax=\"On\" SideRotatorOn=\"Off\" "
                 "SecondaryAttack=\"3800\" SecondaryAttackMix=\"16.5\" SecondaryRelease=\"600\" StereoLink=\"On\" StereoLinkType=\"Normal\" " },
        { 0.0,   "AttackMode=\"0.00\" DualStage=\"Off\" SatOn=\"On\" FeedbackMode=\"Off\" ReleaseRelax=\"On\" SideRotatorOn=\"Off\" "
                 "SecondaryAttack=\"2000\" SecondaryAttackMix=\"0.0\" SecondaryRelease=\"2000\" StereoLink=\"On\" StereoLinkType=\"Normal\" " },
        { 0.3,   "AttackMode=\"0.30\" DualStage=\"On\" SatOn=\"On\" FeedbackMode=\"On\" ReleaseRelax=\"Off\" SideRotatorOn=\"Off\" "
                 "SecondaryAttack=\"280\" SecondaryAttackMix=\"9.7\" SecondaryRelease=\"2100\" StereoLink=\"On\" StereoLinkType=\"Normal\" " },
        { 0.29,  "AttackMode=\"0.20\" DualStage=\"Off\" SatOn=\"On\" FeedbackMode=\"On\" ReleaseRelax=\"Off\" SideRotatorOn=\"On\" "
                 "SecondaryAttack=\"2000\" SecondaryAttackMix=\"0.0\" SecondaryRelease=\"2000\" StereoLink=\"On\" StereoLinkType=\"Normal\" " },
        { 0.75,  "AttackMode=\"0.70\" DualStage=\"On\" SatOn=\"Off\" FeedbackMode=\"Off\" ReleaseRelax=\"Off\" SideRotatorOn=\"Off\" "
                 "SecondaryAttack=\"50\" SecondaryAttackMix=\"0.0\" SecondaryRelease=\"800\" StereoLink=\"On\" StereoLinkType=\"Normal\" " },
        { 0.999, "AttackMode=\"0.90\" DualStage=\"Off\" SatOn=\"Off\" FeedbackMode=\"Off\" ReleaseRelax=\"Off\" SideRotatorOn=\"Off\" "
                 "SecondaryAttack=\"2000\" SecondaryAttackMix=\"0.0\" SecondaryRelease=\"2000\" StereoLink=\"On\" StereoLinkType=\"Normal\" " },
        { 1.0,   "AttackMode=\"1.00\" DualStage=\"Off\" SatOn=\"On\" FeedbackMode=\"Off\" ReleaseRelax=\"On\" SideRotatorOn=\"Off\" "
                 "SecondaryAttack=\"2000\" SecondaryAttackMix=\"0.0\" SecondaryRelease=\"2000\" StereoLink=\"On\" StereoLinkType=\"Normal\" " },
    };

    TEST (LegacyModeConversion, RowsGiveTheirAttributeTexts)
    {
        // Each failure message carries the mode, so the failing row can be told apart inside the
        // loop.
        for (const auto& c : modeCases)
            EXPECT_EQ (makeLegacyModeAttributes (c.mode), juce::String (c.expected)) << "mode " << c.mode;
    }

    TEST (LegacyModeConversion, ModesOutsideTheRangeAndNonNumbersPickTheEndRows)
    {
        // The end rows, used as the reference for every out-of-range input below.
        const auto row0 = makeLegacyModeAttributes (0.0);
        const auto row10 = makeLegacyModeAttributes (1.0);

        EXPECT_EQ (makeLegacyModeAttributes (-0.2), row0);
        EXPECT_EQ (makeLegacyModeAttributes (-1e300), row0);
        // NaN has no order, so this pins that it falls to the first row rather than the last.
        EXPECT_EQ (makeLegacyModeAttributes (std::numeric_limits<double>::quiet_NaN()), row0);
        EXPECT_EQ (makeLegacyModeAttributes (-std::numeric_limits<double>::infinity()), row0);
        EXPECT_EQ (makeLegacyModeAttributes (1.5), row10);
        EXPECT_EQ (makeLegacyModeAttributes (1e300), row10);
        EXPECT_EQ (makeLegacyModeAttributes (std::numeric_limits<double>::infinity()), row10);
    }

    TEST (LegacyModeConversion, EveryRowParsesIntoTheParametersWithinRange)
    {
        // The unique_ptr owns the manager and frees it when the test ends.
        std::unique_ptr<ParamManager> manager (KavorParameters::create());

        for (int row = 0; row <= 10; ++row)
        {
            // row / 10.0 steps through 0.0, 0.1 … 1.0, one mode per row.
            const auto text = makeLegacyModeAttributes (row / 10.0);
            EXPECT_FALSE (text.contains ("Hilbert"));
            EXPECT_TRUE (text.endsWith ("StereoLink=\"On\" StereoLinkType=\"Normal\" "));

            // Wrapping the text in an empty-element tag lets parseXML read it as attributes; the
            // trailing space before "/>" is legal XML.
            const auto element = juce::parseXML ("<VantrelLabs " + text + "/>");
            // A null element means the text is not valid attribute syntax; ASSERT stops here
            // instead of dereferencing it.
            ASSERT_NE (element, nullptr) << "row " << row;

            for (int i = 0; i < element->getNumAttributes(); ++i)
            {
                const auto id = element->getAttributeName (i);
                // Linear search by id; if two parameters shared an id, the last one would be
                // checked.
                Parameter* parameter = nullptr;
                for (int p = 0; p < manager->getCount(); ++p)
                    if (manager->getParam (p)->getId() == id)
                        parameter = manager->getParam (p);

                ASSERT_NE (parameter, nullptr) << "row " << row << ": no parameter " << id;
                double value = 0.0;
                // The parameter must accept the attribute text, or the range checks below would
                // compare the default 0.0.
                ASSERT_TRUE (parameter->getValueFromText (element->getAttributeValue (i), value)) << "row " << row << ": " << id;
                EXPECT_GE (value, parameter->getMinimum()) << "row " << row << ": " << id;
                EXPECT_LE (value, parameter->getMaximum()) << "row " << row << ": " << id;
            }
        }
    }
}
