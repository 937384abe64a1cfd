/*
 * Checks how a parameter builds and uses its snap value list. It covers the step-count rounding in
 * niceStepCount, fine normalised steps, the default list made from the range and decimals, and
 * both text forms read by setValueList: the ':low:high:size' range form with optional suffix and
 * the comma-separated value form. It also checks that hostile texts end with a bounded list, and
 * that snapping picks the nearest candidate and its index. The helpers listOf, expectList and
 * steps turn a parameter's list into a vector and compare it item by item against literal values
 * or an arithmetic sequence. Each test builds its own parameters, so the tests share no state.
 */
#include "framework/params/DecibelParameter.h"
#include "framework/params/DiscreteParameter.h"
#include "framework/params/FrequencyParameter.h"
#include "framework/params/LogTimeParameter.h"
#include "framework/params/RatioParameter.h"
#include "framework/params/SnapValueList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{

// Copies the parameter's value list into a std::vector so it can be sized and indexed the same way
// as the expected values.
std::vector<double> listOf (const Parameter& p)
{
    const auto& list = p.getValueList();
    return { list.begin(), list.end() };
}

// A size mismatch stops this helper, since ASSERT inside a void function only returns from the
// helper. Otherwise each item is compared within the tolerance, and any failure is tagged with the
// label and index.
void expectList (const Parameter& p, const std::vector<double>& expected, double tolerance, const char* what)
{
    const auto actual = listOf (p);
    ASSERT_EQ (actual.size(), expected.size()) << what;

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << what << " at " << i;
}

// Builds count values first, first + step, and so on; e.g. steps (-12, 2, 13) gives -12, -10, ...,
// 12. A count of zero or less gives an empty vector.
std::vector<double> steps (double first, double step, int count)
{
    std::vector<double> values;

    for (int i = 0; i < count; ++i)
        values.push_back (first + step * i);

    return values;
}

//==============================================================================
TEST (NiceStepCount, RoundStepSizes)
{
    // Each expected count equals the range divided by a round step size: 24 / 2 = 12, 199 / 20 =
    // 9.95, 24 / 0.5 = 48 and 15 / 1 = 15.
    struct Case { double count, low, high, limit, expected; };
    const Case cases[] = {
        { 240.0,  -12.0,  12.0, 15.0, 12.0 },   // halved to 15, raw step 1.6, size 2
        { 1000.0,   0.0, 100.0, 15.0, 10.0 },
        { 100.0,    0.0,   1.0, 15.0, 10.0 },
        { 199.0,    0.0, 199.0, 15.0,  9.95 },   // not a whole number
        { 240.0,  -12.0,  12.0, 90.0, 48.0 },
        { 100.0,    0.0,   1.0, 90.0, 50.0 },
        { 30.0,     0.0,   3.0, 90.0, 30.0 },   // raw step exactly 1: no rounding needed
        { 10.0,     0.0,  15.0, 90.0, 15.0 },   // raw 1.5 ties between 1 and 2: the smaller wins
    };

    for (const auto& c : cases)
        EXPECT_NEAR (niceStepCount (c.count, c.low, c.high, c.limit), c.expected, 1e-9)
            << "count " << c.count << " over " << c.low << ".." << c.high << " limit " << c.limit;
}

// A zero-width range gives zero steps whatever the incoming count, including a count of zero.
TEST (NiceStepCount, EmptyRangeHasNoSteps)
{
    EXPECT_EQ (niceStepCount (0.0, 5.0, 5.0, 15.0), 0.0);
    EXPECT_EQ (niceStepCount (10.0, 5.0, 5.0, 15.0), 0.0);
}

// The expected values are a 0.5 dB step over the 24 dB gain range (1/48) and a 0.02 step over the
// two-decimal 0..1 knee range (1/50).
TEST (NormalisedStep, FineStepFromTheRange)
{
    DecibelParameter gain ("g", {}, "dB", -12.0, 12.0, 0.0, 1, {}, 0);
    EXPECT_FLOAT_EQ (gain.getNormalisedStep (false), 1.0f / 48.0f);

    Parameter knee ("k", {}, {}, 0.0, 1.0, 0.5, 2, {}, 0);
    EXPECT_FLOAT_EQ (knee.getNormalisedStep (false), 1.0f / 50.0f);

    // Steps over a GUI range of half the range (0.01 each), scaled to the whole range.
    knee.setGuiRange (0.0, 0.5, 0.5, 2);
    // Passing true asks for the step measured against the GUI range, which here is the whole-range
    // step times the 0.5 span.
    EXPECT_FLOAT_EQ (knee.getNormalisedStep (true), (1.0f / 50.0f) * 0.5f);
}

