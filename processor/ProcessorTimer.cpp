#include "processor/PluginProcessor.h"

void VantorikProcessor::timerCallback()
{
    const juce::ScopedLock sl (messageLock);
}
