#pragma once

#include <juce_core/juce_core.h>

namespace testing_support
{
// A fresh folder under the test program's private HOME, removed when the
// object goes. Tests put every file they write below one of these.
class TempFolder
{
public:
    explicit TempFolder (const juce::String& label = "t");
    ~TempFolder();
    TempFolder (const TempFolder&) = delete;
    TempFolder& operator= (const TempFolder&) = delete;

    [[nodiscard]] const juce::File& folder() const noexcept { return dir; }
    [[nodiscard]] juce::File file (const juce::String& relative) const { return dir.getChildFile (relative); }

private:
    juce::File dir;
};
} // namespace testing_support
