#pragma once

#include <juce_core/juce_core.h>

#include <set>

/**
    A set of live objects of one kind, ordered by address, with the re-entrant lock around it: the
    module-wide registries of processors and editors. Every method takes the lock; callers hold it
    themselves (getLock) for steps that must see the set unchanged in between.
*/
template <typename Object>
class LockedPointerSet
{
public:
    const juce::CriticalSection& getLock() const noexcept   { return lock; }

    void add (Object* object)
    {
        const juce::ScopedLock sl (lock);
        objects.insert (object);
    }

    /** True when the set is empty afterwards. */
    bool remove (Object* object)
    {
        const juce::ScopedLock sl (lock);
        objects.erase (object);
        return objects.empty();
    }

    /** By address only: the object may already be gone. */
    bool contains (const Object* object) const
    {
        const juce::ScopedLock sl (lock);
        return objects.count (const_cast<Object*> (object)) != 0;
    }

    int size() const
    {
        const juce::ScopedLock sl (lock);
        return (int) objects.size();
    }

    /** Calls f (object) for every member, in address order, under the lock. */
    template <typename Function>
    void forEach (Function&& f) const
    {
        const juce::ScopedLock sl (lock);

        for (auto* object : objects)
            f (object);
    }

protected:
    LockedPointerSet() = default;

private:
    juce::CriticalSection lock;
    std::set<Object*> objects;

    JUCE_DECLARE_NON_COPYABLE (LockedPointerSet)
};
