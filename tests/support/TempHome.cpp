#include "support/TempHome.h"

#include <unistd.h>

namespace testing_support
{
TempFolder::TempFolder (const juce::String& label)
{
    auto base = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("tmp");
    // CTest runs the cases of one program as parallel processes sharing one
    // HOME: the process id keeps two of them from picking the same free name.
    dir = base.getNonexistentChildFile (label + "-" + juce::String (static_cast<int> (getpid())), "", false);
    dir.createDirectory();
}

TempFolder::~TempFolder()
{
    dir.deleteRecursively();
}
} // namespace testing_support