//==============================================================================
TEST (DefaultValueList, FromRangeAndDecimals)
{
    // With one decimal over 0..100, the default list has eleven values spaced 10 apart, and its
    // text prints each one with one decimal, joined by commas.
    Parameter mix ("DryMix", {}, "%", 0.0, 100.0, 0.0, 1, {}, 0);
    mix.makeValueList();
    expectList (mix, steps (0.0, 10.0, 11), 1e-12, "0..100, 1 decimal");
    EXPECT_EQ (mix.getValueListText(), "0.0,10.0,20.0,30.0,40.0,50.0,60.0,70.0,80.0,90.0,100.0");

    // Over 24 dB the default spacing is 2 dB, giving thirteen values from -12 to 12.
    DecibelParameter gain ("Makeup", {}, "dB", -12.0, 12.0, 0.0, 1, {}, 0x800);
    gain.makeValueList();
    expectList (gain, steps (-12.0, 2.0, 13), 1e-12, "-12..12 dB");
}

//==============================================================================
TEST (RangeForm, StepsInNormalisedAndRealUnits)
{
    DecibelParameter threshold ("Threshold", {}, "dB", -48.0, 0.0, -10.0, 1, {}, 0x800);
    // Both ends are empty and only a size is given; the result runs from -48 to 0 in 4 dB steps,
    // so empty ends fall back to the parameter range.
    threshold.setValueList (":::4.0");
    expectList (threshold, steps (-48.0, 4.0, 13), 1e-4, "threshold :::4.0");

    // Ten single-precision tenths sum past 1: the end is left out.
    DecibelParameter limiter ("Limiter", {}, "dB", -20.0, 0.0, 0.0, 1, {}, 0x800);
    limiter.setValueList (":::2.0");
    expectList (limiter, steps (-20.0, 2.0, 10), 1e-4, "limiter :::2.0");

    // The unitless knee and the percentage mix take the size in real units, and both lists include
    // the top end.
    Parameter knee ("Knee", {}, {}, 0.0, 1.0, 0.5, 2, {}, 0);
    knee.setValueList (":::0.1");
    expectList (knee, steps (0.0, 0.1, 11), 1e-12, "knee :::0.1");

    Parameter mix ("SecondaryAttackMix", {}, "%", 0.0, 50.0, 0.0, 1, {}, 0);
    mix.setValueList (":::5.0");
    expectList (mix, steps (0.0, 5.0, 11), 1e-12, "mix :::5.0");

    LogTimeParameter attack ("Attack", {}, 0.1, 600.0, 10.0, {});
    attack.setValueList (":1:3:L");
    // The ends 1 and 3 with size 1 and the L suffix give 1, 2, 3 on the log-time parameter.
    expectList (attack, { 1.0, 2.0, 3.0 }, 1e-12, "log time :1:3:L");

    // An empty size, a size of 0 and a missing fourth field all give the same three values that a
    // size of 1 gives.
    for (auto* text : { ":1:3:", ":1:3:0", ":1:3" })
    {
        mix.setValueList (text);
        expectList (mix, { 1.0, 2.0, 3.0 }, 1e-12, text);
    }

    // Ends read with the parameter's own parsing.
    FrequencyParameter crossover ("f", {}, 10.0, 10000.0, 1500.0, 0.0, {});
    // "1k" and "3k" are read as 1000 and 3000, and 1000L then steps between them in thousands.
    crossover.setValueList (":1k:3k:1000L");
    expectList (crossover, { 1000.0, 2000.0, 3000.0 }, 1e-9, "frequency :1k:3k:1000L");
}

