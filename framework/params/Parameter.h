#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>

// Bits of a parameter's flag word.
namespace ParameterFlags
{
    constexpr juce::int32 noRounding         = 0x1;    // roundToDecimals / roundForDisplay pass values through
    constexpr juce::int32 notAutomatable     = 0x4;    // the host adapter reports it as not automatable
    constexpr juce::int32 sampleRateDependent = 0x8;   // re-sent to the DSP when the rate or quality changes
    constexpr juce::int32 noUndo             = 0x10;   // editor changes push no undo step
    constexpr juce::int32 inverted           = 0x20;   // linear mapping runs from maximum (0) to minimum (1)
    constexpr juce::int32 keepOnPresetRecall = 0x100;  // left alone when a preset is recalled with "keep"
    constexpr juce::int32 meta               = 0x200;  // host meta parameter, served on every audio slice
    constexpr juce::int32 notStored          = 0x400;  // left out of presets and preference files
    constexpr juce::int32 decibels           = 0x800;  // a gain in dB (informational)
    constexpr juce::int32 hostBypass         = 0x1000; // its host adapter is the processor's bypass
}

// Bits of a parameter's change word. Writers set bits; each consumer test-and-clears its own.
namespace ChangeBits
{
    constexpr juce::int32 dsp          = 0x1;     // audio side hands it to the parameter-changed hook
    constexpr juce::int32 editor       = 0x2;     // the editor refreshes the control
    constexpr juce::int32 host         = 0x4;     // the host is told the new value
    constexpr juce::int32 allConsumers = 0xffff;  // every value change sets all sixteen consumer bits
    constexpr juce::int32 rangeChanged    = 0x10000;
    constexpr juce::int32 guiRangeChanged = 0x20000;
    constexpr juce::int32 defaultChanged  = 0x40000;
}

/**
    One plug-in parameter in its three forms: the real value (in the parameter's unit), the
    normalised value (0..1, what hosts and controls use) and its display text, plus the value
    handed to the DSP, a flag word and a change word shared by the DSP, the editor and the host.

    The change word, the real value and the normalised value are read without a lock by the
    audio thread, the editor and the host adapters; they are atomics so every read sees a whole
    value and no consumer loses bits that another thread set or cleared.
*/
class Parameter
{
public:
    /** The id may carry an alternate id after a "|"; an empty name takes the whole id argument.
        valueNames are separated by "|" (double quotes protect a "|"). */
    Parameter (const juce::String& id, const juce::String& name, const juce::String& unit,
               double minimum, double maximum, double defaultValue, juce::int32 decimals,
               const juce::String& valueNames, juce::int32 flags);

    virtual ~Parameter();

    virtual juce::String getTypeName() const;
    virtual juce::String getId() const;
    virtual bool hasAlternateId() const;
    virtual juce::String getAlternateId() const;
    virtual juce::String getName() const;
    virtual juce::String getUnit() const;
    virtual juce::int32 getFlags() const;

    /** The stored normalised value, clamped into the normalised GUI range. */
    virtual float getNormalisedValue() const;
    virtual void setNormalisedValue (float normalised, bool force, juce::int32 bits);
    virtual float getNormalisedStep (bool useGuiRange) const;

    virtual double roundToDecimals (double x, juce::int32 numDecimals) const;
    virtual double roundForDisplay (double x) const;

    /** 0 means continuous. */
    virtual juce::int32 getNumSteps() const;

    virtual void setRangeAndDefault (double minimum, double maximum, double defaultValue,
                                     juce::int32 decimals, bool keepRealValue);
    virtual void setGuiRange (double low, double high, double guiDefault, juce::int32 decimals);
    virtual void setRange (double minimum, double maximum);

    /** Stores the real value unclamped; getValue() clamps it into the GUI range. */
    virtual void setValue (double value, bool force);

    // Audio-thread safe: no allocation, no lock.
    virtual double getDspValue() const;
    virtual juce::int32 getDspIntValue() const;
    virtual bool isOn() const;
    virtual double getValue() const;

    virtual bool isAtMinimum (double x) const;
    virtual bool isValueAtMinimum() const;
    virtual bool isAtMaximum (double x) const;
    virtual bool isValueAtMaximum() const;

    virtual double getMinimum() const;
    virtual double getMaximum() const;
    virtual double getDefault() const;
    virtual void setDefaultNormalised (float normalised);
    virtual void setDefault (double defaultValue);
    virtual juce::int32 getMinimumInt() const;
    virtual juce::int32 getMaximumInt() const;
    virtual juce::int32 getDefaultInt() const;

    virtual juce::String getValueText() const;
    virtual juce::String getValueTextWithUnit() const;
    /** Returns false and changes nothing when the text does not parse. */
    virtual bool setValueFromText (const juce::String& text);

    virtual double convertFrom0to1 (float normalised) const;
    virtual float convertTo0to1 (double value) const;

