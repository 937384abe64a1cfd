/*
 * Holds a plug-in parameter as a real value and a normalised 0..1 value, each in its own atomic,
 * mapped linearly between minimum and maximum, or reversed under the inverted flag. A narrower GUI
 * range clamps what getValue and getNormalisedValue report. Setters store both forms and raise
 * bits in an atomic change word that each consumer tests and clears. Text runs both ways: getText
 * uses the value-name labels or the decimals, and readNumberOrLabel parses a leading number or a
 * label. A snap value list is built from list text and drives snapNormalised and
 * findValueListIndex.
 */
#include "framework/params/Parameter.h"
#include "framework/params/SnapValueList.h"

#include <cmath>
#include <cstdio>
#include <limits>

//==============================================================================
Parameter::Parameter (const juce::String& idArgument, const juce::String& nameArgument,
                      const juce::String& unitArgument, double minimumArgument, double maximumArgument,
                      double defaultArgument, juce::int32 decimalsArgument,
                      const juce::String& valueNamesArgument, juce::int32 flagsArgument)
    : typeName ("Parameter"),
      id (idArgument),
      name (nameArgument.isNotEmpty() ? nameArgument : idArgument),
      unit (unitArgument),
      minimum (minimumArgument),
      maximum (maximumArgument),
      centre ((minimumArgument + maximumArgument) * 0.5),
      defaultValue (defaultArgument),
      guiDefault (defaultArgument),
      guiMinimum (minimumArgument),
      guiMaximum (maximumArgument),
      decimals (decimalsArgument),
      flags (flagsArgument)
{
    // Only the first bar splits, so "a|b|c" gives id "a" and alternate id "b|c"; a name defaulted
    // from the id still carries the bar.
    const auto bar = idArgument.indexOfChar ('|');

    if (bar >= 0)
    {
        alternateId = idArgument.substring (bar + 1);
        id = idArgument.substring (0, bar);
    }

    // The value starts inside the range; the default keeps what was asked for.
    auto v = defaultArgument;

    // With range 0..10 and default 12, the stored value is 10 while defaultValue keeps 12.
    if (v < minimum)
        v = minimum;
    else if (v > maximum)
        v = maximum;

    // No change bits are raised during construction; the normalised form is filled in by
    // recomputeNormalisedValue below.
    storeValue (v);

    if (valueNamesArgument.isNotEmpty())
    {
        // Labels are assigned only for one, two or three names; any other count leaves every label
        // empty while valueNames keeps the tokens.
        valueNames.addTokens (valueNamesArgument, "|", "\"");

        switch (valueNames.size())
        {
            case 1:
                minimumLabel = valueNames[0];
                break;
            case 2:
                minimumLabel = valueNames[0];
                maximumLabel = valueNames[1];
                break;
            case 3:
                minimumLabel = valueNames[0];
                centreLabel = valueNames[1];
                maximumLabel = valueNames[2];
                break;
            default:
                break;
        }
    }

    // Inside the base constructor, virtual calls reach only Parameter::convertTo0to1, so a
    // subclass mapping must call this again itself.
    recomputeNormalisedValue();
}

Parameter::~Parameter() = default;

void Parameter::recomputeNormalisedValue()
{
    // Goes through getValue, so the result reflects the GUI-clamped value, not the raw stored one.
    storeNormalised (convertTo0to1 (getValue()));
}

//==============================================================================
juce::String Parameter::getTypeName() const     { return typeName; }
juce::String Parameter::getId() const           { return id; }
bool Parameter::hasAlternateId() const          { return alternateId.isNotEmpty(); }
juce::String Parameter::getAlternateId() const  { return alternateId; }
juce::String Parameter::getName() const         { return name; }
juce::String Parameter::getUnit() const         { return unit; }
juce::int32 Parameter::getFlags() const         { return flags; }

