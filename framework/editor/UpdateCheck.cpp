/*
 * Checks version texts that come from the network or the configuration and compares them with the
 * build. isVersionText is the gate every outside text passes before readVersionReply returns it or
 * compareWithBuild reads its numbers; versionParts then splits an accepted text into integers.
 * isValidServerHost guards what makeRequestUrl puts into the request's address.
 */
#include "framework/editor/UpdateCheck.h"

namespace
{
    bool isVersionText (const juce::String& text)
    {
        // Length first, so an overlong text is never split.
        if (text.isEmpty() || text.length() > UpdateCheck::maxVersionLength)
            return false;

        juce::StringArray parts;
        parts.addTokens (text, ".", {});

        if (parts.size() > UpdateCheck::maxVersionParts)
            return false;

        // An empty part, from a leading, trailing or doubled dot, fails here, as do signs and
        // blanks.
        for (const auto& part : parts)
            if (part.isEmpty() || part.length() > UpdateCheck::maxDigitsPerPart || ! part.containsOnly ("0123456789"))
                return false;

        return true;
    }

    /** The parts of a version text as numbers (each has at most nine digits, so fits an int). */
    juce::Array<int> versionParts (const juce::String& text)
    {
        juce::StringArray parts;
        parts.addTokens (text, ".", {});

        juce::Array<int> numbers;

        for (const auto& part : parts)
            numbers.add (part.getIntValue());

        return numbers;
    }
}

namespace UpdateCheck
{
    bool isValidServerHost (const juce::String& host)
    {
        const auto colon = host.indexOfChar (':');
        const auto name = colon < 0 ? host : host.substring (0, colon);
        const auto port = colon < 0 ? juce::String() : host.substring (colon + 1);

        // 253 is the longest DNS name; everything after the first colon is the port, so a second
        // colon makes the port check fail.
        if (name.isEmpty() || name.length() > 253 || name.startsWithChar ('-') || name.startsWithChar ('.')
            || ! name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-"))
            return false;

        if (colon < 0)
            return true;

        return port.isNotEmpty() && port.length() <= 5 && port.containsOnly ("0123456789")
               && port.getIntValue() > 0 && port.getIntValue() <= 65535;
    }

    juce::URL makeRequestUrl (const juce::String& host, const juce::String& productName)
    {
        // Checked in debug builds only.
        jassert (isValidServerHost (host));
        return juce::URL ("https://" + host + requestPath).withParameter ("p", productName);
    }

    juce::String readVersionReply (const juce::String& reply)
    {
        // Checked before trimming: a long reply is not looked at any further.
        if (reply.length() > maxVersionLength + 4)
            return {};

        const auto text = reply.trim();
        return isVersionText (text) ? text : juce::String();
    }

    Comparison compareWithBuild (const juce::String& storedVersion, const juce::String& buildVersion)
    {
        Comparison result { false, buildVersion };

        if (! isVersionText (storedVersion))
            return result;

        const auto stored = versionParts (storedVersion);
        const auto build = versionParts (buildVersion);

        // Only the stored parts are walked: stored "1.0.4" against build "1.0.3" differs at the
        // third part, 4 > 3, so an update to "1.0.4"; stored "1.0" against "1.0.1" finds no
        // difference and keeps the build version.
        for (int i = 0; i < stored.size(); ++i)
        {
            const auto b = i < build.size() ? build[i] : 0;

            if (stored[i] != b)
            {
                result.updateAvailable = stored[i] > b;
                result.newestVersion = storedVersion;
                break;
            }
        }

        return result;
    }
}