    virtual juce::String getTextForNormalised (float normalised) const;
    virtual juce::String getTextWithUnitForNormalised (float normalised) const;
    virtual juce::String getText (double value) const;
    virtual juce::String getTextWithUnit (double value) const;

    /** On failure value receives the current value. A text that reads as nan or inf fails. */
    virtual bool getValueFromText (const juce::String& text, double& value) const;
    virtual bool getValueFromTextWithUnit (const juce::String& text, double& value) const;
    virtual bool getNormalisedFromText (const juce::String& text, float& normalised) const;
    virtual bool getNormalisedFromTextWithUnit (const juce::String& text, float& normalised) const;

    // Change word: atomic read-modify-write, safe from any thread.
    virtual bool hasChangeBits (juce::int32 bits) const;
    /** Clears all of bits; true when any of them was set. */
    virtual bool testAndClearChangeBits (juce::int32 bits);
    virtual void addChangeBits (juce::int32 bits);

    /** Gives the parameter its default snap value list (from its range and decimals). */
    virtual void makeValueList();
    /** Whether real-unit steps of a snap list text are taken in real units. */
    virtual bool isLinearScale() const;

    // Snap value list (see SnapValueList.h for the text forms).
    /** Replaces the snap list by the one the text describes; never longer than SnapValueList::maxValues. */
    void setValueList (const juce::String& text);
    juce::String getValueListText() const;
    const juce::Array<double>& getValueList() const noexcept   { return valueList; }
    float snapNormalised (float normalised) const;
    juce::int32 findValueListIndex (float normalised) const;

    double getGuiMinimum() const noexcept   { return guiMinimum; }
    double getGuiMaximum() const noexcept   { return guiMaximum; }
    double getGuiDefault() const noexcept   { return guiDefault; }
    double getCentre() const noexcept       { return centre; }
    juce::int32 getDecimals() const noexcept { return decimals; }
    const juce::StringArray& getValueNames() const noexcept { return valueNames; }
    juce::String getMinimumLabel() const    { return minimumLabel; }
    juce::String getMaximumLabel() const    { return maximumLabel; }
    juce::String getCentreLabel() const     { return centreLabel; }

    /** Reads a leading decimal number as C's sscanf "%lf" does (blanks skipped, the rest
        ignored), refusing nan and inf: they are no value for any parameter. */
    static bool readLeadingNumber (const juce::String& text, double& result);

protected:
    juce::String typeName;
    juce::String id;
    juce::String alternateId;
    juce::String name;
    juce::String unit;
    double minimum;
    double maximum;
    double centre;
    std::atomic<double> defaultValue;   // preset recall moves it while host adapters read it
    double guiDefault;
    double guiMinimum;
    double guiMaximum;
    juce::int32 decimals;
    juce::StringArray valueNames;
    juce::String minimumLabel;
    juce::String maximumLabel;
    juce::String centreLabel;
    juce::int32 flags;
    std::atomic<float> normalisedValue { 0.0f };
    std::atomic<juce::int32> changeWord { 0 };
    juce::Array<double> valueList;
    std::atomic<double> value { 0.0 };

    double getStoredValue() const noexcept      { return value.load (std::memory_order_relaxed); }
    float getStoredNormalised() const noexcept  { return normalisedValue.load (std::memory_order_relaxed); }
    void storeValue (double v) noexcept         { value.store (v, std::memory_order_relaxed); }
    void storeNormalised (float n) noexcept     { normalisedValue.store (n, std::memory_order_relaxed); }

    /** The stored normalised value when it belongs to the stored real value, else the real
        value's own normalised value. */
    float normalisedOfStoredValue() const;

    /** Subclasses with their own mapping call this at the end of their constructor. */
    void recomputeNormalisedValue();

    /** "%d" of floor (x + 0.5), kept inside int so that a wild value cannot overflow. */
    static juce::String formatRounded (double x);

    /** Matches the minimum, then the maximum, then the centre label, ignoring case. */
    bool matchLabel (const juce::String& text, double& result, bool includeCentre) const;

    /** The reading every text entry shares: the leading number (a decimal comma read as a point)
        handed through toValue, which applies whatever unit the text names; else a label. On
        failure result receives the current value. */
    template <typename ToValue>
    bool readNumberOrLabel (const juce::String& text, double& result, bool includeCentre, ToValue&& toValue) const
    {
        auto v = getValue();

        // The unit a text names can carry a finite number past the double range (1e308 s):
        // such a text is as unreadable as "inf".
        if (readLeadingNumber (text.replaceCharacter (',', '.'), v))
        {
            const auto converted = toValue (v);

            if (std::isfinite (converted))
            {
                result = converted;
                return true;
            }

            v = getValue();
        }

        if (matchLabel (text, result, includeCentre))
            return true;

        result = v;
        return false;
    }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Parameter)
};

/** The shared parameter named "invalid" that answers every bad or unfilled index of a list.
    Never null; it lives as long as the module. */
Parameter* invalidParameter();
