#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The texts the settings dialog computes from numbers: the processing line, the About text and
    the update status. Kept apart from the dialog so that every branch can be checked without a
    window.
*/
namespace SettingsTexts
{
    /** "Plugin Latency: <n> samples (<ms> ms)\n\nI/O Sample-Rate: <rate> Hz". The milliseconds
        are 0 unless there is at least one sample of latency and a sample rate above zero (a
        processor that was never prepared may report no rate at all). */
    juce::String makeProcessingInfo (int latencySamples, double sampleRate);

    /** The format word of the About text, with its leading blank: " VST2", " VST3", " AU" or
        " AAX"; empty for every other wrapper (the standalone application, an unknown host). */
    juce::String getFormatWord (juce::AudioProcessor::WrapperType wrapperType);

    /** The About text: version, build date, format, credits and copyright. */
    juce::String makeAboutText (const juce::String& version, const juce::String& buildDate,
                                juce::AudioProcessor::WrapperType wrapperType);

    /** The build's date and time in the compiler's form, "Mmm dd yyyy, hh:mm:ss". */
    juce::String getBuildDate();

    /** "Searched for updates ..." for a check made ageMs milliseconds ago (negative: in the
        future, which reads as just now). */
    juce::String describeCheckAge (juce::int64 ageMs);

    /** The leading decimal digits of text as a number: 0 when it starts with anything else
        (a sign included), and at most 1000000000 however many digits follow. */
    int readLeadingDigits (const juce::String& text);

    /** What the Updates page shows, and which of its two buttons may be clicked. */
    struct UpdateStatus
    {
        enum class Buttons
        {
            keep,            // leave both as they are
            bothEnabled,
            checkOnly        // check enabled, download disabled
        };

        juce::String text;
        Buttons buttons = Buttons::keep;
    };

    /** The Updates page for a check outcome. error: the editor's error text (empty when none);
        newestVersion and checkTime: the stored reply and the time of the check (empty when
        missing); nowMs: the current time in milliseconds since 1970. */
    UpdateStatus makeUpdateStatus (const juce::String& error, const juce::String& newestVersion,
                                   const juce::String& checkTime, bool updateAvailable, juce::int64 nowMs);
}