TEST (RangeForm, EqualNormalisedSteps)
{
    Parameter mix ("DryMix", {}, "%", 0.0, 100.0, 0.0, 1, {}, 0);

    // A missing count and a count of 0 both give ten values 0..90 without the top end. The count 4
    // gives four steps of 25 and five values including 100.
    mix.setValueList (":::S");
    expectList (mix, steps (0.0, 10.0, 10), 1e-4, ":::S");

    mix.setValueList (":::0S");
    expectList (mix, steps (0.0, 10.0, 10), 1e-4, ":::0S");

    mix.setValueList (":::4S");
    expectList (mix, steps (0.0, 25.0, 5), 1e-4, ":::4S");

    // Over the GUI range when the ends are missing or unreadable.
    mix.setGuiRange (25.0, 75.0, 25.0, 1);
    // The ends "what" and "nan" cannot be read, so the GUI range 25..75 is used and 2S splits it
    // into 25, 50 and 75.
    mix.setValueList (":what:nan:2S");
    expectList (mix, { 25.0, 50.0, 75.0 }, 1e-4, "GUI range :what:nan:2S");
}

//==============================================================================
TEST (ValueForm, ValuesWithRangeEndsAdded)
{
    FrequencyParameter crossover ("f", {}, 10.0, 10000.0, 1500.0, 0.0, {});
    // Values stay in the given order, "1.2k" reads as 1200, and the maximum 10000 is appended at
    // the end.
    crossover.setValueList ("10,15,1.2k");
    expectList (crossover, { 10.0, 15.0, 1200.0, 10000.0 }, 1e-9, "10,15,1.2k");

    crossover.setValueList ("x,15");
    expectList (crossover, { 15.0, 10000.0 }, 1e-9, "unreadable first piece");

    crossover.setValueList ("nan,15,inf,20");
    expectList (crossover, { 15.0, 20.0, 10000.0 }, 1e-9, "nan and inf are skipped");

    Parameter mix ("DryMix", {}, "%", 0.0, 100.0, 0.0, 1, {}, 0);
    // Values outside 0..100 and repeated values stay as given; the list gains 0 in front and 100
    // at the end.
    mix.setValueList ("5,5,200");
    expectList (mix, { 0.0, 5.0, 5.0, 200.0, 100.0 }, 1e-12, "outside values and duplicates are kept");

    RatioParameter ratio ("Ratio", {}, 10.9, 4.0, 1.1);
    // The listed values stop at 10, so the maximum 10.9 is appended, and the text form prints
    // every value with one decimal.
    ratio.setValueList ("1.1,1.2,1.3,1.4,1.5,1.7,2.0,2.5,3.0,4.0,5.0,7.0,8.0,9.0,10.0");
    expectList (ratio, { 1.1, 1.2, 1.3, 1.4, 1.5, 1.7, 2.0, 2.5, 3.0, 4.0, 5.0, 7.0, 8.0, 9.0, 10.0, 10.9 },
                1e-12, "ratio built-in list");
    EXPECT_EQ (ratio.getValueListText(), "1.1,1.2,1.3,1.4,1.5,1.7,2.0,2.5,3.0,4.0,5.0,7.0,8.0,9.0,10.0,10.9");
}

