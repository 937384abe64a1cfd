/*
 * Builds the settings dialog's texts from plain values: the processing line, the About text and
 * the Updates page's status with its button state. No function here needs a window, so each one
 * can be called directly. The status function picks its case in a fixed order. For an up-to-date
 * reply it passes the check's age to the age wording, which uses the local plural helper.
 */
#include "framework/editor/overlays/SettingsTexts.h"

#include <locale>
#include <sstream>

namespace
{
    const char* const credits = "Developed by Vantrel Labs.\nBuilt with the JUCE framework.";
    const char* const copyrightNotice = "Copyright (c) Vantrel Labs.\n"
                                        "Licensed under the GNU General Public License, version 3 (GPL-3.0), "
                                        "without any warranty. The licence text is in the LICENSE file installed "
                                        "with the plug-in and at https://www.gnu.org/licenses/gpl-3.0.html";

    /** A stream's default number form: at most six significant digits, no trailing zeros
        (44100.0 gives "44100"), always with a decimal point whatever the user's locale. */
    juce::String defaultNumberForm (double value)
    {
        std::ostringstream out;
        out.imbue (std::locale::classic());
        out << value;
        return out.str();
    }

    // The unit always gets "(s)", whatever the count: plural (1, "day") gives "Searched for
    // updates 1 day(s) ago."
    juce::String plural (int count, const char* unit)
    {
        return "Searched for updates " + juce::String (count) + " " + unit + "(s) ago.";
    }
}

namespace SettingsTexts
{
    juce::String makeProcessingInfo (int latencySamples, double sampleRate)
    {
        // The milliseconds are 1000 / rate x samples. For example, 64 samples at 48000 Hz give
        // 1.3333..., which is shown with three decimals as 1.333.
        const double ms = (latencySamples >= 1 && sampleRate > 0.0) ? 1000.0 / sampleRate * latencySamples : 0.0;

        return "Plugin Latency: " + juce::String (latencySamples) + " samples (" + juce::String (ms, 3) + " ms)\n\n"
             + "I/O Sample-Rate: " + defaultNumberForm (sampleRate) + " Hz";
    }

    juce::String getFormatWord (juce::AudioProcessor::WrapperType wrapperType)
    {
        // By the framework's names, not its numbers: the numbering changed between versions.
        switch (wrapperType)
        {
            case juce::AudioProcessor::wrapperType_VST:        return " VST2";
            case juce::AudioProcessor::wrapperType_VST3:       return " VST3";
            case juce::AudioProcessor::wrapperType_AudioUnit:  return " AU";
            case juce::AudioProcessor::wrapperType_AAX:        return " AAX";
            case juce::AudioProcessor::wrapperType_Undefined:
            case juce::AudioProcessor::wrapperType_AudioUnitv3:
            case juce::AudioProcessor::wrapperType_Standalone:
            case juce::AudioProcessor::wrapperType_Unity:
            case juce::AudioProcessor::wrapperType_LV2:
            default:                                           return {};
        }
    }

    juce::String makeAboutText (const juce::String& version, const juce::String& buildDate,
                                juce::AudioProcessor::WrapperType wrapperType)
    {
        // The format word brings its own leading blank after "Format: ". A VST3 build therefore
        // reads "Format:  VST3 64bit" with two blanks, and any other wrapper reads "Format:
        // 64bit".
        return "Version: " + version + "\n"
             + "Build date: " + buildDate + "\n"
             + "Format: " + getFormatWord (wrapperType) + " 64bit"
             + "\n\n" + credits + "\n\n"
             + copyrightNotice;
    }

    juce::String getBuildDate()
    {
        // __DATE__ and __TIME__ are fixed when this file is compiled, so the text changes only
        // when this file is rebuilt.
        return juce::String (__DATE__) + ", " + __TIME__;
    }

    int readLeadingDigits (const juce::String& text)
    {
        constexpr juce::int64 ceiling = 1000000000;
        juce::int64 value = 0;

        // The loop stops at the first non-digit, including the string's end, so "12ab" gives 12
        // and "-5" gives 0. Clamping at every step keeps the 64-bit value from overflowing and the
        // result within int range: eleven nines give 1000000000.
        for (auto p = text.getCharPointer(); juce::CharacterFunctions::isDigit (*p); ++p)
            value = juce::jmin (ceiling, value * 10 + (juce::int64) (*p - '0'));

        return (int) value;
    }

    juce::String describeCheckAge (juce::int64 ageMs)
    {
        // Single precision and truncation, as the page has always counted.
        const auto age = (float) ageMs;
        // Each unit is counted from the whole age, and the first non-zero one is shown, largest
        // first. For example, 90000 ms gives 0 days, 0 hours and 1 minute, so the text is "1
        // minute(s) ago".
        const int days = (int) (age / 86400000.0f);
        const int hours = (int) (age / 3600000.0f);
        const int minutes = (int) (age / 60000.0f);
        // Only seconds round, half up: 1499 ms gives 1 second, while 400 ms gives 0 and falls
        // through to "just a moment". A negative age makes every count zero or below, so it lands
        // there too.
        const int seconds = (int) (age / 1000.0f + 0.5f);

        if (days >= 1)      return plural (days, "day");
        if (hours >= 1)     return plural (hours, "hour");
        if (minutes >= 1)   return plural (minutes, "minute");
        if (seconds >= 1)   return plural (seconds, "second");

        return "Searched for updates just a moment ago.";
    }

    UpdateStatus makeUpdateStatus (const juce::String& error, const juce::String& newestVersion,
                                   const juce::String& checkTime, bool updateAvailable, juce::int64 nowMs)
    {
        using Buttons = UpdateStatus::Buttons;

        // The cases are tried in order. An error wins over any stored reply, and a missing stored
        // version leaves the text empty and the buttons untouched.
        if (error.isNotEmpty())
            return { "Can't check update, " + error + "\n", Buttons::bothEnabled };

        if (newestVersion.isEmpty())
            return { {}, Buttons::keep };

        if (checkTime.isEmpty())
            return { "Haven't searched for updates yet", Buttons::checkOnly };

        // Only an available update enables the download button; every other reply case allows only
        // a new check.
        if (updateAvailable)
            return { "A product update is available!\nPlease download version " + newestVersion, Buttons::bothEnabled };

        // A stored time that is not a number reads as 0, so the age is the time since 1970.
        const auto age = nowMs - checkTime.getLargeIntValue();
        return { "Product is up to date.\n" + describeCheckAge (age), Buttons::checkOnly };
    }
}
