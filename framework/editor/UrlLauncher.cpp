/*
 * Sends links to a replaceable opener that by default checks the address and hands it to the
 * desktop opener; a test scope swaps in another opener and puts the previous one back when it
 * ends.
 */
#include "framework/editor/UrlLauncher.h"

#include "framework/editor/DesktopOpener.h"

namespace
{
    bool openWithDesktop (const juce::URL& url)
    {
        // The address includes the URL's query parameters.
        const auto address = url.toString (true);

        if (! UrlLauncher::isSafeAddress (address))
            return false;

        return DesktopOpener::openAddress (address);
    }

    UrlLauncher::Opener& currentOpener()
    {
        // A function-local static, created on first use.
        static UrlLauncher::Opener opener { openWithDesktop };
        return opener;
    }
}

namespace UrlLauncher
{
    bool isSafeAddress (const juce::String& text)
    {
        const bool knownScheme = text.startsWithIgnoreCase ("https://") || text.startsWithIgnoreCase ("http://")
                                  || text.startsWithIgnoreCase ("mailto:");

        return knownScheme && text.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                 "0123456789-._~:/?#@&+,;=%");
    }

    bool open (const juce::URL& url)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        return currentOpener() != nullptr && currentOpener() (url);
    }

    ScopedOpenerForTests::ScopedOpenerForTests (Opener replacement)
        : previous (std::move (currentOpener()))
    {
        currentOpener() = std::move (replacement);
    }

    ScopedOpenerForTests::~ScopedOpenerForTests()
    {
        currentOpener() = std::move (previous);
    }
}
