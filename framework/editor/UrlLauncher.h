#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/**
    Opens web links and mail addresses in the user's browser or mail program. Every link the
    editor shows goes through here, so that tests can catch them and so that no text ever reaches
    a shell: JUCE's own launcher on Linux hands the address to /bin/sh inside double quotes, where
    a '$' or a backtick would run as a command. We start the desktop's opener directly with the
    address as one argument, and only for addresses made of plain URL characters (anything else
    must have been percent-escaped by whoever built the address).
*/
namespace UrlLauncher
{
    using Opener = std::function<bool (const juce::URL&)>;

    /** Opens url with the current opener; false when it was refused or could not be started. */
    bool open (const juce::URL& url);

    /** Whether text is an http, https or mailto address made only of characters that are safe
        everywhere (letters, digits and - . _ ~ : / ? # @ & + , ; = %). */
    bool isSafeAddress (const juce::String& text);

    /** Replaces the opener while it lives (tests collect the addresses instead of opening them). */
    class ScopedOpenerForTests
    {
    public:
        explicit ScopedOpenerForTests (Opener replacement);
        ~ScopedOpenerForTests();

    private:
        Opener previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedOpenerForTests)
    };
}
