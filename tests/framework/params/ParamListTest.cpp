/*
 * Checks ParamList as a fixed-size owner of Parameter pointers. Bad indices and empty slots answer
 * with the one shared invalidParameter() object rather than null. setParam takes ownership and
 * deletes a replaced entry, but does not take an out-of-range store, a re-store of the same
 * pointer or the shared invalid object. List-wide calls are also checked entry by entry, and
 * CountedParameter lets the ownership test count destructor calls through an int the test owns.
 */
#include "framework/params/BooleanParameter.h"
#include "framework/params/DecibelParameter.h"
#include "framework/params/DiscreteParameter.h"
#include "framework/params/LogTimeParameter.h"
#include "framework/params/ParamList.h"

#include <gtest/gtest.h>

namespace
{

// Counts its deletions, so ownership can be checked from outside.
class CountedParameter : public Parameter
{
public:
    // Builds a 0..1 parameter with default 0 and 2 decimals; the referenced int must outlive the
    // object, because the destructor writes through it.
    CountedParameter (const juce::String& id, int& deletionsToCount, juce::int32 flags = 0)
        : Parameter (id, {}, {}, 0.0, 1.0, 0.0, 2, {}, flags), deletions (deletionsToCount) {}

    ~CountedParameter() override    { ++deletions; }

private:
    int& deletions;
};

//==============================================================================
TEST (ParamList, BadIndicesAndEmptyEntriesAnswerInvalid)
{
    // Slot 1 is left empty so the loop can check that an empty slot reads exactly like a bad
    // index.
    ParamList list (3);
    list.setParam (0, new Parameter ("first", {}, {}, 0.0, 1.0, 0.0, 0, {}, 0));
    list.setParam (2, new Parameter ("last", {}, {}, 0.0, 1.0, 0.0, 0, {}, 0));

    // Covers negatives, one past the end, the empty slot and both int32 extremes, so no sign or
    // size edge reaches a real entry.
    for (int index : { -1, 3, 1, -2147483647 - 1, 2147483647 })
    {
        auto* p = list.getParam (index);
        // ASSERT ends this case at the first null, because the next two checks dereference the
        // pointer.
        ASSERT_NE (p, nullptr) << index;
        EXPECT_EQ (p, invalidParameter()) << index;
        EXPECT_EQ (p->getName(), "invalid") << index;
    }

    // hasParam reports false for the empty slot even though getParam there returns a non-null
    // object.
    EXPECT_FALSE (list.hasParam (1));
    EXPECT_EQ (list.getParam (2)->getId(), "last");
    // The count is the size given at construction, empty slots included.
    EXPECT_EQ (list.getCount(), 3);
}

TEST (ParamList, InvalidParameterAnswersLikeAnyOther)
{
    // The shared object has an id, a 0..1 range and an empty unit, so callers can format and map
    // it without a null check.
    auto* invalid = invalidParameter();
    EXPECT_EQ (invalid->getId(), "invalid");
    EXPECT_TRUE (invalid->getUnit().isEmpty());
    EXPECT_DOUBLE_EQ (invalid->getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (invalid->getMaximum(), 1.0);
    EXPECT_EQ (invalid->getTextForNormalised (0.5f), "1");   // 0 decimals: 0.5 rounds up
    // Even a list of size 0 answers index 0 with the same shared object, pointer-equal.
    EXPECT_EQ (ParamList (0).getParam (0), invalid);
}

TEST (ParamList, OwnsAndDeletesItsParameters)
{
    // Declared outside the inner scope, so the count can still be read after the list is
    // destroyed.
    int deletions = 0;

    {
        ParamList list (2);
        list.setParam (0, new CountedParameter ("a", deletions));
        list.setParam (1, new CountedParameter ("b", deletions));

        list.setParam (0, new CountedParameter ("c", deletions));
        EXPECT_EQ (deletions, 1);   // "a" replaced

        auto* same = list.getParam (1);
        list.setParam (1, same);    // storing an entry again keeps it
        EXPECT_EQ (deletions, 1);
        EXPECT_EQ (list.getParam (1)->getId(), "b");

        // A stack object: the final count of 4 only holds if the list never deletes it.
        CountedParameter outside ("outside", deletions);
        list.setParam (2, &outside);    // not taken: the caller keeps it
        list.setParam (-1, &outside);
        EXPECT_EQ (deletions, 1);

        list.setParam (0, invalidParameter());   // the shared one is never taken
        EXPECT_EQ (list.getParam (0)->getId(), "c");
    }

    // "outside" on the stack, then "c" and "b" once each.
    EXPECT_EQ (deletions, 4);
    // The shared object still answers after a list that was handed it has been destroyed.
    EXPECT_EQ (invalidParameter()->getName(), "invalid");
}

TEST (ParamList, ChangeBitsToAllAndSampleRateDependentOnes)
{
    ParamList list (4);
    list.setParam (0, new DecibelParameter ("InputGain", {}, "dB", -12.0, 12.0, 0.0, 1, {}, 0x800));
    list.setParam (1, new LogTimeParameter ("Attack", {}, 0.1, 600.0, 10.0, {}));          // 0x8 by class
    list.setParam (2, new DecibelParameter ("MidEQ", {}, "dB", -12.0, 12.0, 0.0, 1, {}, 0x808));
    list.setParam (3, new BooleanParameter ("Bypass", {}, {}, false, "Off|On", 0x10));

    // Only entries 1 and 2 are expected to gain change bits; the marked table below gives this by
    // index.
    list.markSampleRateDependent();

    const bool marked[] = { false, true, true, false };

    for (int i = 0; i < 4; ++i)
    {
        auto* p = list.getParam (i);
        EXPECT_EQ (p->hasChangeBits (ChangeBits::allConsumers), marked[i]) << p->getId();

        if (marked[i])
        {
            // Clears the low 16 bits and then checks that no bit of any kind remains, so each
            // entry starts the second loop with no bits.
            EXPECT_TRUE (p->testAndClearChangeBits (0xffff) && ! p->hasChangeBits (-1)) << p->getId();
        }
    }

    // Adds the bit to every entry whatever its type or flags, and must set no other bit such as
    // editor.
    list.addChangeBitsToAll (ChangeBits::dsp);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (list.getParam (i)->hasChangeBits (ChangeBits::dsp)) << i;
        EXPECT_FALSE (list.getParam (i)->hasChangeBits (ChangeBits::editor)) << i;
    }
}

TEST (ParamList, FinaliseGivesContinuousParametersTheirLists)
{
    ParamList list (5);
    list.setParam (0, new DecibelParameter ("Makeup", {}, "dB", -12.0, 12.0, 0.0, 1, {}, 0x800));
    list.setParam (1, new BooleanParameter ("LoFi", {}, {}, false, "Off|On", 0));
    list.setParam (2, new DiscreteParameter ("Quality", {}, {}, 0, 3, 2, "Live|Eco|Precise|Insane", 0x100));
    // 3 stays empty: finalising stops there
    list.setParam (4, new Parameter ("Knee", {}, {}, 0.0, 1.0, 0.5, 2, {}, 0));

    // Entry 4 is a continuous Parameter, but the empty slot before it stops finalising, so it
    // still gets no list.
    list.finaliseValueLists();

    // The decibel entry receives a list of 13 values, while the boolean and discrete entries stay
    // empty.
    EXPECT_EQ (list.getParam (0)->getValueList().size(), 13);
    EXPECT_TRUE (list.getParam (1)->getValueList().isEmpty());
    EXPECT_TRUE (list.getParam (2)->getValueList().isEmpty());
    EXPECT_TRUE (list.getParam (4)->getValueList().isEmpty());
}

} // namespace
