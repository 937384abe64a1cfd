#pragma once

#include "framework/params/Parameter.h"

#include <memory>

/**
    Owning, fixed-size array of parameters addressed by index. A lookup never fails: a bad
    index, or an entry not filled yet, yields the shared "invalid" parameter, so every by-index
    accessor can forward without checking.

    The structure does not change after construction and finalising, so any thread may read it.
*/
class ParamList
{
public:
    explicit ParamList (juce::int32 count);
    virtual ~ParamList();

    /** Takes ownership when 0 <= index < count (deleting what stood there); otherwise the
        parameter is not taken and stays the caller's. */
    virtual void setParam (juce::int32 index, Parameter* parameter);

    /** Never null: invalidParameter() for a bad index or an empty entry. */
    Parameter* getParam (juce::int32 index) const noexcept;

    /** True when the index is in the list and its entry has been filled. */
    bool hasParam (juce::int32 index) const noexcept;

    juce::int32 getCount() const noexcept   { return count; }

    void addChangeBitsToAll (juce::int32 bits);

    /** Marks every parameter flagged sampleRateDependent as changed for every consumer. */
    void markSampleRateDependent();

    /** Gives every continuous parameter its default snap list, in index order, stopping at the
        first empty entry. */
    void finaliseValueLists();

private:
    std::unique_ptr<std::unique_ptr<Parameter>[]> parameters;
    juce::int32 count;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamList)
};
