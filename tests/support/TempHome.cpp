#include "support/TempHome.h"

namespace testing_support
{
TempFolder::TempFolder (const juce::String& label)
{
    auto base = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("tmp");
    dir = base.getNonexistentChildFile (label, "", false);
    dir.createDirectory();
}

TempFolder::~TempFolder()
{
    dir.deleteRecursively();
}
} // namespace testing_support
