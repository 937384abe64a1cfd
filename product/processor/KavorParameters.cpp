/*
 * Builds the compressor's parameter manager. Small helpers wrap each parameter class with the
 * arguments most parameters share, and fillParameters puts one parameter into every Index slot.
 * The embedded factory bank is parsed once per process and loaded over the preset slots. create
 * runs these steps in a fixed order and hands the finished manager to its caller.
 */
#include "product/processor/KavorParameters.h"

#include "framework/params/BooleanParameter.h"
#include "framework/params/DecibelParameter.h"
#include "framework/params/DiscreteParameter.h"
#include "framework/params/FrequencyParameter.h"
#include "framework/params/LogTimeParameter.h"
#include "framework/params/ParamManager.h"
#include "framework/params/RatioParameter.h"
#include "framework/processor/EmbeddedResources.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace KavorParameters
{
namespace
{
    constexpr juce::int32 rateDependent = ParameterFlags::sampleRateDependent;
    constexpr juce::int32 decibels = ParameterFlags::decibels;
    // MeterRange, MeterMode and MeterSource take these flags; the processor's parameterChanged
    // sends none of the three to the engine, as they concern the editor's meters only.
    constexpr juce::int32 meterDisplay = ParameterFlags::keepOnPresetRecall | ParameterFlags::noUndo;

    const char* const offOn = "Off|On";

    // Flags a caller passes replace the default, so MidEQ names decibels again next to
    // rateDependent.
    Parameter* decibel (const char* id, const char* name, double min, double max, double def, juce::int32 flags = decibels)
    {
        return new DecibelParameter (id, name, "dB", min, max, def, 1, {}, flags);
    }

    Parameter* toggle (const char* id, const char* name, bool def, juce::int32 flags = 0)
    {
        return new BooleanParameter (id, name, {}, def, offOn, flags);
    }

    // The values run from 0 to max, one name per value in the list: MeterRange has max 8 and nine
    // names, so default 3 is "6 dB"; Quality has max 3 and default 2, precise in QualityLevel.
    Parameter* choice (const char* id, const char* name, int max, int def, const char* names, juce::int32 flags = 0)
    {
        return new DiscreteParameter (id, name, {}, 0, max, def, names, flags);
    }

    Parameter* logTime (const char* id, const char* name, double min, double max, double def)
    {
        return new LogTimeParameter (id, name, min, max, def, {});
    }

    void fillParameters (ParamManager& manager)
    {
        // Each call names its slot by Index, so the calls need not follow the enum's order:
        // MasterBypass, the last index, is set between Bypass and SidechainMode.
        auto set = [&manager] (Index index, Parameter* parameter) { manager.setParam (index, parameter); };

        set (InputGain,           decibel ("InputGain", "Input", -12.0, 12.0, 0.0));
        // SideHP, MidEQ and SatOn carry rateDependent; when Quality changes, the processor
        // re-applies every parameter with that flag, and SideHP reaches the engine divided by the
        // sample rate.
        set (SideHP,              new Parameter ("SideHP", "SC Filter Freq", "Hz", 40.0, 260.0, 120.0, 0, {}, rateDependent));
        set (SideHPOn,            toggle ("SideHPOn", "SC Filter On", true));
        set (SideRotatorOn,       choice ("SideRotatorOn", "SC Rotator", 2, 0, "Off|On|Hilbert"));
        // Times are in milliseconds; the processor divides them by 1000, so Attack's 0.1 to 600
        // reaches the engine as 0.0001 to 0.6 seconds.
        set (Attack,              logTime ("Attack", "Attack", 0.1, 600.0, 10.0));
        set (AttackMode,          new Parameter ("AttackMode", "Att.Mod", {}, 0.0, 1.0, 0.0, 2, {}, 0));
        set (Release,             logTime ("Release", "Release", 5.0, 2000.0, 100.0));
        set (Ratio,               new RatioParameter ("Ratio", "Ratio", 10.9, 4.0, 1.1));
        set (Threshold,           decibel ("Threshold", "Thresh.", -48.0, 0.0, -10.0));
        set (Knee,                new Parameter ("Knee", "Knee", {}, 0.0, 1.0, 0.5, 2, {}, 0));
        set (Makeup,              decibel ("Makeup", "Makeup", -12.0, 12.0, 0.0));
        set (DualStage,           toggle ("DualStage", "DualStage", false));
        set (SecondaryAttack,     logTime ("SecondaryAttack", "SecondaryAttack", 50.0, 5000.0, 2000.0));
        set (SecondaryRelease,    logTime ("SecondaryRelease", "SecondaryRelease", 50.0, 5000.0, 5000.0));
        // The processor passes 1 - mix / 100, so 0 to 50 % becomes 1.0 down to 0.5; DryMix
        // likewise reaches the engine divided by 100.
        set (SecondaryAttackMix,  new Parameter ("SecondaryAttackMix", "SecondAttackMix", "%", 0.0, 50.0, 0.0, 1, {}, 0));
        set (FeedbackMode,        toggle ("FeedbackMode", "Feedback", false));
        set (ReleaseRelax,        toggle ("ReleaseRelax", "ReleaseRelaxed", true));
        set (RatioSpecial,        toggle ("RatioSpecial", "RatioSpecial", false));
        set (MidEQ,               decibel ("MidEQ", "MidEQ", -12.0, 12.0, 0.0, decibels | rateDependent));
        // MidEQOn, LimOn and StereoLink are two-value choices named Off|On rather than toggles;
        // the processor reads them as integers with takeDspIntValue and treats any nonzero value
        // as on.
        set (MidEQOn,             choice ("MidEQOn", "MidEQOn", 1, 0, offOn));
        set (MidEQMode,           choice ("MidEQMode", "MidEQMode", 1, 0, "Static|Dynamic"));
        set (Limiter,             decibel ("Limiter", "Limiter", -20.0, 0.0, 0.0));
        set (LimOn,               choice ("LimOn", "Lim. Active", 1, 0, offOn));
        set (SatOn,               toggle ("SatOn", "SaturationOn", false, rateDependent));
        set (SatMode,             choice ("SatMode", "Saturation", 1, 0, "Static|Dynamic"));
        set (SatDrive,            decibel ("SatDrive", "SatDrive", 0.0, 18.0, 0.0));
        set (LoFi,                toggle ("LoFi", "LoFi", false));
        set (DryMix,              new Parameter ("DryMix", "DryMix", "%", 0.0, 100.0, 0.0, 1, {}, 0));
        set (Output,              decibel ("Output", "Output", -12.0, 12.0, 0.0));
        set (StereoLink,          choice ("StereoLink", "StereoLink", 1, 1, offOn));
        set (StereoLinkType,      choice ("StereoLinkType", "StereoLinkType", 1, 1, "Normal|Crossfeed"));
        // The processor divides this by the sample rate: at 48000 Hz the default 1500 reaches the
        // engine as 0.03125.
        set (StereoLinkCrossover, new FrequencyParameter ("StereoLinkCrossover", "StereoLinkCrossover", 10.0, 10000.0, 1500.0, 0.0, {}));
        set (StereoMode,          choice ("StereoMode", "Mode", 6, 6, "Mono|Left|Right|Sum|Diff|Sum Diff|Stereo"));
        set (Quality,             choice ("Quality", "Quality", 3, 2, "Live|Eco|Precise|Insane", ParameterFlags::keepOnPresetRecall));
        set (Bypass,              toggle ("Bypass", "Bypass", false, ParameterFlags::noUndo));
        set (MasterBypass,        toggle ("MasterBypass", "MasterBypass", false,
                                          ParameterFlags::hostBypass | ParameterFlags::notStored | ParameterFlags::noUndo));
        set (SidechainMode,       choice ("SidechainMode", "Sidechain Mode", 1, 0, "Int. SC|Ext. SC"));
        set (DeltaMode,           toggle ("DeltaMode", "Delta", false, ParameterFlags::noUndo));
        set (WidthThreshold,      decibel ("WidthThreshold", "Width.Thresh", -18.0, 18.0, 0.0));
        set (WidthMakeup,         decibel ("WidthMakeup", "Width.Makeup", -12.0, 12.0, 0.0));
        set (MeterRange,          choice ("MeterRange", "Meter Range", 8, 3, "2 dB|3 dB|4 dB|6 dB|9 dB|12 dB|18 dB|24 dB|32 dB", meterDisplay));
        set (MeterMode,           choice ("MeterMode", "Meter Mode", 1, 0, "Relative|Absolute", meterDisplay));
        set (MeterSource,         choice ("MeterSource", "Meter Source", 1, 1, "Internal|Effective", meterDisplay));
        set (MeterSpeed,          choice ("MeterSpeed", "Meter Speed", 1, 0, "Slow|Fast"));
    }

    std::unique_ptr<juce::XmlElement> parseFactoryBank()
    {
        int size = 0;
        const char* data = EmbeddedResources::getNamedResource ("presets_xml", size);

        if (data == nullptr || size <= 0)
            return {};

        // The text is built from exactly size bytes, so the resource needs no terminating zero; a
        // document that fails to parse yields a null element.
        const juce::String text (juce::CharPointer_UTF8 (data), (size_t) size);
        return juce::XmlDocument (text).getDocumentElement();
    }

    void loadFactoryPresets (ParamManager& manager)
    {
        // The bank is constant module data: parsed by the first instance of the process and only
        // read from then on (by any number of instances at once). Should it ever fail to parse,
        // the slots keep the values buildPresetBank filled them with rather than half a bank.
        static const std::unique_ptr<juce::XmlElement> bank = parseFactoryBank();

        if (bank != nullptr)
            manager.loadFactoryPresets (*bank);
    }
}

ParamManager* create()
{
    // The unique_ptr deletes the manager if a step throws, and release hands it over only after
    // every step has run. The parameters exist before buildPresetBank fills the slots, and the
    // factory bank loads last, over those slots.
    auto manager = std::make_unique<ParamManager> (count, presetSlotCount, userSlotCount);
    fillParameters (*manager);
    manager->buildPresetBank();
    loadFactoryPresets (*manager);
    return manager.release();
}

} // namespace KavorParameters