//==============================================================================
// Snap texts come from a file the user edits: every text must end, with a bounded list.
TEST (HostileSnapTexts, EndWithABoundedList)
{
    // Each case bounds the resulting list size from both sides; SnapValueList::maxValues is the
    // upper bound checked for any list.
    struct Case { const char* what; const char* text; int minimumSize; int maximumSize; };
    const Case cases[] = {
        { "negative S count",        ":::-3S",              0, 1 },
        { "huge S count",            ":::2000000000S",      1, SnapValueList::maxValues },
        { "negative size",           ":0:100:-1",          0, 1 },
        { "negative L size",         ":0:100:-1L",         0, 1 },
        { "size too small to move",  ":50:100:1e-300",     0, 1 },
        { "tiny size fills the cap", ":0:100:0.00001",     SnapValueList::maxValues, SnapValueList::maxValues },
        { "nan size counts as 1",    ":0:100:nan",         101, 101 },
        { "inf size counts as 1",    ":0:100:infL",        101, 101 },
        { "endless exponent as 1",   ":0:100:2e7777777777", 101, 101 },
        { "ends the wrong way",      ":100:0:1",           0, 0 },
    };

    for (const auto& c : cases)
    {
        // A fresh 0..100 parameter for each case, so each hostile text starts from the same state.
        Parameter p ("p", {}, {}, 0.0, 100.0, 0.0, 1, {}, 0);
        p.setValueList (c.text);
        EXPECT_GE (p.getValueList().size(), c.minimumSize) << c.what;
        EXPECT_LE (p.getValueList().size(), c.maximumSize) << c.what;

        // The parameter takes a good list again afterwards.
        p.setValueList (":::10.0");
        expectList (p, steps (0.0, 10.0, 11), 1e-12, c.what);
    }

    // A normalised step of 0: low + size lies beyond the maximum on a non-linear scale.
    DecibelParameter threshold ("Threshold", {}, "dB", -48.0, 0.0, -10.0, 1, {}, 0x800);
    threshold.setValueList (":0::100");
    EXPECT_LE (threshold.getValueList().size(), 1);

    // Normalised steps too small to advance in single precision.
    threshold.setValueList (":::1e-30");
    // Only an upper bound is checked here: the list must stop at the cap even when the steps
    // cannot advance.
    EXPECT_LE (threshold.getValueList().size(), SnapValueList::maxValues);
}

TEST (HostileSnapTexts, LongValueListIsCapped)
{
    juce::StringArray pieces;

    // There are 5000 pieces cycling through 0..99, far more than the cap. Item 1 being 1 shows
    // that the earliest pieces are kept, in order.
    for (int i = 0; i < 5000; ++i)
        pieces.add (juce::String (i % 100));

    Parameter p ("p", {}, {}, 0.0, 100.0, 0.0, 1, {}, 0);
    p.setValueList (pieces.joinIntoString (","));
    EXPECT_EQ (p.getValueList().size(), SnapValueList::maxValues);
    EXPECT_DOUBLE_EQ (p.getValueList()[1], 1.0);
}

//==============================================================================
TEST (Snapping, NearestCandidateAndItsIndex)
{
    // The list holds 1 and 2; the range ends 0 and 1 also serve as snap targets.
    Parameter p ("p", {}, {}, 0.0, 10.0, 0.0, 1, {}, 0);
    p.setValueList (":1:2:1");   // normalised 0.1 and 0.2

    struct Case { float x; float snapped; int index; };
    const Case cases[] = {
        { 0.04f, 0.0f, 0 },   // 0 is always a candidate; no list value there: first index below 0.5
        { 0.05f, 0.0f, 0 },   // a tie goes to the earlier candidate
        { 0.12f, 0.1f, 0 },
        { 0.16f, 0.2f, 1 },
        { 0.58f, 0.2f, 1 },
        { 0.62f, 1.0f, 1 },   // 1 is nearer: no list value there, last index from 0.5 on
    };

    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (p.snapNormalised (c.x), c.snapped) << c.x;
        EXPECT_EQ (p.findValueListIndex (c.x), c.index) << c.x;
    }

    p.setValueList (":9:9:1");   // 0.9 alone
    // With 0.9 as the only list value, 0.98 lies nearer the top end 1 and snaps there.
    EXPECT_FLOAT_EQ (p.snapNormalised (0.98f), 1.0f);
}

TEST (Snapping, EmptyList)
{
    // A discrete parameter 0..4 has an empty list, so only 0 and 1 remain as snap targets. The
    // index lookup gives 0 below 0.5 and -1 from 0.5 on.
    DiscreteParameter steps ("s", {}, {}, 0, 4, 0, {}, 0);
    ASSERT_TRUE (steps.getValueList().isEmpty());
    EXPECT_FLOAT_EQ (steps.snapNormalised (0.5f), 0.0f);   // 0 wins the tie against 1
    EXPECT_FLOAT_EQ (steps.snapNormalised (0.7f), 1.0f);
    EXPECT_EQ (steps.findValueListIndex (0.3f), 0);
    EXPECT_EQ (steps.findValueListIndex (0.5f), -1);
}

} // namespace
