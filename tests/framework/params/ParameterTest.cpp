/*
 * Checks the base Parameter: an id of the form a|b split into id and alternate id, labels taken
 * from one to three value names, display text and its rounding, and parsing that rejects NaN and
 * infinity. It also covers linear and inverted normalised mapping, changes to the range and the
 * GUI range, and the change-bit word that tells consumers something moved. The last two tests run
 * writers on two or more threads against one parameter. They check that no change bit is lost and
 * that the real and normalised forms agree after each round.
 */
#include "framework/params/Parameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

//==============================================================================
TEST (ParameterConstruction, IdAlternateIdAndName)
{
    // With no name given, the id also serves as the name.
    Parameter plain ("Gain", {}, "dB", -12.0, 12.0, 0.0, 1, {}, 0);
    EXPECT_EQ (plain.getId(), "Gain");
    EXPECT_FALSE (plain.hasAlternateId());
    EXPECT_EQ (plain.getName(), "Gain");
    EXPECT_EQ (plain.getTypeName(), "Parameter");

    // Only the first | splits: all that follows is the alternate id, and with no name the whole
    // string is the name.
    Parameter twoIds ("a|b", {}, {}, 0.0, 1.0, 0.0, 0, {}, 0);
    EXPECT_EQ (twoIds.getId(), "a");
    EXPECT_TRUE (twoIds.hasAlternateId());
    EXPECT_EQ (twoIds.getAlternateId(), "b");
    EXPECT_EQ (twoIds.getName(), "a|b");

    // A given name replaces the full id string as the name, while the split still happens.
    Parameter threeIds ("a|b|c", "Shown", {}, 0.0, 1.0, 0.0, 0, {}, 0);
    EXPECT_EQ (threeIds.getId(), "a");
    EXPECT_EQ (threeIds.getAlternateId(), "b|c");
    EXPECT_EQ (threeIds.getName(), "Shown");
}

TEST (ParameterConstruction, LabelsByNumberOfValueNames)
{
    struct Case { const char* names; const char* minLabel; const char* centreLabel; const char* maxLabel; };
    // One name is the minimum label, two name the ends, three add the centre; four or more set no
    // label at all.
    const Case cases[] = {
        { "Off",              "Off", "",    ""   },
        { "Off|On",           "Off", "",    "On" },
        { "Lo|Mid|Hi",        "Lo",  "Mid", "Hi" },
        { "a|b|c|d",          "",    "",    ""   },
        { "\"x|y\"|z",        "\"x|y\"", "", "z" },   // quotes protect the separator and stay in the name
        { "|On",              "",    "",    "On" },   // an empty name counts as a name
    };

    for (const auto& c : cases)
    {
        Parameter p ("p", {}, {}, 0.0, 10.0, 0.0, 0, c.names, 0);
        EXPECT_EQ (p.getMinimumLabel(), c.minLabel) << c.names;
        EXPECT_EQ (p.getCentreLabel(), c.centreLabel) << c.names;
        EXPECT_EQ (p.getMaximumLabel(), c.maxLabel) << c.names;
    }
}

TEST (ParameterConstruction, DefaultOutsideRangeClampsOnlyTheValue)
{
    // Default 14 lies above the 0..10 range: the value clamps to 10, which normalises to 1, while
    // both defaults keep 14.
    Parameter p ("p", {}, {}, 0.0, 10.0, 14.0, 1, {}, 0);
    EXPECT_DOUBLE_EQ (p.getValue(), 10.0);
    EXPECT_DOUBLE_EQ (p.getDefault(), 14.0);
    EXPECT_DOUBLE_EQ (p.getGuiDefault(), 14.0);
    EXPECT_FLOAT_EQ (p.getNormalisedValue(), 1.0f);
    EXPECT_FALSE (p.hasChangeBits (-1));   // a new parameter reports no change
}

//==============================================================================
struct TextCase
{
    const char* what;
    double minimum, maximum;
    int decimals;
    const char* valueNames;
    int flags;
    const char* unit;
    double value;
    const char* text;
    const char* textWithUnit;
};