float Parameter::getNormalisedValue() const
{
    // Ordered by value, so an inverted mapping still gives lower end first.
    const auto a = convertTo0to1 (guiMinimum);
    const auto b = convertTo0to1 (guiMaximum);
    const auto lower = juce::jmin (a, b);
    const auto upper = juce::jmax (a, b);
    // With range 0..10, GUI range 2..8 and stored normalised 0.9, the result is 0.8; when
    // inverted, a is 0.8 and b is 0.2, and the min/max ordering still gives 0.2..0.8.
    return juce::jmin (upper, juce::jmax (lower, normalisedOfStoredValue()));
}

float Parameter::normalisedOfStoredValue() const
{
    // Host automation writes without the hub's lock, so a write under it (a preset, a state)
    // can interleave with it and leave one writer's normalised value beside the other's real
    // value. The real value is what the DSP plays: the host and the editor get its normalised
    // value, which is the stored one whenever the two belong together.
    const auto real = getStoredValue();
    const auto normalised = getStoredNormalised();

    // Example: a preset stores value 5 while the host stores normalised 0.7; 0.7 maps to 7, not 5,
    // so the answer comes from 5's own mapping, 0.5.
    if (convertFrom0to1 (normalised) == real)
        return normalised;

    const auto own = convertTo0to1 (real);
    // Float rounding can make the round trip above miss the real value even though the pair
    // belongs together; this comparison catches that case.
    return own == normalised ? normalised : own;
}

void Parameter::setNormalisedValue (float normalised, bool force, juce::int32 bits)
{
    const auto real = convertFrom0to1 (normalised);

    // A call is skipped only when both stored forms already match; force writes and raises the
    // caller's bits regardless.
    if (! force && normalised == getStoredNormalised() && real == getStoredValue())
        return;

    storeNormalised (normalised);
    storeValue (real);
    addChangeBits (bits);
}

float Parameter::getNormalisedStep (bool useGuiRange) const
{
    const auto lo = useGuiRange ? guiMinimum : minimum;
    const auto hi = useGuiRange ? guiMaximum : maximum;
    // The raw count is 10^decimals steps per unit of span, e.g. one decimal over 0..10 gives 100,
    // and niceStepCount turns it into the count used here.
    const auto steps = niceStepCount (std::pow (10.0, decimals) * (hi - lo), lo, hi, 90.0);

    // The negated test also catches NaN, falling back to one step across the whole range.
    if (! (steps > 0.0))
        return 1.0f;

    auto step = 1.0 / steps;

    // Normalised values span the full range, so a GUI-range step is rescaled: with full range
    // 0..10 and GUI range 2..8, the factor is 0.6.
    if (useGuiRange && maximum != minimum)
        step *= (guiMaximum - guiMinimum) / (maximum - minimum);

    return (float) step;
}

double Parameter::roundToDecimals (double x, juce::int32 numDecimals) const
{
    if ((flags & ParameterFlags::noRounding) != 0)
        return x;

    const auto scale = std::pow (10.0, numDecimals);
    // Halves round upward: 1.25 at one decimal gives 1.3, and -1.25 gives -1.2.
    return std::floor (x * scale + 0.5) / scale;
}

double Parameter::roundForDisplay (double x) const
{
    return roundToDecimals (x, decimals);
}

juce::int32 Parameter::getNumSteps() const
{
    return 0;
}

void Parameter::setRangeAndDefault (double newMinimum, double newMaximum, double newDefault,
                                    juce::int32 newDecimals, bool keepRealValue)
{
    // The default is compared with guiDefault, so a change only to defaultValue does not prevent
    // the early return.
    if (newMinimum == minimum && newMaximum == maximum && newDecimals == decimals && newDefault == guiDefault)
        return;

    if (keepRealValue)
    {
        setRange (newMinimum, newMaximum);
        decimals = newDecimals;
        // The stored real value stays as it is and only its normalised position is recomputed;
        // getValue clamps the real value into the new range when it is read.
        storeNormalised (convertTo0to1 (getValue()));
        addChangeBits (ChangeBits::allConsumers);
    }
    else
    {
        // The control keeps its position; the real value follows the new range.
        const auto n = getNormalisedValue();
        setRange (newMinimum, newMaximum);
        decimals = newDecimals;
        setNormalisedValue (n, true, ChangeBits::allConsumers);
    }

    // rangeChanged is raised on both paths; the new default is written without the defaultChanged
    // bit.
    addChangeBits (ChangeBits::rangeChanged);
    defaultValue = newDefault;
    guiDefault = newDefault;
}

