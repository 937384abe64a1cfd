/*
 * Tests for the helpers behind the update check: reading a version from a server reply, comparing
 * a stored version with the build's, checking the configured server host and building the request
 * URL. Each one is a table of inputs and expected outputs, so nothing goes over the network.
 */
#include "framework/editor/UpdateCheck.h"

#include <gtest/gtest.h>

TEST (UpdateCheck, OnlyShortVersionTextsAreTakenFromAReply)
{
    // Only dot-separated digit groups are accepted, with whitespace around them trimmed. Empty
    // groups, a suffix, an inner space, a ninth group, a ten-digit group and very long input each
    // give an empty string.
    const struct { juce::String reply; const char* version; } cases[] = {
        { "1.0.5",                      "1.0.5" },
        { "1.0.10\n",                   "1.0.10" },     // a line end around it is not part of it
        { " 2\r\n",                     "2" },
        { "",                           "" },
        { "Unknown",                    "" },
        { "Unknown product VNL",        "" },
        { "<html>update!</html>",       "" },
        { "1..2",                       "" },
        { ".1",                         "" },
        { "1.",                         "" },
        { "1.0.4-beta",                 "" },
        { "1.0 .4",                     "" },
        { "1.2.3.4.5.6.7.8",            "1.2.3.4.5.6.7.8" },
        { "1.2.3.4.5.6.7.8.9",          "" },           // more parts than any version of ours
        { "123456789.0",                "123456789.0" },
        { "1234567890.0",               "" },           // a part that would not fit a number
        { juce::String::repeatedString ("1.", 20) + "1", "" },
        { juce::String::repeatedString ("9", 5000), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateCheck::readVersionReply (c.reply), c.version) << "reply: " << c.reply.substring (0, 40);
}

TEST (UpdateCheck, StoredVersionIsComparedPartByPartWithTheBuild)
{
    // Missing parts of the build count as 0; the first differing part decides.
    const struct { const char* stored; bool available; const char* newest; } cases[] = {
        { "1.0.10",   true,  "1.0.10" },
        { "1.1",      true,  "1.1" },
        { "1.0.4",    false, "1.0.4" },
        { "1.0.3.9",  false, "1.0.3.9" },
        { "1.0.4.1",  true,  "1.0.4.1" },
        { "2",        true,  "2" },
        { "0.9.9",    false, "0.9.9" },
        { "1.0",      false, "1.0.4" },     // equal as far as it goes
        { "",         false, "1.0.4" },
        { "abc",      false, "1.0.4" },     // a damaged entry never reaches the banner
        { "9.9 <b>",  false, "1.0.4" },
    };

    for (const auto& c : cases)
    {
        const auto result = UpdateCheck::compareWithBuild (c.stored, "1.0.4");
        EXPECT_EQ (result.updateAvailable, c.available) << c.stored;
        EXPECT_EQ (result.newestVersion, c.newest) << c.stored;
    }
}

TEST (UpdateCheck, ServerHostIsAPlainHostWithAnOptionalPort)
{
    // Names and addresses with one optional port pass. A port of 0 or 70000, an empty port, paths,
    // user parts, a second colon, spaces, quotes, shell characters and a leading dash are refused.
    const struct { const char* host; bool valid; } cases[] = {
        { "www.vantrellabs.com", true },
        { "127.0.0.1:8443", true },
        { "localhost", true },
        { "", false },
        { "127.0.0.1:", false },
        { "127.0.0.1:0", false },
        { "127.0.0.1:70000", false },
        { "evil.com/path?x=", false },
        { "user@evil.com", false },
        { "a.com:80:81", false },
        { "-rf", false },
        { "$(reboot)", false },
        { "host name", false },
        { "host\"quoted", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (UpdateCheck::isValidServerHost (c.host), c.valid) << c.host;
}

TEST (UpdateCheck, RequestAsksTheServerForTheProductsVersion)
{
    const auto url = UpdateCheck::makeRequestUrl ("127.0.0.1:8443", "VNL Kavor XQ");
    // The host is used as given, https is put in front, and the product name is percent-encoded
    // into the p query parameter.
    EXPECT_EQ (url.toString (true), "https://127.0.0.1:8443/api/version.php?p=VNL%20Kavor%20XQ");
}
