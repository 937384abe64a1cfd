// The settings dialog's computed texts: the processing line, the About text's format line and
// the Updates page's status for every outcome of a check.

#include "framework/editor/overlays/SettingsTexts.h"

#include <gtest/gtest.h>

namespace
{
    using Buttons = SettingsTexts::UpdateStatus::Buttons;

    // Milliseconds, the unit in which describeCheckAge and makeUpdateStatus take ages and times.
    constexpr juce::int64 second = 1000;
    constexpr juce::int64 minute = 60 * second;
    constexpr juce::int64 hour = 60 * minute;
    constexpr juce::int64 day = 24 * hour;
}

TEST (SettingsTexts, ProcessingInfoShowsLatencyInMillisecondsAndTheRate)
{
    struct Case { int latency; double rate; const char* expected; };

    // 512 / 44100 s = 11.6099... ms; 64 / 48000 s = 1.3333... ms; 1 / 96000 s = 0.0104... ms.
    const Case cases[] = {
        { 512, 44100.0, "Plugin Latency: 512 samples (11.610 ms)\n\nI/O Sample-Rate: 44100 Hz" },
        { 64, 48000.0, "Plugin Latency: 64 samples (1.333 ms)\n\nI/O Sample-Rate: 48000 Hz" },
        { 1, 96000.0, "Plugin Latency: 1 samples (0.010 ms)\n\nI/O Sample-Rate: 96000 Hz" },
        { 0, 44100.0, "Plugin Latency: 0 samples (0.000 ms)\n\nI/O Sample-Rate: 44100 Hz" },
        { -3, 44100.0, "Plugin Latency: -3 samples (0.000 ms)\n\nI/O Sample-Rate: 44100 Hz" },
        // A processor that never learnt its rate: no division by zero, no "inf" on the page.
        { 512, 0.0, "Plugin Latency: 512 samples (0.000 ms)\n\nI/O Sample-Rate: 0 Hz" },
        { 512, -1.0, "Plugin Latency: 512 samples (0.000 ms)\n\nI/O Sample-Rate: -1 Hz" },
        // At most six significant digits, as a stream prints a double.
        { 10, 44100.5, "Plugin Latency: 10 samples (0.227 ms)\n\nI/O Sample-Rate: 44100.5 Hz" },
        { 0, 1234567.0, "Plugin Latency: 0 samples (0.000 ms)\n\nI/O Sample-Rate: 1.23457e+06 Hz" },
    };

    // Each failure prints the latency and rate that produced it.
    for (const auto& c : cases)
        EXPECT_EQ (SettingsTexts::makeProcessingInfo (c.latency, c.rate), juce::String (c.expected))
            << c.latency << " samples at " << c.rate;
}

TEST (SettingsTexts, FormatLineNamesTheWrapperByTheFrameworksEnumNames)
{
    using W = juce::AudioProcessor::WrapperType;
    struct Case { W wrapper; const char* line; };

    // Only VST, VST3, AU and AAX get a name; every other wrapper leaves just "64bit" after the two
    // spaces.
    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_VST,         "Format:  VST2 64bit" },
        { juce::AudioProcessor::wrapperType_VST3,        "Format:  VST3 64bit" },
        { juce::AudioProcessor::wrapperType_AudioUnit,   "Format:  AU 64bit" },
        { juce::AudioProcessor::wrapperType_AAX,         "Format:  AAX 64bit" },
        { juce::AudioProcessor::wrapperType_Standalone,  "Format:  64bit" },
        { juce::AudioProcessor::wrapperType_AudioUnitv3, "Format:  64bit" },
        { juce::AudioProcessor::wrapperType_LV2,         "Format:  64bit" },
        { juce::AudioProcessor::wrapperType_Undefined,   "Format:  64bit" },
    };

    for (const auto& c : cases)
    {
        const auto text = SettingsTexts::makeAboutText ("1.0.4", "Jan 01 2024, 10:00:00", c.wrapper);
        // fromLines splits the text at its line breaks; the size is asserted first because a
        // StringArray gives an empty string for an index it lacks, which would let the empty-line
        // check pass on a short text.
        const auto lines = juce::StringArray::fromLines (text);
        ASSERT_GE (lines.size(), 4) << text;
        EXPECT_EQ (lines[0], "Version: 1.0.4");
        EXPECT_EQ (lines[1], "Build date: Jan 01 2024, 10:00:00");
        EXPECT_EQ (lines[2], juce::String (c.line)) << "wrapper " << (int) c.wrapper;
        EXPECT_EQ (lines[3], juce::String()) << "an empty line before the credits";
    }
}

TEST (SettingsTexts, AboutTextNamesTheLicenceAndWhereItsTextIs)
{
    // The plug-in is free software: the notice after the credits names its licence and where the
    // text is, and reserves no rights the licence grants.
    const auto text = SettingsTexts::makeAboutText ("1.0.4", "Jan 01 2024, 10:00:00",
                                                    juce::AudioProcessor::wrapperType_VST3);
    const auto notice = text.fromFirstOccurrenceOf ("Copyright (c) Vantrel Labs.", true, false);

    EXPECT_TRUE (notice.contains ("GNU General Public License, version 3")) << text;
    EXPECT_TRUE (notice.contains ("LICENSE")) << text;
    EXPECT_TRUE (notice.contains ("https://www.gnu.org/licenses/gpl-3.0.html")) << text;
    // This check covers the whole text, credits included, not just the notice.
    EXPECT_FALSE (text.containsIgnoreCase ("all rights reserved")) << text;
}

