/*
 * Builds the test product used by the preset tests. makeManager calls makeUnbuiltManager, which
 * creates the parameters, then builds the preset bank, then loads the factory presets from XML
 * text. LiveValues, setLive and expectLive set and check the six stored parameters as one group.
 * PrivateHomeTest points HOME at a new temporary folder in SetUp and deletes it in TearDown, and
 * getConfigFilePath resolves into that folder. Tests that need a clean folder in the middle of a
 * test call TearDown and then SetUp themselves.
 */
#pragma once

// A small product for the preset and undo tests: seven parameters of different classes, six
// preset slots (three factory, three user) and a private HOME so no test touches the real
// configuration folder.

#include "framework/params/BooleanParameter.h"
#include "framework/params/DecibelParameter.h"
#include "framework/params/DiscreteParameter.h"
#include "framework/params/LogTimeParameter.h"
#include "framework/params/ParamManager.h"
#include "framework/params/ConfigFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace presettest
{
    // The enum values double as indices for setParam and getParam. parameterCount (7) stays last
    // so that it counts the parameters before it.
    enum ParameterIndex
    {
        gain,      // DecibelParameter, -12..12 dB
        attack,    // LogTimeParameter, 0.1..600 ms
        mode,      // DiscreteParameter "Live|Eco|Precise|Insane", kept on preset recall
        toggle,    // BooleanParameter "Off|On"
        knee,      // Parameter 0..1, two decimals
        mix,       // Parameter 0..100 %, one decimal, alternate id "OldMix"
        bypass,    // BooleanParameter, not stored in presets
        parameterCount
    };

    constexpr int slotCount = 6;
    constexpr int userSlotCount = 3;
    // 6 - 3 = 3, so indices 3, 4 and 5 are user slots and 0 to 2 are factory slots.
    constexpr int firstUser = slotCount - userSlotCount;

    const juce::String configName ("VNL Kavor XQ.conf");

    inline std::unique_ptr<ParamManager> makeUnbuiltManager()
    {
        auto manager = std::make_unique<ParamManager> (parameterCount, slotCount, userSlotCount);
        manager->setParam (gain, new DecibelParameter ("Gain", "Gain", "dB", -12.0, 12.0, 0.0, 1, {}, ParameterFlags::decibels));
        manager->setParam (attack, new LogTimeParameter ("Attack", "Attack", 0.1, 600.0, 10.0, {}));
        manager->setParam (mode, new DiscreteParameter ("Mode", "Mode", {}, 0, 3, 2, "Live|Eco|Precise|Insane",
                                                        ParameterFlags::keepOnPresetRecall));
        manager->setParam (toggle, new BooleanParameter ("Toggle", "Toggle", {}, false, "Off|On", 0));
        manager->setParam (knee, new Parameter ("Knee", "Knee", {}, 0.0, 1.0, 0.5, 2, {}, 0));
        manager->setParam (mix, new Parameter ("Mix|OldMix", "Mix", "%", 0.0, 100.0, 0.0, 1, {}, 0));
        manager->setParam (bypass, new BooleanParameter ("MasterBypass", "MasterBypass", {}, false, "Off|On",
                                                         ParameterFlags::hostBypass | ParameterFlags::notStored
                                                             | ParameterFlags::noUndo));
        return manager;
    }

    /** The factory bank of the test product: texts as a bank document carries them. */
    inline const char* factoryBankText()
    {
        // Values are written as text: Mode and Toggle use choice names, and Gain, Attack, Knee and
        // Mix use numbers in their own units.
        return R"(<?xml version="1.0" encoding="UTF-8"?>
<presets>
  <preset _Name_="Default">
    <VantrelLabs Gain="-3.0" Attack="25" Mode="Precise" Toggle="On" Knee="0.25" Mix="10.0"/>
  </preset>
  <preset _Name_="Warm">
    <VantrelLabs Gain="2.5" Attack="5.0" Mode="Live" Toggle="Off" Knee="0.75" Mix="50.0"/>
  </preset>
  <preset _Name_="Punch">
    <VantrelLabs Gain="6.0" Attack="1.5" Mode="Eco" Toggle="On" Knee="0.00" Mix="0.0"/>
  </preset>
</presets>
)";
    }

    // The fields follow the enum order but leave out bypass, which presets do not store.
    struct LiveValues { double gain, attack, mode, toggle, knee, mix; };

    // The factory presets above, read back as numbers by hand.
    constexpr LiveValues defaultPreset { -3.0, 25.0, 2.0, 1.0, 0.25, 10.0 };
    constexpr LiveValues warmPreset    {  2.5,  5.0, 0.0, 0.0, 0.75, 50.0 };
    constexpr LiveValues punchPreset   {  6.0,  1.5, 1.0, 1.0, 0.0,  0.0 };

    /** Built and loaded as the product does at construction. */
    inline std::unique_ptr<ParamManager> makeManager()
    {
        auto manager = makeUnbuiltManager();
        // The bank is built before the factory presets are loaded into it; these tests never use
        // the opposite order.
        manager->buildPresetBank();
        const auto root = juce::parseXML (factoryBankText());
        manager->loadFactoryPresets (*root);
        return manager;
    }

    inline double value (const ParamManager& manager, int index)
    {
        // Values come in the parameter's own units: expectLive compares gain directly with -3.0
        // dB.
        return manager.getParam (index)->getValue();
    }

    inline void setValue (ParamManager& manager, int index, double v)
    {
        manager.getParam (index)->setValue (v, false);
    }

    inline void expectLive (const ParamManager& manager, const LiveValues& expected, const std::string& context)
    {
        EXPECT_DOUBLE_EQ (value (manager, gain), expected.gain) << context;
        EXPECT_DOUBLE_EQ (value (manager, attack), expected.attack) << context;
        EXPECT_DOUBLE_EQ (value (manager, mode), expected.mode) << context;
        EXPECT_DOUBLE_EQ (value (manager, toggle), expected.toggle) << context;
        EXPECT_DOUBLE_EQ (value (manager, knee), expected.knee) << context;
        EXPECT_DOUBLE_EQ (value (manager, mix), expected.mix) << context;
    }

    inline void setLive (ParamManager& manager, const LiveValues& v)
    {
        // Only the six parameters that presets store are set; bypass keeps whatever value it had.
        setValue (manager, gain, v.gain);
        setValue (manager, attack, v.attack);
        setValue (manager, mode, v.mode);
        setValue (manager, toggle, v.toggle);
        setValue (manager, knee, v.knee);
        setValue (manager, mix, v.mix);
    }

    inline void clearAllChangeBits (ParamManager& manager)
    {
        // Clearing every parameter's change bits lets a test see afterwards only the changes it
        // caused itself.
        for (int i = 0; i < manager.getCount(); ++i)
            manager.getParam (i)->testAndClearChangeBits (-1);
    }

    /** Points HOME at a fresh folder for each test; the configuration folder lives inside it. */
    class PrivateHomeTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // A random Uuid in the folder name keeps each test's HOME apart from folders left by
            // other runs.
            home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getNonexistentChildFile ("vnl-preset-tests-home-" + juce::Uuid().toString(), "", false);
            ASSERT_TRUE (home.createDirectory());
            ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
            ::unsetenv ("XDG_CONFIG_HOME");
            // With XDG_CONFIG_HOME unset, this check confirms that the configuration path resolves
            // inside the private home.
            ASSERT_TRUE (configFile().getFullPathName().startsWith (home.getFullPathName()));
        }

        void TearDown() override
        {
            // Deleting the whole home folder removes the settings file together with anything a
            // test left beside it.
            home.deleteRecursively();
        }

    public:

        // An empty name yields the configuration folder itself rather than a file inside it.
        juce::File configFolder() const   { return juce::File (getConfigFilePath ({})); }
        juce::File configFile() const     { return juce::File (getConfigFilePath (configName)); }

        void writeConfigText (const juce::String& text) const
        {
            // The folder may not exist yet in a fresh home, so it is created before the file is
            // written.
            ASSERT_TRUE (configFolder().createDirectory());
            ASSERT_TRUE (configFile().replaceWithText (text));
        }

        std::unique_ptr<juce::XmlElement> readConfig() const
        {
            // juce::parseXML returns null when the file is missing or cannot be parsed, so callers
            // check for null before using the result.
            return juce::parseXML (configFile());
        }

        juce::File home;
    };
}
