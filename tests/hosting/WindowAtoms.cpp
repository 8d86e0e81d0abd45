#include "support/WindowAtoms.h"

// Before main, so before JUCE reads the atoms.
namespace
{
const bool atomsMade = [] {
    testing_support::makeWindowManagerAtoms();
    return true;
}();
} // namespace
