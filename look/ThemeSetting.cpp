/*
 * Writes one setting per call: the file is read afresh, one key is changed and the whole is saved,
 * so the other keys in it are kept.
 */
#include "look/ThemeSetting.h"

#include "engine/SettingsFile.h"

std::unique_ptr<juce::PropertiesFile> ThemeSetting::file()
{
    return std::make_unique<juce::PropertiesFile> (settingsFileOptions());
}

namespace
{
void storeNow (const char* key, bool value)
{
    auto settings = ThemeSetting::file();
    settings->setValue (key, value);
    [[maybe_unused]] const bool saved = settings->saveIfNeeded();
}
} // namespace

void ThemeSetting::setDark (bool dark)
{
    storeNow ("dark", dark);
}

void ThemeSetting::setShowTips (bool show)
{
    storeNow ("tips", show);
}
