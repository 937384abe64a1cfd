/*
 * Checks the OverlayActions table against a list of action strings written out separately here.
 * Each string must be found, carry the expected sender, turn back into the same text and map to an
 * action of its own, and the table may hold nothing beyond the list. A second test passes
 * near-miss strings to find and expects null for every one: an empty string, case changes, stray
 * whitespace, missing or swapped suffixes, and appended text.
 */
#include "framework/editor/overlays/OverlayActions.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
    using OverlayActions::Sender;

    // One expected pairing of an action string with the sender allowed to send it.
    struct KnownAction
    {
        const char* text;
        Sender sender;
    };

    // The editor's documented action strings, written out here on their own.
    const KnownAction knownActions[] = {
        { "changeSettings_scale", Sender::settingsOverlay },
        { "changeSettings_framerate", Sender::settingsOverlay },
        { "changeSettings_sliderMode", Sender::settingsOverlay },
        { "changeSettings_sliderIncrementMode", Sender::settingsOverlay },
        { "changeSettings_mouseSensitivity", Sender::settingsOverlay },
        { "changeSettings_checkForUpdate", Sender::settingsOverlay },
        { "changeSettings_useHighestQualityRendering", Sender::settingsOverlay },
        { "addUserPresetOverlay_add", Sender::addUserPresetOverlay },
        { "overwriteUserPresetOverlay_add", Sender::overwriteUserPresetOverlay },
        { "deleteUserPresetOverlay_delete", Sender::deleteUserPresetOverlay },
        { "revertDefaultPresetOverlay_revert", Sender::any },
        { "overwriteDefaultPresetOverlay_overwrite", Sender::any },
        { "infoOverlay_checkForUpdate", Sender::any },
        { "updateNotificationBanner_download", Sender::any },
    };
}

TEST (OverlayActions, EveryDocumentedStringIsKnownWithItsSenderAndRoundTrips)
{
    // Collecting the actions in a set makes duplicate mappings visible as a size smaller than the
    // list.
    std::set<OverlayActions::Action> actions;

    for (auto& known : knownActions)
    {
        const auto* entry = OverlayActions::find (known.text);
        ASSERT_NE (entry, nullptr) << known.text;
        EXPECT_EQ (entry->sender, known.sender) << known.text;
        EXPECT_EQ (OverlayActions::toString (entry->action), juce::String (known.text));
        actions.insert (entry->action);
    }

    EXPECT_EQ (actions.size(), std::size (knownActions)) << "one action per string";
    // Equal table and list sizes mean the table holds no string that the list above does not know.
    EXPECT_EQ (OverlayActions::getTable().size(), std::size (knownActions)) << "nothing beyond the documented strings";
}

TEST (OverlayActions, UnknownOrAlteredStringsAreRejected)
{
    // Each string differs from a known one only slightly: case, surrounding whitespace or newline,
    // a missing or swapped suffix, or appended text.
    const char* unknown[] = {
        "", "changeSettings_", "changeSettings_Scale", "CHANGESETTINGS_SCALE", " addUserPresetOverlay_add",
        "addUserPresetOverlay_add ", "addUserPresetOverlay_add\n", "addUserPresetOverlay_delete",
        "deleteUserPresetOverlay_add", "updateNotificationBanner", "overwriteUserPresetOverlay_",
        "infoOverlay_checkForUpdate;rm", "http://example.com"
    };

    for (auto* text : unknown)
        EXPECT_EQ (OverlayActions::find (text), nullptr) << "\"" << text << "\"";
}
