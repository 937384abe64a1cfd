/*
 * Checks each Parameter subclass against tables of cases: mapping to the normalised range, display
 * text with and without the unit, and parsing through getValueFromText and
 * getValueFromTextWithUnit. Three helpers loop over brace-initialised cases and tag every failure
 * with the type name and the input, so one test can list many values. On a failed parse each case
 * expects the parameter's current value in both outputs. The types covered are discrete, boolean,
 * decibel, time, log time, ratio and frequency.
 */
#include "framework/params/BooleanParameter.h"
#include "framework/params/DecibelParameter.h"
#include "framework/params/DiscreteParameter.h"
#include "framework/params/FrequencyParameter.h"
#include "framework/params/LogTimeParameter.h"
#include "framework/params/RatioParameter.h"
#include "framework/params/TimeParameter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// One expected convertTo0to1 result for a plain value.
struct MappingCase
{
    double value;
    float normalised;
};

// textWithUnit can differ from text by more than a suffix, for example when a time switches from
// ms to sec.
struct TextCase
{
    double value;
    const char* text;
    const char* textWithUnit;
};

// ok is expected from both parse calls; the two calls differ only in how some bare numbers are
// read.
struct ParseCase
{
    const char* text;
    double plain;      // getValueFromText; the current value when it fails
    double withUnit;   // getValueFromTextWithUnit
    bool ok;
};

// The default 1e-6 suits exact grid points; the frequency test passes 1e-5 because log points such
// as 316.23 are given rounded.
void expectMapping (const Parameter& p, std::initializer_list<MappingCase> cases, float tolerance = 1e-6f)
{
    for (const auto& c : cases)
        EXPECT_NEAR (p.convertTo0to1 (c.value), c.normalised, tolerance)
            << p.getTypeName() << " value " << c.value;
}

void expectTexts (const Parameter& p, std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases)
    {
        EXPECT_EQ (p.getText (c.value), c.text) << p.getTypeName() << " value " << c.value;
        EXPECT_EQ (p.getTextWithUnit (c.value), c.textWithUnit) << p.getTypeName() << " value " << c.value;
    }
}

void expectParsing (const Parameter& p, std::initializer_list<ParseCase> cases)
{
    for (const auto& c : cases)
    {
        // Both outputs start at -1, a value no case expects, so a parse that writes nothing fails
        // the check.
        double plain = -1.0, withUnit = -1.0;
        EXPECT_EQ (p.getValueFromText (c.text, plain), c.ok) << p.getTypeName() << " \"" << c.text << '"';
        EXPECT_EQ (p.getValueFromTextWithUnit (c.text, withUnit), c.ok) << p.getTypeName() << " \"" << c.text << '"';
        EXPECT_NEAR (plain, c.plain, 1e-9) << p.getTypeName() << " \"" << c.text << '"';
        EXPECT_NEAR (withUnit, c.withUnit, 1e-9) << p.getTypeName() << " unit form \"" << c.text << '"';
    }
}

//==============================================================================
TEST (DiscreteParameter, StepNamesForTextAndParsing)
{
    // Nine names for steps 0..8, with default step 3.
    DiscreteParameter p ("MeterRange", "Meter Range", {}, 0, 8, 3,
                         "2 dB|3 dB|4 dB|6 dB|9 dB|12 dB|18 dB|24 dB|32 dB", 0x110);

    EXPECT_EQ (p.getTypeName(), "DiscreteParameter");
    // Nine steps for the range 0..8, the same as the number of names.
    EXPECT_EQ (p.getNumSteps(), 9);
    // With nine names no minimum or maximum label is set; labels come only from one to three
    // names.
    EXPECT_TRUE (p.getMinimumLabel().isEmpty());
    EXPECT_TRUE (p.getMaximumLabel().isEmpty());

    // 3.4 rounds to step 3, whose name is "6 dB"; indices outside 0..8 give empty text rather than
    // a clamped name.
    expectTexts (p, { { 0.0, "2 dB", "2 dB" },
                      { 3.4, "6 dB", "6 dB" },
                      { 8.0, "32 dB", "32 dB" },
                      { 9.0, "", "" },
                      { -1.0, "", "" } });

    // Parsing returns a step index, not the number inside a name: "24 DB" matches name 7
    // regardless of case. Failures leave the current step 3.
    expectParsing (p, { { "3 dB",  1.0, 1.0, true  },    // the name wins over the number 3
                        { "24 DB", 7.0, 7.0, true  },
                        { "5",     5.0, 5.0, true  },
                        { "1,5",   1.0, 1.0, true  },    // no comma decimals here
                        { "40",   40.0, 40.0, true },    // not clamped by the parse
                        { "loud",  3.0, 3.0, false },
                        { "nan",   3.0, 3.0, false },
                        { "inf",   3.0, 3.0, false } });
}