TEST (ParameterText, DisplayTexts)
{
    // Each case builds its own parameter with the minimum as default. Halves round toward positive
    // infinity (2.5 gives 3, -2.5 gives -2), and -9.96 at one decimal reaches -10.0. Labels
    // replace the text at the minimum, below it and at the maximum, but only the exact centre
    // shows its label, with the unit appended.
    const TextCase cases[] = {
        { "rounds up past -9.95",       -20, 20, 1, "",         0,    "dB", -9.96,  "-10.0", "-10.0 dB" },
        { "half rounds up",              -5,  5, 0, "",         0,    "",    2.5,   "3",     "3" },
        { "negative half rounds up",     -5,  5, 0, "",         0,    "",   -2.5,   "-2",    "-2" },
        { "two decimals",                 0,  1, 2, "",         0,    "%",   0.125, "0.13",  "0.13 %" },
        { "no rounding keeps digits",     0, 10, 3, "",         0x1,  "",    1.2345, "1.234", "1.234" },
        { "no rounding, 0 decimals",      0, 10, 0, "",         0x1,  "",    1.2345, "1",     "1" },
        { "minimum label",                0, 10, 1, "Off|Max",  0,    "dB",  0.0,   "Off",   "Off" },
        { "below minimum: label",         0, 10, 1, "Off|Max",  0,    "dB", -3.0,   "Off",   "Off" },
        { "maximum label",                0, 10, 1, "Off|Max",  0,    "dB", 10.0,   "Max",   "Max" },
        { "centre label takes the unit",  0, 10, 1, "L|C|R",    0,    "dB",  5.0,   "C",     "C dB" },
        { "near the centre is a number",  0, 10, 1, "L|C|R",    0,    "dB",  5.01,  "5.0",   "5.0 dB" },
    };

    for (const auto& c : cases)
    {
        Parameter p ("p", {}, c.unit, c.minimum, c.maximum, c.minimum, c.decimals, c.valueNames, c.flags);
        EXPECT_EQ (p.getText (c.value), c.text) << c.what;
        EXPECT_EQ (p.getTextWithUnit (c.value), c.textWithUnit) << c.what;
    }
}

TEST (ParameterText, RoundForDisplay)
{
    Parameter rounded ("p", {}, {}, 0.0, 10.0, 0.0, 2, {}, 0);
    // roundForDisplay uses the parameter's 2 decimals, while roundToDecimals takes its own count
    // and rounds 1.25 up to 1.3.
    EXPECT_DOUBLE_EQ (rounded.roundForDisplay (1.2345), 1.23);
    EXPECT_DOUBLE_EQ (rounded.roundToDecimals (1.25, 1), 1.3);

    Parameter unrounded ("p", {}, {}, 0.0, 10.0, 0.0, 2, {}, ParameterFlags::noRounding);
    // With noRounding, roundForDisplay returns its input unchanged.
    EXPECT_DOUBLE_EQ (unrounded.roundForDisplay (1.2345), 1.2345);
}

struct ParseCase
{
    const char* text;
    double expected;   // the current value (3) when the parse fails
    bool ok;
};

