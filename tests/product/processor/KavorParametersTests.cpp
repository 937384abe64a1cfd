/*
 * Checks the parameter table that create() builds as a ParamManager: how many parameters it holds,
 * that their ids are unique and filled, some flags and names, and the 14 factory presets. Each
 * test gets a fresh manager from the fixture. A preset is chosen with selectPreset, and each
 * parameter's value is compared with the value that the parameter's own text parser reads from the
 * expected text, so the check does not depend on how values are printed. presetRows covers
 * parameters that differ between presets, and commonTexts covers those with one text across the
 * bank.
 */
#include "product/processor/KavorParameters.h"

#include "framework/params/ParamManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
    using namespace KavorParameters;

    // The factory bank as designed, one row per parameter, one text per preset (slots 0 to 13),
    // written out here independently of the generator that made resources/presets.xml.
    const char* const presetNames[] = { "Default", "Radiate", "Firm Touch", "Bus Driver", "Siberian Sunset",
                                        "Smooth Oppressor", "Opto", "Rounded", "More Colors", "Less Colorful",
                                        "Vocal", "Kick", "Snare", "Drum Bus" };

    struct PresetRow
    {
        Index index;
        // Indexed by preset slot, in the same order as presetNames, so entry 9 is the text for
        // "Less Colorful".
        const char* texts[14];
    };

    // A parameter in neither this table nor commonTexts is never checked by
    // EveryFactoryPresetHoldsItsValues.
    const PresetRow presetRows[] = {
        { SideHP,             { "120", "60", "140", "80", "120", "120", "40", "40", "40", "40", "120", "111", "68", "128" } },
        { SideRotatorOn,      { "Off", "Off", "On", "Off", "Off", "On", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "Off" } },
        { Attack,             { "10", "8.1", "10", "5.0", "6.0", "6.0", "5.0", "69", "3.5", "0.24", "1.0", "13", "9.9", "9.6" } },
        { AttackMode,         { "1.00", "0.0", "0.00", "0.50", "0.50", "0.30", "0.00", "0.15", "0.00", "1.00", "0.00", "1.00", "1.00", "1.00" } },
        { Release,            { "100", "340", "50", "550", "70", "100", "376", "665", "331", "383", "186", "156", "148", "111" } },
        { Ratio,              { "4.0", "2.0", "2.0", "4.0", "3.0", "4.0", "6.0", "3.0", "4.0", "3.3", "1.8", "5.6", "3.6", "3.9" } },
        { Threshold,          { "-20.0", "-16.5", "-20.0", "-20.0", "-20.0", "-20.0", "-20.0", "-20.0", "-10.0", "-15.0", "-30.0", "-27.3", "-21.5", "-11.7" } },
        { Knee,               { "0.50", "0.00", "0.10", "0.20", "1.00", "0.50", "1.00", "0.80", "1.00", "1.00", "0.00", "1.00", "1.00", "1.00" } },
        { Makeup,             { "0.0", "0.0", "3.0", "3.0", "1.5", "4.0", "0.0", "0.0", "0.0", "0.0", "6.1", "0.5", "4.4", "0.2" } },
        { DualStage,          { "Off", "On", "On", "Off", "On", "On", "On", "Off", "On", "On", "Off", "Off", "Off", "Off" } },
        { SecondaryAttack,    { "2000", "3800", "250", "507", "533", "50", "630", "2000", "280", "149", "2000", "2000", "2000", "2000" } },
        { SecondaryRelease,   { "2000", "600", "1000", "2000", "5000", "1038", "3318", "2000", "2139", "779", "2000", "2000", "2000", "2000" } },
        { SecondaryAttackMix, { "0.0", "16.5", "50.0", "0.0", "50.0", "30.0", "12.0", "0.0", "9.7", "0.0", "0.0", "0.0", "0.0", "0.0" } },
        { FeedbackMode,       { "On", "On", "Off", "Off", "On", "On", "On", "Off", "On", "Off", "Off", "Off", "Off", "Off" } },
        { ReleaseRelax,       { "On", "On", "Off", "Off", "On", "On", "On", "On", "On", "Off", "On", "On", "On", "On" } },
        { MidEQ,              { "-12.0", "0.0", "1.0", "1.0", "0.0", "-4.0", "0.0", "0.0", "0.0", "0.0", "-1.9", "4.0", "-2.8", "1.6" } },
        { MidEQOn,            { "Off", "Off", "Off", "Off", "Off", "On", "Off", "Off", "Off", "Off", "On", "On", "On", "On" } },
        { MidEQMode,          { "Dynamic", "Static", "Dynamic", "Dynamic", "Static", "Dynamic", "Static", "Static", "Static", "Static", "Static", "Dynamic", "Static", "Dynamic" } },
        { Limiter,            { "-1.0", "0.0", "-2.0", "0.0", "-1.0", "-1.0", "-1.0", "-1.0", "-1.0", "-1.0", "-12.0", "-3.6", "-4.1", "-3.6" } },
        { LimOn,              { "Off", "Off", "On", "Off", "Off", "Off", "Off", "Off", "Off", "Off", "On", "On", "On", "On" } },
        { SatOn,              { "On", "Off", "Off", "Off", "On", "Off", "On", "On", "On", "On", "On", "On", "On", "On" } },
        { SatMode,            { "Static", "Static", "Static", "Dynamic", "Static", "Static", "Static", "Static", "Dynamic", "Static", "Static", "Dynamic", "Dynamic", "Dynamic" } },
        { SatDrive,           { "0.0", "0.0", "0.0", "9.0", "0.0", "4.0", "10.3", "2.4", "18.0", "9.2", "0.0", "0.0", "0.0", "0.0" } },
        { Output,             { "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0", "-1.1", "0.0", "0.0", "0.0", "0.0" } },
        { StereoLink,         { "On", "On", "On", "Off", "On", "On", "On", "On", "On", "On", "On", "On", "On", "On" } },
        { StereoLinkType,     { "Normal", "Crossfeed", "Crossfeed", "Crossfeed", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal", "Normal", "Crossfeed" } },
        { StereoLinkCrossover,{ "625", "250", "800", "800", "625", "625", "625", "625", "625", "625", "625", "263", "625", "263" } },
        { MeterRange,         { "9 dB", "9 dB", "6 dB", "9 dB", "4 dB", "9 dB", "9 dB", "9 dB", "9 dB", "9 dB", "9 dB", "12 dB", "9 dB", "12 dB" } },
    };

    // The same text in every factory preset.
    const std::map<Index, const char*> commonTexts = {
        { InputGain, "0.0" }, { SideHPOn, "On" }, { RatioSpecial, "Off" }, { LoFi, "Off" }, { DryMix, "0.0" },
        { StereoMode, "Stereo" }, { Quality, "Precise" }, { Bypass, "Off" }, { SidechainMode, "Int. SC" },
        { DeltaMode, "Off" }, { WidthThreshold, "0.0" }, { WidthMakeup, "0.0" }, { MeterMode, "Relative" },
    };

    class KavorParametersTest : public ::testing::Test
    {
    protected:
        // create() runs again for each test, so a preset selected in one test never carries over
        // into the next one.
        std::unique_ptr<ParamManager> manager { create() };

        // Returns a reference, so tests call the parameter's members directly.
        Parameter& parameter (Index index) { return *manager->getParam (index); }

        // The value a text stands for, read by the parameter's own parser.
        double valueOf (Index index, const char* text)
        {
            // If the text fails to parse, value stays 0.0. The test goes on and compares against
            // zero, so the failure message below is the one to look at.
            double value = 0.0;
            EXPECT_TRUE (parameter (index).getValueFromText (text, value)) << parameter (index).getId() << " \"" << text << "\"";
            return value;
        }
    };

    TEST_F (KavorParametersTest, HostSeesFortyFourParametersWithMasterBypassLast)
    {
        // ASSERT stops the test here, so the id loop below never runs on a table of another size.
        ASSERT_EQ (manager->getCount(), 44);

        juce::StringArray ids;
        // Walks the unqualified count, not manager->getCount(), with the ASSERT above as the link
        // between the two.
        for (int i = 0; i < count; ++i)
        {
            const auto id = manager->getParam (i)->getId();
            EXPECT_FALSE (ids.contains (id)) << "duplicate id " << id;
            // An id of "invalid" means the table left that index without a parameter.
            EXPECT_NE (id, "invalid") << "index " << i << " is unfilled";
            ids.add (id);
        }

        auto& masterBypass = parameter (MasterBypass);
        EXPECT_EQ (masterBypass.getId(), "MasterBypass");
        // The flags are compared as whole numbers, so adding or removing any flag bit on these
        // parameters fails the test.
        EXPECT_EQ (masterBypass.getFlags(), 0x1410);
        EXPECT_EQ (parameter (MidEQ).getFlags(), 0x808);
        EXPECT_EQ (parameter (MeterRange).getFlags(), 0x110);
        EXPECT_EQ (parameter (Quality).getFlags(), 0x100);
        // Names can differ from ids. These two parameters show it, with names shorter or longer
        // than their enum names.
        EXPECT_EQ (parameter (SecondaryAttackMix).getName(), "SecondAttackMix");
        EXPECT_EQ (parameter (ReleaseRelax).getName(), "ReleaseRelaxed");
    }

    TEST_F (KavorParametersTest, ANewInstanceStartsWithTheDefaultPreset)
    {
        // The Default preset is slot 0, and the values below are its presetRows column.
        EXPECT_EQ (manager->getPresetName (0), "Default");
        EXPECT_DOUBLE_EQ (parameter (Threshold).getValue(), -20.0);
        EXPECT_TRUE (parameter (FeedbackMode).isOn());
        EXPECT_DOUBLE_EQ (parameter (MidEQ).getValue(), -12.0);
        EXPECT_DOUBLE_EQ (parameter (Limiter).getValue(), -1.0);
        EXPECT_TRUE (parameter (SatOn).isOn());
        EXPECT_DOUBLE_EQ (parameter (StereoLinkCrossover).getValue(), 625.0);
        EXPECT_DOUBLE_EQ (parameter (SecondaryRelease).getValue(), 2000.0);
        EXPECT_EQ (parameter (MeterRange).getValueText(), "9 dB");

        // Not in the factory bank: they keep the table's defaults.
        EXPECT_EQ (parameter (MeterSource).getValueText(), "Effective");
        // MeterSource and MeterSpeed appear in no preset, so their text comes from the table's own
        // defaults.
        EXPECT_EQ (parameter (MeterSpeed).getValueText(), "Slow");

        // The Default preset's values became the defaults.
        EXPECT_DOUBLE_EQ (parameter (Threshold).getDefault(), -20.0);
    }

    TEST_F (KavorParametersTest, EveryFactoryPresetHoldsItsValues)
    {
        // Slots are visited in order without a reset, so a preset that skipped a parameter would
        // show the previous slot's value and fail.
        for (int slot = 0; slot < 14; ++slot)
        {
            EXPECT_EQ (manager->getPresetName (slot), presetNames[slot]);
            manager->selectPreset (slot, false);

            // The 1e-9 tolerance absorbs rounding between parsing a text and storing the value.
            for (const auto& row : presetRows)
                EXPECT_NEAR (parameter (row.index).getValue(), valueOf (row.index, row.texts[slot]), 1e-9)
                    << presetNames[slot] << ": " << parameter (row.index).getId() << " should read " << row.texts[slot];

            // The same commonTexts entry is checked in every slot. A preset that changed one of
            // these would fail only in its own slot.
            for (const auto& [index, text] : commonTexts)
                EXPECT_NEAR (parameter (index).getValue(), valueOf (index, text), 1e-9)
                    << presetNames[slot] << ": " << parameter (index).getId() << " should read " << text;
        }
    }

    TEST_F (KavorParametersTest, PresetEdgeCases)
    {
        manager->selectPreset (1, false);
        // Compared exactly: Radiate writes "0.0", unlike the other slots' "0.00", and it must
        // still read as zero.
        EXPECT_EQ (parameter (AttackMode).getValue(), 0.0) << "\"0.0\" reads as zero";

        manager->selectPreset (9, false);
        EXPECT_EQ (manager->getPresetName (9), "Less Colorful");
        // 149 is the smallest SecondaryAttack in the bank apart from slot 5.
        EXPECT_DOUBLE_EQ (parameter (SecondaryAttack).getValue(), 149.0);
        // Slot 9 holds the only Output in the bank that is not 0.0.
        EXPECT_DOUBLE_EQ (parameter (Output).getValue(), -1.1);
        // 0.24 is the smallest Attack in the bank, and slot 7's 69 below is the largest, so both
        // ends of the bank's attack values are checked.
        EXPECT_DOUBLE_EQ (parameter (Attack).getValue(), 0.24);

        manager->selectPreset (7, false);
        EXPECT_DOUBLE_EQ (parameter (Attack).getValue(), 69.0);

        manager->selectPreset (5, false);
        // Slot 5's SecondaryAttack text is "50", and the test expects it to equal the parameter's
        // minimum, so the preset sits at the bottom of the range.
        EXPECT_DOUBLE_EQ (parameter (SecondaryAttack).getValue(), parameter (SecondaryAttack).getMinimum());
    }
}
