// The editor's side of the update check (UpdateChecker): the check some frames after opening,
// and the banner that announces a newer version at most once a day.

#include "framework/editor/VantrelLabsEditor.h"

#include "framework/params/GlobalParamList.h"
#include "framework/params/Parameter.h"
#include "framework/processor/VantrelLabsAudioProcessor.h"

namespace
{
    constexpr juce::uint32 bannerColour = 0xff9acd32u;

    /** A preference that is on: its value rounded is 1. */
    bool isPreferenceOn (GlobalParamList& preferences, int index)
    {
        return (int) std::floor (preferences.getParam (index)->getValue() + 0.5) == 1;
    }
}

void VantrelLabsEditor::checkForUpdateAtOpening()
{
    // Every opening checks once, some frames after the window appeared.
    if (isPreferenceOn (vnlProcessor.getPreferences(), GlobalParamList::checkForUpdate))
        checkForUpdate();
}

void VantrelLabsEditor::showUpdateBannerWhenDue()
{
    const bool windowFree = getInfoBanner() == nullptr && getComponentOverlay() == nullptr;

    if (updateChecker.takeBannerDue (windowFree, isPreferenceOn (vnlProcessor.getPreferences(),
                                                                 GlobalParamList::showUpdateNotifications)))
        showInfoBanner (bannerColour, "Version " + getNewestVersion() + " now available! Click here to open the product page.",
                        OverlayActions::toString (OverlayActions::Action::downloadUpdate), 0, false);
}
