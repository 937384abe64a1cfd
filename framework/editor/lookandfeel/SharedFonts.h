#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>

/**
    The two Open Sans typefaces every look-and-feel and editor component draws with, parsed once
    and shared by all plug-in instances of the process.

    The holder is created on first use (getInstance, from any thread) and freed by the processor
    base when the last live processor goes (deleteInstance); a later getInstance builds it again.
    Fonts handed out earlier keep their own references to the typefaces, so they stay usable
    after the holder is gone.
*/
class SharedFonts
{
public:
    /** The holder, created on first use. The fast path reads the pointer without the lock: it
        runs on every paint. When creating a typeface throws, nothing is kept and the exception
        reaches the caller; the next call tries again. */
    static SharedFonts* getInstance();

    /** Under the shared-font lock: detaches the holder and frees it. Only the processor base's
        last-instance step calls it. */
    static void deleteInstance();

    /** The holder if it exists right now, without creating it. */
    static SharedFonts* getInstanceWithoutCreating() noexcept;

    /** The lock that guards creation and deletion. Nothing else is taken while it is held. */
    static juce::CriticalSection& getLock() noexcept;

    juce::Font getRegularFont (float height) const;
    juce::Font getSemiBoldFont (float height) const;

    juce::Typeface::Ptr regularTypeface;
    juce::Typeface::Ptr semiBoldTypeface;

    ~SharedFonts();

private:
    SharedFonts() = default;

    static std::atomic<SharedFonts*> instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedFonts)
};