void Parameter::setGuiRange (double low, double high, double newGuiDefault, juce::int32 newDecimals)
{
    const auto oldValue = getValue();
    const auto oldNormalised = getNormalisedValue();

    addChangeBits (ChangeBits::guiRangeChanged);
    decimals = newDecimals;
    // The GUI range is cut to the full range: a low below minimum is lifted to minimum.
    guiMinimum = juce::jmax (minimum, low);
    guiMaximum = juce::jmin (maximum, high);
    guiDefault = newGuiDefault;

    // Consumer bits are raised only if the visible value or position moved, e.g. value 9 when the
    // GUI maximum drops to 8.
    if (getValue() != oldValue || getNormalisedValue() != oldNormalised)
        addChangeBits (ChangeBits::allConsumers);
}

void Parameter::setRange (double newMinimum, double newMaximum)
{
    // The GUI range is reset to the full range; the stored values, the centre and the change bits
    // are left as they are.
    minimum = newMinimum;
    maximum = newMaximum;
    guiMinimum = newMinimum;
    guiMaximum = newMaximum;
}

void Parameter::setValue (double newValue, bool force)
{
    // The normalised form comes from the clamped value while the real value is stored as given:
    // with range 0..10, setValue (15) stores 15 and 1.0, and getValue reports 10.
    const auto n = convertTo0to1 (newValue);

    if (! force && newValue == getStoredValue() && n == getStoredNormalised())
        return;

    storeValue (newValue);
    storeNormalised (n);
    addChangeBits (ChangeBits::allConsumers);
}

double Parameter::getDspValue() const
{
    return roundForDisplay (getValue());
}

juce::int32 Parameter::getDspIntValue() const
{
    // Rounds half up, so 2.5 gives 3 and -2.5 gives -2.
    return (juce::int32) std::floor (getDspValue() + 0.5);
}

bool Parameter::isOn() const
{
    return getValue() >= 0.5;
}

double Parameter::getValue() const
{
    // Every real-value read used by the DSP, the text and the on/off test passes through this GUI
    // clamp.
    return juce::jmin (guiMaximum, juce::jmax (guiMinimum, getStoredValue()));
}

// These tests use the full range, not the GUI range.
bool Parameter::isAtMinimum (double x) const    { return x <= minimum; }
bool Parameter::isValueAtMinimum() const        { return getValue() <= minimum; }
bool Parameter::isAtMaximum (double x) const    { return x >= maximum; }
bool Parameter::isValueAtMaximum() const        { return getValue() >= maximum; }
double Parameter::getMinimum() const            { return minimum; }
double Parameter::getMaximum() const            { return maximum; }
double Parameter::getDefault() const            { return defaultValue; }

void Parameter::setDefaultNormalised (float normalised)
{
    // The mapping clamps, so a normalised value outside 0..1 gives minimum or maximum.
    setDefault (convertFrom0to1 (normalised));
}

void Parameter::setDefault (double d)
{
    if (d == defaultValue)
        return;

    // guiDefault is not touched here.
    addChangeBits (ChangeBits::defaultChanged);
    defaultValue = d;
}

juce::int32 Parameter::getMinimumInt() const    { return (juce::int32) std::floor (minimum + 0.5); }
juce::int32 Parameter::getMaximumInt() const    { return (juce::int32) std::floor (maximum + 0.5); }
juce::int32 Parameter::getDefaultInt() const    { return (juce::int32) std::floor (defaultValue + 0.5); }

