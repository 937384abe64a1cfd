#pragma once

#include <juce_core/juce_core.h>

/**
    The pieces of the update check that need no editor: where the version request goes, which
    replies count as a version, and whether a stored version is newer than the build.

    The reply and the stored version both come from outside (the network, a configuration file
    anyone can edit), and they end up in the configuration and in a banner: only a short version
    text made of numbers and dots is ever taken; anything else means "no update".
*/
namespace UpdateCheck
{
    /** The maker's version server, unless the configuration names another one. */
    inline constexpr const char* defaultServerHost = "www.vantrellabs.com";
    inline constexpr const char* serverSection = "version_server";
    inline constexpr const char* serverHostKey = "host";

    inline constexpr const char* requestPath = "/api/version.php";

    /** Longest version text taken, and most parts and digits in a part: "1.0.4" is far below. */
    inline constexpr int maxVersionLength = 32;
    inline constexpr int maxVersionParts = 8;
    inline constexpr int maxDigitsPerPart = 9;

    /** A host name or IPv4 address with an optional ":port"; nothing else may become part of
        the request's address. */
    bool isValidServerHost (const juce::String& host);

    /** The version request for the product: an HTTPS GET of requestPath on host with the query
        parameter "p" = productName (escaped by the URL). host must be valid. */
    juce::URL makeRequestUrl (const juce::String& host, const juce::String& productName);

    /** The version a reply holds, blanks and line ends around it removed; empty when the reply
        is not a version (empty, "Unknown...", an error page, too long, anything but numbers
        separated by single dots). */
    juce::String readVersionReply (const juce::String& reply);

    struct Comparison
    {
        bool updateAvailable = false;
        juce::String newestVersion;
    };

    /** Compares the stored version with the build part by part (missing parts count as 0): the
        first part that differs decides. A stored text that is not a version makes no update and
        leaves the build version as the newest one. */
    Comparison compareWithBuild (const juce::String& storedVersion, const juce::String& buildVersion);
}