TEST (DiscreteParameter, WithoutNamesAndDspValue)
{
    // Without names the text is the rounded step number, so 2.5 shows as 3.
    DiscreteParameter p ("Steps", {}, {}, 0, 6, 6, {}, 0);
    expectTexts (p, { { 2.5, "3", "3" }, { 6.0, "6", "6" } });

    p.setValue (2.4, false);
    EXPECT_DOUBLE_EQ (p.getDspValue(), 2.4);   // not rounded
    EXPECT_EQ (p.getDspIntValue(), 2);
}

//==============================================================================
TEST (BooleanParameter, TextsParsingAndFixedRange)
{
    // Default true, with the names giving the texts for 0 and 1.
    BooleanParameter p ("SideHPOn", "SC Filter On", {}, true, "Off|On", 0);

    EXPECT_EQ (p.getTypeName(), "BooleanParameter");
    EXPECT_EQ (p.getNumSteps(), 2);
    EXPECT_TRUE (p.isOn());
    // The text switches at exactly 0.5: 0.49 shows Off and 0.5 shows On.
    expectTexts (p, { { 0.49, "Off", "Off" }, { 0.5, "On", "On" } });
    // Names parse regardless of case and a plain number is accepted; a failed parse leaves the
    // current value 1.
    expectParsing (p, { { "off", 0.0, 0.0, true },
                        { "ON",  1.0, 1.0, true },
                        { "0",   0.0, 0.0, true },
                        { "maybe", 1.0, 1.0, false } });

    // The range stays 0..1: setRange has no effect on this type.
    p.setRange (5.0, 10.0);
    EXPECT_DOUBLE_EQ (p.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (p.getMaximum(), 1.0);
}

//==============================================================================
TEST (DecibelParameter, OneDecimalAndLinearGainOfTheShownValue)
{
    // Three decimals are passed, yet the texts below show one.
    DecibelParameter p ("Threshold", "Thresh.", "dB", -48.0, 0.0, -10.0, 3, {}, 0x800);

    EXPECT_EQ (p.getTypeName(), "DecibelParameter");
    EXPECT_FALSE (p.isLinearScale());
    expectTexts (p, { { -6.04, "-6.0", "-6.0 dB" }, { -47.96, "-48.0", "-48.0 dB" } });
    // The mapping is linear in dB: -12 lies 36 of the 48 dB above -48, so it maps to 0.75.
    expectMapping (p, { { -48.0, 0.0f }, { -12.0, 0.75f }, { 0.0, 1.0f } });

    p.setValue (-6.04, false);
    // The DSP value is the linear gain of the shown value: -6.04 displays as -6.0, so the gain is
    // 10^(-6/20).
    EXPECT_NEAR (p.getDspValue(), std::pow (10.0, -6.0 / 20.0), 1e-12);

    // With noRounding the exact -6.04 dB goes into the gain.
    DecibelParameter unrounded ("g", {}, "dB", -48.0, 0.0, -6.04, 1, {}, ParameterFlags::noRounding);
    EXPECT_NEAR (unrounded.getDspValue(), std::pow (10.0, -6.04 / 20.0), 1e-12);
}

//==============================================================================
TEST (TimeParameter, TextsInMillisecondsAndSeconds)
{
    // No unit or flags are passed: the class itself sets "ms" and sampleRateDependent.
    TimeParameter p ("Hold", "Hold", 0.1, 2000.0, 10.0, {});

    EXPECT_EQ (p.getTypeName(), "TimeParameter");
    EXPECT_EQ (p.getUnit(), "ms");
    EXPECT_EQ (p.getFlags(), ParameterFlags::sampleRateDependent);
    // Decimals shrink as the value grows: two at 0.5, one at 5, none from 100 on. The unit form
    // shows 500 in ms but 600 as seconds.
    expectTexts (p, { { 0.5,    "0.50", "0.50 ms" },
                      { 5.0,    "5.0",  "5.0 ms"  },
                      { 100.0,  "100",  "100 ms"  },
                      { 500.0,  "500",  "500 ms"  },
                      { 600.0,  "600",  "0.6 sec" },
                      { 2000.0, "2000", "2.0 sec" } });
}

TEST (TimeParameter, DspValueRoundsByMagnitude)
{
    TimeParameter p ("Hold", "Hold", 0.1, 2000.0, 10.0, {});
    struct Case { double value, dsp; };
    // The DSP value follows the same magnitude rule as the text: 0.456 gives 0.46, 4.56 gives 4.6,
    // 45.6 gives 46, and 999.5 rounds up to 1000.
    const Case cases[] = { { 0.456, 0.46 }, { 4.56, 4.6 }, { 45.6, 46.0 }, { 999.5, 1000.0 } };

    for (const auto& c : cases)
    {
        p.setValue (c.value, false);
        EXPECT_DOUBLE_EQ (p.getDspValue(), c.dsp) << c.value;
    }
}

TEST (TimeParameter, ParsingSecondsAndBareNumbers)
{
    // 5..2000 ms: a bare 1.5 below the range is read as seconds in the unit form.
    TimeParameter release ("Release", "Release", 5.0, 2000.0, 100.0, {});
    // Both parsers convert a separate seconds suffix in any case and accept a comma decimal; every
    // failure keeps the current 100.
    expectParsing (release, { { "1.5 s",   1500.0, 1500.0, true  },
                              { "1.5 SEC", 1500.0, 1500.0, true  },
                              { "1,5 s",   1500.0, 1500.0, true  },
                              { "1.5s",       1.5, 1500.0, true  },   // no blank: one piece, read as seconds only in the unit form
                              { "1.5",        1.5, 1500.0, true  },
                              { "2 ms",       2.0,    2.0, true  },
                              { "nan s",    100.0,  100.0, false },
                              { "inf",      100.0,  100.0, false },
                              { "1e308 s",  100.0,  100.0, false },   // finite, but not in milliseconds
                              { "soon",     100.0,  100.0, false } });

    // 0.1..600 ms: 1.5 lies in the range and stays milliseconds.
    TimeParameter attack ("Attack", "Attack", 0.1, 600.0, 10.0, {});
    expectParsing (attack, { { "1.5", 1.5, 1.5, true } });
}

TEST (LogTimeParameter, LogarithmicMapping)
{
    // ln (v / 5) / ln (400): the geometric mean 100 sits in the middle.
    LogTimeParameter p ("Release", "Release", 5.0, 2000.0, 100.0, {});

    EXPECT_EQ (p.getTypeName(), "LogTimeParameter");
    EXPECT_FALSE (p.isLinearScale());
    EXPECT_NEAR (p.getNormalisedValue(), 0.5f, 1e-6f);
    // Values outside 5..2000 clamp: 1 maps to 0 and 9000 to 1. 22.36 is 5·400^0.25 and 447.21 is
    // 5·400^0.75.
    expectMapping (p, { { 1.0, 0.0f }, { 5.0, 0.0f }, { 22.360680, 0.25f }, { 100.0, 0.5f },
                        { 447.213595, 0.75f }, { 2000.0, 1.0f }, { 9000.0, 1.0f } });

    // The inverse is 5·400^t, so 0.25 gives 5·sqrt 20, about 22.36.
    EXPECT_NEAR (p.convertFrom0to1 (0.25f), 5.0 * std::sqrt (20.0), 1e-4);
    EXPECT_NEAR (p.convertFrom0to1 (0.75f), 5.0 * std::pow (400.0, 0.75), 1e-3);
    EXPECT_DOUBLE_EQ (p.convertFrom0to1 (0.0f), 5.0);
    EXPECT_DOUBLE_EQ (p.convertFrom0to1 (1.0f), 2000.0);

    // The time texts and parsing carry over.
    expectTexts (p, { { 600.0, "600", "0.6 sec" } });
    // A bare 1.5 below the 5 ms minimum becomes 1500 only in the unit form, as for TimeParameter.
    expectParsing (p, { { "1.5", 1.5, 1500.0, true } });
}

TEST (LogTimeParameter, SetRangeMovesTheLogBounds)
{
    LogTimeParameter p ("Attack", "Attack", 0.1, 600.0, 10.0, {});
    // The log bounds follow the new range: 10 is the geometric mean of 1 and 100, so it maps to
    // 0.5.
    p.setRange (1.0, 100.0);
    EXPECT_NEAR (p.convertTo0to1 (10.0), 0.5f, 1e-6f);
}

TEST (LogTimeParameter, UnusableRangeMapsToTheStart)
{
    // A zero minimum has no logarithm; both directions then answer exactly 0.
    LogTimeParameter p ("bad", {}, 0.0, 100.0, 10.0, {});
    EXPECT_EQ (p.convertTo0to1 (10.0), 0.0f);
    EXPECT_DOUBLE_EQ (p.convertFrom0to1 (0.5f), 0.0);
}

//==============================================================================
TEST (RatioParameter, MappingLinearInInverseRatio)
{
    // The arguments come as maximum 10.9, default 4, minimum 1.1, as the getters below confirm.
    RatioParameter p ("Ratio", "Ratio", 10.9, 4.0, 1.1);

    EXPECT_EQ (p.getTypeName(), "RatioParameter");
    EXPECT_DOUBLE_EQ (p.getMinimum(), 1.1);
    EXPECT_DOUBLE_EQ (p.getMaximum(), 10.9);
    // (1 - 1/r - (1 - 1/1.1)) / (0.5 - (1 - 1/1.1)) * 0.5 below 2;
    // 1 - ((1/r - 0.5) / ((0.5 - 1/10.9) * 2) + 0.5) from 2 on.
    expectMapping (p, { { 1.0, 0.0f }, { 1.1, 0.0f }, { 1.5, 0.2962963f }, { 2.0, 0.5f },
                        { 4.0, 0.8061798f }, { 10.9, 1.0f }, { 20.0, 1.0f } });

    // Worked forward case: 1.5 gives (1 - 0.6667 - 0.0909) / (0.5 - 0.0909) · 0.5 ≈ 0.2963. The
    // exact inverse of 0.25 under the lower formula is about 1.419, so the expected 1.4 shows that
    // convertFrom0to1 yields one-decimal ratios.
    struct Back { float normalised; double ratio; };
    const Back back[] = { { 0.0f, 1.1 }, { 0.25f, 1.4 }, { 0.5f, 2.0 }, { 0.75f, 3.4 },
                          { 0.9f, 5.8 }, { 1.0f, 10.9 } };

    for (const auto& b : back)
        EXPECT_DOUBLE_EQ (p.convertFrom0to1 (b.normalised), b.ratio) << b.normalised;
}

TEST (RatioParameter, TextsAndParsing)
{
    RatioParameter p ("Ratio", "Ratio", 10.9, 4.0, 1.1);

    // One decimal is shown, and the unit form appends ":1".
    expectTexts (p, { { 4.0, "4.0", "4.0:1" }, { 1.1, "1.1", "1.1:1" } });
    // Parsing reads the number before the colon, takes comma decimals and clamps into 1.1..10.9,
    // while failures keep the current 4.
    expectParsing (p, { { "4:1",   4.0,  4.0,  true  },
                        { "4",     4.0,  4.0,  true  },
                        { "4,0",   4.0,  4.0,  true  },
                        { "4.0:1", 4.0,  4.0,  true  },
                        { "12",   10.9, 10.9,  true  },   // clamped
                        { "0.5",   1.1,  1.1,  true  },
                        { "hard",  4.0,  4.0,  false },
                        { "nan:1", 4.0,  4.0,  false },
                        { "inf",   4.0,  4.0,  false } });
}

//==============================================================================
TEST (FrequencyParameter, LogarithmicMapping)
{
    // Range 10..10000 Hz with default 1500.
    FrequencyParameter p ("StereoLinkCrossover", "StereoLinkCrossover", 10.0, 10000.0, 1500.0, 0.0, {});

    EXPECT_EQ (p.getTypeName(), "FrequencyParameter");
    EXPECT_EQ (p.getUnit(), "Hz");
    // As with TimeParameter, the class sets "Hz" and sampleRateDependent itself.
    EXPECT_EQ (p.getFlags(), ParameterFlags::sampleRateDependent);
    // log10 (f / 10) / 3
    expectMapping (p, { { 10.0, 0.0f }, { 100.0, 1.0f / 3.0f }, { 316.23, 0.5f }, { 1000.0, 2.0f / 3.0f },
                        { 10000.0, 1.0f } }, 1e-5f);
    // The inverse of the log mapping: 0.5 gives 10·1000^0.5, which is sqrt(1e5), about 316.23.
    EXPECT_NEAR (p.convertFrom0to1 (0.5f), std::sqrt (1.0e5), 1e-3);
}

TEST (FrequencyParameter, TextsInHertzAndKilohertz)
{
    FrequencyParameter p ("f", "f", 10.0, 10000.0, 1500.0, 0.0, {});
    // 2540 and 2560 show as 2500 and 2600. In the unit form those two become kHz with one decimal,
    // as does 10000, while 1500 and 2500 stay in Hz.
    expectTexts (p, { { 1500.0, "1500", "1500 Hz" },
                      { 2500.0, "2500", "2500 Hz" },
                      { 2540.0, "2500", "2.5 kHz" },
                      { 2560.0, "2600", "2.6 kHz" },
                      { 10000.0, "10000", "10.0 kHz" } });

    // The DSP value uses the same rounding as the text: 2540 gives 2500 and 120.4 gives 120.
    p.setValue (2540.0, false);
    EXPECT_DOUBLE_EQ (p.getDspValue(), 2500.0);
    p.setValue (120.4, false);
    EXPECT_DOUBLE_EQ (p.getDspValue(), 120.0);

    // Two names label the ends: the minimum shows Off and the maximum Full, in both forms.
    FrequencyParameter labelled ("f", "f", 10.0, 10000.0, 1500.0, 0.0, "Off|Full");
    expectTexts (labelled, { { 10.0, "Off", "Off" }, { 10000.0, "Full", "Full" } });
}

TEST (FrequencyParameter, ParsingKilohertzAndBareNumbers)
{
    FrequencyParameter p ("f", "f", 10.0, 10000.0, 1500.0, 0.0, {});
    // A lower-case k or kHz multiplies by 1000 in both parsers. In the unit form a bare number
    // below the range, such as 5 or 1.5, is read as kHz, while 50 stays hertz. Failures keep 1500.
    expectParsing (p, { { "1.5k",     1500.0, 1500.0, true  },
                        { "1.5 kHz",  1500.0, 1500.0, true  },
                        { "1,5k",     1500.0, 1500.0, true  },
                        { "1.5K",        1.5, 1500.0, true  },   // upper case is no kilo; the unit form reads 1.5 as kHz
                        { "5",           5.0, 5000.0, true  },
                        { "50",         50.0,   50.0, true  },
                        { "nan k",    1500.0, 1500.0, false },
                        { "infk",     1500.0, 1500.0, false },
                        { "1e308k",   1500.0, 1500.0, false },   // finite, but not in hertz
                        { "high",     1500.0, 1500.0, false } });
}

} // namespace