juce::String Parameter::getValueText() const            { return getText (getValue()); }
juce::String Parameter::getValueTextWithUnit() const    { return getTextWithUnit (getValue()); }

bool Parameter::setValueFromText (const juce::String& text)
{
    float n = 0.0f;

    if (! getNormalisedFromText (text, n))
        return false;

    // The write is forced, so re-entering the same text still notifies every consumer.
    setNormalisedValue (n, true, ChangeBits::allConsumers);
    return true;
}

//==============================================================================
double Parameter::convertFrom0to1 (float normalised) const
{
    auto a = (double) normalised;

    if ((flags & ParameterFlags::inverted) != 0)
        a = 1.0 - a;

    // The inversion is applied before the clamp. With range 20..20000, 0.5 maps to 10010; when
    // inverted, 0.25 maps as 0.75.
    if (a <= 0.0)
        return minimum;

    if (a >= 1.0)
        return maximum;

    return minimum + (maximum - minimum) * a;
}

float Parameter::convertTo0to1 (double x) const
{
    const auto span = maximum - minimum;
    // The value is clamped to the full range, not the GUI range.
    const auto v = juce::jmin (maximum, juce::jmax (minimum, x));

    // A range of one point has no position to map to; call it the start.
    auto n = span != 0.0 ? (v - minimum) / span : 0.0;

    // For a one-point range, an inverted mapping reports 1, not 0.
    if ((flags & ParameterFlags::inverted) != 0)
        n = 1.0 - n;

    return (float) n;
}

juce::String Parameter::getTextForNormalised (float normalised) const
{
    return getText (convertFrom0to1 (normalised));
}

juce::String Parameter::getTextWithUnitForNormalised (float normalised) const
{
    return getTextWithUnit (convertFrom0to1 (normalised));
}

juce::String Parameter::getText (double x) const
{
    // Labels are checked in the order minimum, maximum, centre. The centre label needs exact
    // equality with the centre fixed in the constructor.
    if (x <= minimum && minimumLabel.isNotEmpty())
        return minimumLabel;

    if (x >= maximum && maximumLabel.isNotEmpty())
        return maximumLabel;

    if (x == centre && centreLabel.isNotEmpty())
        return centreLabel;

    // Positive decimals print that many places after rounding; zero decimals go through
    // formatRounded.
    if (decimals != 0)
        return juce::String::formatted ("%.*f", (int) decimals, roundForDisplay (x));

    return formatRounded (x);
}

juce::String Parameter::getTextWithUnit (double x) const
{
    if (unit.isEmpty())
        return getText (x);

    // A label at either end is shown without the unit.
    if ((x <= minimum && minimumLabel.isNotEmpty()) || (x >= maximum && maximumLabel.isNotEmpty()))
        return getText (x);

    return getText (x) + " " + unit;
}

juce::String Parameter::formatRounded (double x)
{
    // NaN prints as 0 and out-of-range values stick at the int limits, e.g. 1e12 prints
    // 2147483647.
    const auto r = std::floor (x + 0.5);
    const auto clamped = juce::jlimit ((double) std::numeric_limits<int>::min(),
                                       (double) std::numeric_limits<int>::max(),
                                       std::isnan (r) ? 0.0 : r);
    return juce::String::formatted ("%d", (int) clamped);
}

bool Parameter::readLeadingNumber (const juce::String& text, double& result)
{
    double parsed = 0.0;

    // "12 dB" reads as 12 and "abc" fails; "nan" and "inf" scan as numbers but are refused by the
    // finiteness test.
    if (std::sscanf (text.toRawUTF8(), "%lf", &parsed) != 1 || ! std::isfinite (parsed))
        return false;

    result = parsed;
    return true;
}