TEST (ParameterText, Parsing)
{
    // 0..10, labels Off / Mid / Full, current value 3.
    const ParseCase cases[] = {
        { "1,5",          1.5,  true  },
        { "  12.5 dB",   12.5,  true  },   // leading blanks skipped, the rest ignored; not clamped
        { "99",          99.0,  true  },
        { "-0.25",       -0.25, true  },
        { "off",          0.0,  true  },
        { "FULL",        10.0,  true  },
        { "mid",          5.0,  true  },
        { "loud",         3.0,  false },
        { "",             3.0,  false },
        // nan and inf are no value for a parameter
        { "nan",          3.0,  false },
        { "-NaN",         3.0,  false },
        { "nan(1)",       3.0,  false },
        { "inf",          3.0,  false },
        { "-infinity",    3.0,  false },
        { "1e999",        3.0,  false },
    };

    // With three names, "off", "mid" and "full" parse to the minimum, the centre 5 and the
    // maximum, regardless of case.
    Parameter p ("p", {}, {}, 0.0, 10.0, 3.0, 1, "Off|Mid|Full", 0);

    for (const auto& c : cases)
    {
        // v starts at -123, so a failed parse must itself write the current value 3.
        double v = -123.0;
        EXPECT_EQ (p.getValueFromText (c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ (v, c.expected) << '"' << c.text << '"';

        float n = -1.0f;
        EXPECT_EQ (p.getNormalisedFromText (c.text, n), c.ok) << '"' << c.text << '"';
        // The normalised result is the plain one divided by the 0..10 span and clamped: 12.5 and
        // 99 give 1, -0.25 gives 0, and a failure gives 0.3.
        EXPECT_FLOAT_EQ (n, (float) juce::jlimit (0.0, 1.0, c.expected / 10.0)) << '"' << c.text << '"';
    }
}

TEST (ParameterText, SetValueFromTextStoresOnlyValues)
{
    Parameter p ("p", {}, {}, 0.0, 10.0, 3.0, 1, {}, 0);

    // Rejected texts must leave both the value and the change bits untouched.
    for (auto* text : { "nan", "inf", "-inf", "garbage" })
    {
        EXPECT_FALSE (p.setValueFromText (text)) << text;
        EXPECT_DOUBLE_EQ (p.getValue(), 3.0) << text;
        EXPECT_FALSE (p.hasChangeBits (ChangeBits::allConsumers)) << text;
    }

    // Unlike getValueFromText, setting clamps: 99 stores 10 and flags all consumers.
    EXPECT_TRUE (p.setValueFromText ("99"));
    EXPECT_DOUBLE_EQ (p.getValue(), 10.0);
    EXPECT_FLOAT_EQ (p.getNormalisedValue(), 1.0f);
    EXPECT_TRUE (p.testAndClearChangeBits (ChangeBits::allConsumers));
}

//==============================================================================
TEST (ParameterMapping, LinearAndInverted)
{
    struct Case { double value; float normal; float inverted; };
    const Case cases[] = {
        { -5.0, 0.0f,  1.0f  },   // clamped
        {  0.0, 0.0f,  1.0f  },
        {  2.5, 0.25f, 0.75f },
        { 10.0, 1.0f,  0.0f  },
        { 30.0, 1.0f,  0.0f  },
    };

    Parameter normal ("p", {}, {}, 0.0, 10.0, 0.0, 1, {}, 0);
    // Inverted reverses the scale: 2.5 maps to 0.75, and back from n the value is (1 - n)·10, with
    // n first clamped to 0..1, so -1 gives 10 and 2 gives 0.
    Parameter inverted ("p", {}, {}, 0.0, 10.0, 0.0, 1, {}, ParameterFlags::inverted);

    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (normal.convertTo0to1 (c.value), c.normal) << c.value;
        EXPECT_FLOAT_EQ (inverted.convertTo0to1 (c.value), c.inverted) << c.value;
    }

    EXPECT_DOUBLE_EQ (normal.convertFrom0to1 (0.25f), 2.5);
    EXPECT_DOUBLE_EQ (inverted.convertFrom0to1 (0.25f), 7.5);
    EXPECT_DOUBLE_EQ (inverted.convertFrom0to1 (-1.0f), 10.0);
    EXPECT_DOUBLE_EQ (inverted.convertFrom0to1 (2.0f), 0.0);

    // The normalised GUI range is reported lower end first: a value in it comes back unchanged.
    inverted.setNormalisedValue (0.3f, true, ChangeBits::allConsumers);
    EXPECT_FLOAT_EQ (inverted.getNormalisedValue(), 0.3f);
    // On the inverted scale 0.3 normalised is the value 7.0.
    EXPECT_NEAR (inverted.getValue(), 7.0, 1e-6);
}

TEST (ParameterMapping, NormalisedBeyondOneIsStoredButReportedClamped)
{
    Parameter p ("p", {}, {}, 0.0, 10.0, 0.0, 1, {}, 0);
    // 1.5 is beyond 1: the value clamps to the maximum 10 and the reported normalised value to 1.
    p.setNormalisedValue (1.5f, false, ChangeBits::allConsumers);
    EXPECT_DOUBLE_EQ (p.getValue(), 10.0);
    EXPECT_FLOAT_EQ (p.getNormalisedValue(), 1.0f);
}

TEST (ParameterMapping, GuiRangeIsClippedToTheRangeAndClampsTheValue)
{
    Parameter p ("p", {}, {}, 0.0, 10.0, 8.0, 1, {}, 0);
    // A GUI range wider than 0..10 is clipped to it; 8 lies inside, so only guiRangeChanged is
    // set.
    p.setGuiRange (-100.0, 100.0, 5.0, 1);
    EXPECT_DOUBLE_EQ (p.getGuiMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (p.getGuiMaximum(), 10.0);
    EXPECT_TRUE (p.testAndClearChangeBits (ChangeBits::guiRangeChanged));
    EXPECT_FALSE (p.hasChangeBits (ChangeBits::allConsumers));   // value did not move

    // Narrowing to 2..6 pulls 8 down to 6, normalises it as 0.6 against the full 0..10 range, and
    // flags the consumers.
    p.setGuiRange (2.0, 6.0, 5.0, 1);
    EXPECT_DOUBLE_EQ (p.getValue(), 6.0);
    EXPECT_FLOAT_EQ (p.getNormalisedValue(), 0.6f);
    EXPECT_TRUE (p.hasChangeBits (ChangeBits::allConsumers));
}

TEST (ParameterMapping, RangeChangeKeepsPositionOrValue)
{
    Parameter keepValue ("p", {}, {}, 0.0, 10.0, 4.0, 1, {}, 0);
    // The final true keeps the value 4, which on 0..20 normalises to 0.2; with false, as below,
    // the position 0.4 is kept and the value becomes 8.
    keepValue.setRangeAndDefault (0.0, 20.0, 1.0, 1, true);
    EXPECT_DOUBLE_EQ (keepValue.getValue(), 4.0);
    EXPECT_FLOAT_EQ (keepValue.getNormalisedValue(), 0.2f);
    EXPECT_DOUBLE_EQ (keepValue.getDefault(), 1.0);
    EXPECT_TRUE (keepValue.hasChangeBits (ChangeBits::rangeChanged));

    Parameter keepPosition ("p", {}, {}, 0.0, 10.0, 4.0, 1, {}, 0);
    keepPosition.setRangeAndDefault (0.0, 20.0, 1.0, 1, false);
    EXPECT_NEAR (keepPosition.getValue(), 8.0, 1e-6);
    EXPECT_FLOAT_EQ (keepPosition.getNormalisedValue(), 0.4f);
}

//==============================================================================
TEST (ParameterChangeBits, SetValueSetsAllConsumersOnlyOnChange)
{
    Parameter p ("p", {}, {}, 0.0, 10.0, 3.0, 1, {}, 0);
    // The same value without the flag sets nothing; with true, bits are set although the value did
    // not change, and all of them lie in the low 16 bits.
    p.setValue (3.0, false);
    EXPECT_FALSE (p.hasChangeBits (-1));

    p.setValue (3.0, true);
    EXPECT_TRUE (p.hasChangeBits (0xffff));
    EXPECT_FALSE (p.hasChangeBits (0x10000 | 0x20000 | 0x40000));
}

TEST (ParameterChangeBits, TestAndClearClearsAllAskedBits)
{
    Parameter p ("p", {}, {}, 0.0, 10.0, 3.0, 1, {}, 0);
    p.addChangeBits (ChangeBits::dsp | ChangeBits::host);

    // Returns true when any asked bit was set and clears every asked bit, leaving host in place.
    EXPECT_TRUE (p.testAndClearChangeBits (ChangeBits::dsp | ChangeBits::editor));
    EXPECT_FALSE (p.hasChangeBits (ChangeBits::dsp | ChangeBits::editor));
    EXPECT_TRUE (p.hasChangeBits (ChangeBits::host));
    EXPECT_FALSE (p.testAndClearChangeBits (ChangeBits::dsp));
}

TEST (ParameterChangeBits, DefaultChangesAreFlagged)
{
    Parameter p ("p", {}, {}, 0.0, 10.0, 3.0, 1, {}, 0);
    // Setting the same default flags nothing; 0.5 normalised gives default 5 on 0..10 and flags
    // defaultChanged.
    p.setDefault (3.0);
    EXPECT_FALSE (p.hasChangeBits (ChangeBits::defaultChanged));

    p.setDefaultNormalised (0.5f);
    EXPECT_DOUBLE_EQ (p.getDefault(), 5.0);
    EXPECT_TRUE (p.hasChangeBits (ChangeBits::defaultChanged));
}

// Each consumer sets and then takes its own bit while the others do the same on the same word.
// A plain read-modify-write loses bits under this load; the atomic word never does.
TEST (ParameterChangeBits, ConsumersOnSeveralThreadsLoseNoBits)
{
    Parameter p ("p", {}, {}, 0.0, 10.0, 3.0, 1, {}, 0);
    constexpr int numThreads = 4;
    constexpr int rounds = 200000;
    std::atomic<int> lost { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < numThreads; ++t)
    {
        // Each thread touches only its own bit 1 << t, so a lost bit shows up as testAndClear
        // failing right after that thread's own add.
        threads.emplace_back ([&p, &lost, t]
        {
            const juce::int32 bit = 1 << t;

            for (int i = 0; i < rounds; ++i)
            {
                p.addChangeBits (bit);

                if (! p.testAndClearChangeBits (bit))
                    ++lost;
            }
        });
    }

    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (lost.load(), 0);
    // After all joins, every bit that was added has been taken back, so none remains set.
    EXPECT_FALSE (p.hasChangeBits (-1));
}

TEST (ParameterConcurrency, HostAndPresetWritersLeaveOneValueInBothForms)
{
    // Host automation (a normalised value, no lock) and a state or preset load (a real value,
    // under the hub's lock) write the same parameter at the same moment, round after round:
    // after each round the host's normalised value and the DSP's real value are one value.
    Parameter p ("p", {}, {}, 0.0, 100.0, 0.0, 1, {}, 0);
    constexpr int rounds = 100000;
    std::atomic<int> started { 0 }, finished { 0 };
    // A plain int: only the writer on the test thread changes it, and it is read after the join.
    int apart = 0;

    // Both threads run this lambda, and host chooses which write each makes. started and finished
    // act as two-party barriers: in each round both sides add one and spin until the count reaches
    // 2·round.
    auto writer = [&] (bool host)
    {
        for (int round = 1; round <= rounds; ++round)
        {
            ++started;

            while (started.load() < 2 * round)
                ;

            // Host values are (round mod 7)/8, between 0 and 0.75 normalised, while the preset
            // side writes real values 50..54.
            if (host)
                p.setNormalisedValue ((float) (round % 7) / 8.0f, false, ChangeBits::dsp | ChangeBits::editor);
            else
                p.setValue (50.0 + (double) (round % 5), true);

            ++finished;

            while (finished.load() < 2 * round)
                ;

            // Both writers are done with this round and the host waits for this one to start
            // the next: the value stands still while it is checked.
            if (! host && p.convertTo0to1 (p.getValue()) != p.getNormalisedValue())
                ++apart;
        }
    };

    std::thread host (writer, true);
    writer (false);
    host.join();

    EXPECT_EQ (apart, 0) << "rounds that left the host and the DSP with different values";
}

} // namespace
