#include "framework/editor/lookandfeel/SharedFonts.h"

#include "framework/processor/EmbeddedResources.h"
#include "framework/processor/ProcessorRegistry.h"

#include <memory>

namespace
{
    // Module-lifetime holder state: the lock exists before any instance asks for the fonts.
    juce::CriticalSection sharedFontLock;
    bool creating = false;

    /** A typeface from the product's resources (which always hold both of ours). */
    juce::Typeface::Ptr makeTypeface (const char* resourceName)
    {
        int size = 0;
        const auto* data = EmbeddedResources::getNamedResource (resourceName, size);
        return data != nullptr ? juce::Typeface::createSystemTypefaceFor (data, (size_t) size) : nullptr;
    }
}

std::atomic<SharedFonts*> SharedFonts::instance { nullptr };

SharedFonts::~SharedFonts()
{
    // SemiBold was made first; it goes first as well.
    semiBoldTypeface = nullptr;
    regularTypeface = nullptr;
}

SharedFonts* SharedFonts::getInstance()
{
    if (auto* existing = instance.load (std::memory_order_acquire))
        return existing;

    // The last processor of the module frees the fonts. Registered before the font lock is
    // taken: the registry lock always comes first.
    static const bool releasedWithLastProcessor = [] { ProcessorRegistry::getInstance().addLastInstanceAction (&SharedFonts::deleteInstance); return true; }();
    juce::ignoreUnused (releasedWithLastProcessor);

    const juce::ScopedLock lock (sharedFontLock);

    if (instance.load (std::memory_order_relaxed) == nullptr && ! creating)
    {
        // The flag is cleared whatever happens, so that a failed creation does not block every
        // later attempt; the half-built holder is freed by the unique_ptr.
        const juce::ScopedValueSetter<bool> creatingNow (creating, true);

        std::unique_ptr<SharedFonts> fonts (new SharedFonts());
        fonts->semiBoldTypeface = makeTypeface ("opensanssemiboldwebfont_ttf");
        fonts->regularTypeface = makeTypeface ("opensansregularwebfont_ttf");
        instance.store (fonts.release(), std::memory_order_release);
    }

    return instance.load (std::memory_order_acquire);
}

void SharedFonts::deleteInstance()
{
    const juce::ScopedLock lock (sharedFontLock);
    std::unique_ptr<SharedFonts> old (instance.exchange (nullptr, std::memory_order_acq_rel));
}

SharedFonts* SharedFonts::getInstanceWithoutCreating() noexcept
{
    return instance.load (std::memory_order_acquire);
}

juce::CriticalSection& SharedFonts::getLock() noexcept
{
    return sharedFontLock;
}

juce::Font SharedFonts::getRegularFont (float height) const
{
    juce::Font font (regularTypeface);
    font.setHeight (height);
    return font;
}

juce::Font SharedFonts::getSemiBoldFont (float height) const
{
    juce::Font font (semiBoldTypeface);
    font.setHeight (height);
    return font;
}
