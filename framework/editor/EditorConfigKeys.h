#pragma once

/**
    The sections and keys of the product's configuration file that the editor reads and writes.
    Other instances and other versions of the product read the same file, so each name is spelt
    in this one place.
*/
namespace EditorConfigKeys
{
    inline constexpr const char* currentVersionSection = "current_version";
    inline constexpr const char* lastUpdateCheckSection = "last_update_check";
    inline constexpr const char* versionKey = "version";
    inline constexpr const char* timeKey = "time";
    inline constexpr const char* popupTimeKey = "last_popup_time";
    inline constexpr const char* uiScaleSection = "ui_scale";
    inline constexpr const char* uiScaleKey = "scale";
    inline constexpr const char* frameRateSection = "refreshRate";
    inline constexpr const char* frameRateKey = "fps";
    inline constexpr const char* sliderIncrementSection = "sliderIncrement";
    inline constexpr const char* sliderIncrementKey = "mode";
    inline constexpr const char* languageSection = "language";
    inline constexpr const char* languageKey = "lang";
}
