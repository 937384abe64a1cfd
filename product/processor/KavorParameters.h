#pragma once

class ParamManager;

// The compressor's 44 parameters in host order, with their index constants: the index is the
// host order, the index the DSP dispatch switches on and the index of the editor's controls.
namespace KavorParameters
{
    enum Index
    {
        InputGain, SideHP, SideHPOn, SideRotatorOn, Attack, AttackMode, Release, Ratio, Threshold, Knee,
        Makeup, DualStage, SecondaryAttack, SecondaryRelease, SecondaryAttackMix, FeedbackMode, ReleaseRelax,
        RatioSpecial, MidEQ, MidEQOn, MidEQMode, Limiter, LimOn, SatOn, SatMode, SatDrive, LoFi, DryMix, Output,
        StereoLink, StereoLinkType, StereoLinkCrossover, StereoMode, Quality, Bypass, SidechainMode, DeltaMode,
        WidthThreshold, WidthMakeup, MeterRange, MeterMode, MeterSource, MeterSpeed, MasterBypass,
        count
    };

    /** The values of Quality, as the engine takes them. */
    enum QualityLevel { live, eco, precise, insane };

    constexpr int presetSlotCount = 38;
    constexpr int userSlotCount = 24;

    /** A new manager (the caller owns it) holding the 44 parameters, the named preset bank and the
        factory presets, with the Default preset applied. */
    ParamManager* create();
}
