#pragma once

#include "framework/params/PresetSlot.h"

#include <map>
#include <vector>

/** What an undo step puts back. */
enum UndoStepKind : juce::int32
{
    disabledStep = 0,   // never applied, described as ""
    SingleValue  = 1,
    PresetChange = 2,
    PresetValues = 3,
    ABSwitch     = 4,
    CopyAToB     = 5,
    CopyBToA     = 6,
    PresetRename = 7,
    MultiValue   = 8
};

/**
    One entry of the undo ring: the state an editor action is about to change, in the form its
    kind needs. Only the fields of its kind are filled.
*/
class UndoStep
{
public:
    /** A new step: empty name, everything else reset, stamped now. */
    UndoStep();

    /** Clears every field but the name and stamps the step now. */
    void reset();

    /** Coalesces another parameter into a value step: a single-value step for another parameter
        turns into a multi-value step; an entry already held keeps its older value. */
    void addParameter (int index, float oldValueToAdd);

    juce::String name;                       // PresetValues, PresetRename
    juce::int32 parameterIndex = 0;          // SingleValue
    float oldValue = 0.0f;                   // SingleValue: normalised value before the change
    std::vector<double> values;              // PresetValues, CopyAToB, CopyBToA: real values
    juce::int32 presetIndex = 0;             // PresetChange: the index current before the change
    juce::uint8 abSelection = 0;             // ABSwitch: 0 = A, 1 = B before the switch
    juce::uint8 abLinked = 0;                // CopyAToB, CopyBToA: the link before the copy
    std::map<juce::int32, float> parameterValues;   // MultiValue: normalised values before the change
    PresetMetadata metadata;                 // PresetValues, CopyAToB, CopyBToA
    juce::int32 kind = disabledStep;
    juce::uint32 timestamp = 0;              // juce::Time::getMillisecondCounter()
};