bool Parameter::matchLabel (const juce::String& text, double& result, bool includeCentre) const
{
    // The whole text must equal the label, ignoring case; extra spaces prevent a match.
    if (minimumLabel.isNotEmpty() && minimumLabel.equalsIgnoreCase (text))
    {
        result = minimum;
        return true;
    }

    if (maximumLabel.isNotEmpty() && maximumLabel.equalsIgnoreCase (text))
    {
        result = maximum;
        return true;
    }

    if (includeCentre && centreLabel.isNotEmpty() && centreLabel.equalsIgnoreCase (text))
    {
        result = centre;
        return true;
    }

    return false;
}

bool Parameter::getValueFromText (const juce::String& text, double& result) const
{
    // The identity conversion applies no unit. Numbers are tried before labels, so a label that
    // begins with digits reads as that number.
    return readNumberOrLabel (text, result, true, [] (double v) { return v; });
}

bool Parameter::getValueFromTextWithUnit (const juce::String& text, double& result) const
{
    return getValueFromText (text, result);
}

bool Parameter::getNormalisedFromText (const juce::String& text, float& normalised) const
{
    double v = 0.0;
    // The normalised output is written even on failure, taken from the current value that
    // readNumberOrLabel hands back.
    const auto ok = getValueFromText (text, v);
    normalised = convertTo0to1 (v);
    return ok;
}

bool Parameter::getNormalisedFromTextWithUnit (const juce::String& text, float& normalised) const
{
    double v = 0.0;
    const auto ok = getValueFromTextWithUnit (text, v);
    normalised = convertTo0to1 (v);
    return ok;
}

//==============================================================================
bool Parameter::hasChangeBits (juce::int32 bits) const
{
    return (changeWord.load (std::memory_order_acquire) & bits) != 0;
}

bool Parameter::testAndClearChangeBits (juce::int32 bits)
{
    // One atomic step: bits another thread sets meanwhile are either cleared here and reported,
    // or survive for the next test.
    return (changeWord.fetch_and (~bits, std::memory_order_acq_rel) & bits) != 0;
}

void Parameter::addChangeBits (juce::int32 bits)
{
    // fetch_or merges bits, so concurrent writers cannot erase each other's bits.
    changeWord.fetch_or (bits, std::memory_order_acq_rel);
}

//==============================================================================
void Parameter::makeValueList()
{
    // Same raw count as getNormalisedStep but with 15 instead of 90. Each entry is turned into
    // text and then parsed back by setValueList, so labels survive through matchLabel.
    const auto steps = niceStepCount (std::pow (10.0, decimals) * (maximum - minimum), minimum, maximum, 15.0);
    const auto step = 1.0 / steps;

    juce::String text;
    double n = 0.0;
    int count = 0;

    // The loop body always runs once, so the list starts at normalised 0 even if the step is
    // unusable.
    do
    {
        text << getTextForNormalised ((float) n) << ",";
        n += step;
    }
    while (step > 0.0 && n <= 1.0 && ++count < SnapValueList::maxValues);

    if (text.endsWithChar (','))
        text = text.dropLastCharacters (1);

    setValueList (text);
}

bool Parameter::isLinearScale() const
{
    return true;
}