TEST (SettingsTexts, BuildDateHasTheCompilersForm)
{
    // "Mmm dd yyyy, hh:mm:ss": month abbreviation, day padded to two characters.
    const auto date = SettingsTexts::getBuildDate();
    // "Mmm dd yyyy, hh:mm:ss" is 3 + 1 + 2 + 1 + 4 + 2 + 8 = 21 characters; ", " then sits at
    // 11–12 and the colons at 15 and 18.
    ASSERT_EQ (date.length(), 21) << date;
    EXPECT_TRUE (juce::StringArray ({ "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" })
                     .contains (date.substring (0, 3))) << date;
    EXPECT_EQ (date.substring (11, 13), ", ") << date;
    EXPECT_EQ (date[15], ':');
    EXPECT_EQ (date[18], ':');
}

TEST (SettingsTexts, CheckAgeTakesTheLargestWholeUnit)
{
    struct Case { juce::int64 age; const char* expected; };

    // Hours and days are truncated (90 minutes gives 1 hour, 36 hours 1 day) and the unit is
    // picked before rounding: 59.6 s is still under a minute, so it rounds to "60 second(s)"
    // rather than becoming a minute, while anything below 0.5 s, zero or negative reads "just a
    // moment".
    const Case cases[] = {
        { 90 * minute,               "Searched for updates 1 hour(s) ago." },
        { 36 * hour,                 "Searched for updates 1 day(s) ago." },
        { 3 * day + 5 * hour,        "Searched for updates 3 day(s) ago." },
        { 59 * minute + 59 * second, "Searched for updates 59 minute(s) ago." },
        { 59600,                     "Searched for updates 60 second(s) ago." },   // rounded
        { 1400,                      "Searched for updates 1 second(s) ago." },
        { 600,                       "Searched for updates 1 second(s) ago." },    // 0.6 s rounds up
        { 400,                       "Searched for updates just a moment ago." },
        { 0,                         "Searched for updates just a moment ago." },
        { -5 * hour,                 "Searched for updates just a moment ago." },  // a time in the future
    };

    for (const auto& c : cases)
        EXPECT_EQ (SettingsTexts::describeCheckAge (c.age), juce::String (c.expected)) << c.age << " ms";
}

TEST (SettingsTexts, UpdateStatusForEveryOutcome)
{
    // A fixed "now" keeps the ages independent of the clock; the stored time is a string of
    // milliseconds like the one the editor writes.
    const juce::int64 now = 1700000000000;
    const auto ninetyMinutesAgo = juce::String (now - 90 * minute);

    struct Case
    {
        const char* name;
        juce::String error, newest, time;
        bool available;
        juce::String text;
        Buttons buttons;
    };

    // The cases show the order of choice: an error wins even when a version and time are stored;
    // with no newest version the text is empty and the buttons keep their state; with no time it
    // reports no search yet; then an available update names the stored version; otherwise it is up
    // to date with the age of the check.
    const Case cases[] = {
        { "failed check", "http error status: 404", "1.0.4", ninetyMinutesAgo, false,
          "Can't check update, http error status: 404\n", Buttons::bothEnabled },
        { "nothing stored", {}, {}, ninetyMinutesAgo, false, {}, Buttons::keep },
        { "never checked", {}, "1.0.4", {}, false, "Haven't searched for updates yet", Buttons::checkOnly },
        { "update known", {}, "1.2.0", ninetyMinutesAgo, true,
          "A product update is available!\nPlease download version 1.2.0", Buttons::bothEnabled },
        { "up to date", {}, "1.0.4", ninetyMinutesAgo, false,
          "Product is up to date.\nSearched for updates 1 hour(s) ago.", Buttons::checkOnly },
        // A time that is not a number reads as 0: 1700000000000 ms since 1970 are 19675.9 days.
        { "damaged time", {}, "1.0.4", "yesterday", false,
          "Product is up to date.\nSearched for updates 19675 day(s) ago.", Buttons::checkOnly },
    };

    for (const auto& c : cases)
    {
        // now is passed in, so the age is now minus the stored time; for the damaged time that is
        // the whole of now.
        const auto status = SettingsTexts::makeUpdateStatus (c.error, c.newest, c.time, c.available, now);
        EXPECT_EQ (status.text, c.text) << c.name;
        EXPECT_EQ (status.buttons, c.buttons) << c.name;
    }
}

TEST (SettingsTexts, LeadingDigitsReadAsANumber)
{
    struct Case { const char* text; int value; };
    // Only digits from the very first character count, so a sign or a space gives 0, and the last
    // case shows a value too long for an int comes back as 1000000000.
    const Case cases[] = { { "1", 1 }, { "0", 0 }, { "25", 25 }, { "12fps", 12 }, { "", 0 }, { "x3", 0 },
                           { "-5", 0 }, { " 7", 0 }, { "99999999999999999999", 1000000000 } };

    for (const auto& c : cases)
        EXPECT_EQ (SettingsTexts::readLeadingDigits (c.text), c.value) << '"' << c.text << '"';
}