void Parameter::setValueList (const juce::String& text)
{
    // clearQuick empties the list but keeps its storage.
    valueList.clearQuick();

    if (! SnapValueList::isRangeForm (text))
    {
        const auto pieces = SnapValueList::splitValueForm (text);

        for (int i = 0; i < pieces.size(); ++i)
        {
            double v = 0.0;

            if (! getValueFromText (pieces[i], v))
                continue;

            // Only a first piece that parses can prepend the minimum: "5" on 0..10 gives 0, 5, 10.
            if (i == 0 && v != getMinimum())
                SnapValueList::append (valueList, getMinimum());

            // A false from append ends the list early.
            if (! SnapValueList::append (valueList, v))
                break;
        }

        const auto last = valueList.isEmpty() ? 0.0 : valueList.getLast();

        if (last != getMaximum())
            SnapValueList::append (valueList, getMaximum());

        return;
    }

    const auto form = SnapValueList::parseRangeForm (text);

    // Bounds that are missing or fail to parse fall back to the GUI range.
    double low = guiMinimum;
    double high = guiMaximum;

    if (form.low.isNotEmpty() && ! getValueFromText (form.low, low))
        low = guiMinimum;

    if (form.high.isNotEmpty() && ! getValueFromText (form.high, high))
        high = guiMaximum;

    // Normalised walks accumulate in single precision, as the lists always have. Each walk
    // ends when the next position does not lie beyond the last one (a zero, negative or
    // too small step) or the list is full.
    auto walkNormalised = [this] (float p, float q, float d)
    {
        for (auto n = p; q >= n;)
        {
            if (! SnapValueList::append (valueList, convertFrom0to1 (n)))
                return;

            const auto next = n + d;

            if (! (next > n))
                return;

            n = next;
        }
    };

    switch (form.kind)
    {
        case SnapValueList::StepKind::normalisedSteps:
        {
            const auto p = convertTo0to1 (low);
            const auto q = convertTo0to1 (high);
            // count divisions give count + 1 points, e.g. 4 over 0..1 gives 0, 0.25, 0.5, 0.75, 1.
            walkNormalised (p, q, (q - p) / (float) form.count);
            break;
        }

        case SnapValueList::StepKind::realSteps:
        case SnapValueList::StepKind::plain:
        {
            // Plain steps on a non-linear scale become the normalised distance from low to low +
            // size. Real steps, and plain steps on a linear scale, walk in real units: 0..10 by
            // 2.5 gives 0, 2.5, 5, 7.5, 10.
            if (form.kind == SnapValueList::StepKind::plain && ! isLinearScale())
            {
                const auto p = convertTo0to1 (low);
                walkNormalised (p, convertTo0to1 (high), convertTo0to1 (low + form.size) - p);
                break;
            }

            for (auto v = low; v <= high;)
            {
                if (! SnapValueList::append (valueList, v))
                    break;

                const auto next = v + form.size;

                if (! (next > v))
                    break;

                v = next;
            }

            break;
        }
    }
}

juce::String Parameter::getValueListText() const
{
    juce::StringArray texts;

    for (auto v : valueList)
        texts.add (getText (v));

    return texts.joinIntoString (",");
}

float Parameter::snapNormalised (float x) const
{
    auto best = 0.0f;
    // Position 0 is an implicit candidate at distance x, and entries replace it only when strictly
    // nearer. On 0..10 with list 2, 5, 10 and x = 0.3, the result is 0.2.
    auto distance = x;

    for (auto v : valueList)
    {
        const auto t = convertTo0to1 (v);
        const auto d = std::abs (t - x);

        if (d < distance)
        {
            best = t;
            distance = d;
        }
    }

    // 0 and 1 are always candidates; 1 only wins when strictly nearer.
    if (distance > std::abs (1.0f - x))
        return 1.0f;

    return best;
}

juce::int32 Parameter::findValueListIndex (float x) const
{
    // The search compares mapped floats for exact equality. When the snap lands on an implicit 0
    // or 1 that is not in the list, the fallback picks the first or the last index; an empty list
    // then gives -1 at or above one half.
    const auto s = snapNormalised (x);

    for (int i = 0; i < valueList.size(); ++i)
        if (convertTo0to1 (valueList.getUnchecked (i)) == s)
            return i;

    return x < 0.5f ? 0 : valueList.size() - 1;
}

//==============================================================================
Parameter* invalidParameter()
{
    // Its name defaults to "invalid", with range 0..1, default 0 and no decimals. A function-local
    // static is constructed once, with thread-safe initialisation.
    static Parameter invalid ("invalid", {}, {}, 0.0, 1.0, 0.0, 0, {}, 0);
    return &invalid;
}

namespace
{
    // Built when the module loads, so no lookup on the audio thread is ever the one that
    // constructs it.
    [[maybe_unused]] Parameter* const invalidParameterAtLoad = invalidParameter();
}
