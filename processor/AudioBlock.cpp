#include "processor/PluginProcessor.h"

void VantorikProcessor::prepareToPlay (double newSampleRate, int)
{
    const juce::ScopedLock sl (messageLock);
    sampleRate = newSampleRate;
}

void VantorikProcessor::releaseResources() {}

void VantorikProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // The track passes unchanged until the dice plays here.
    blockCount.fetch_add (1);
}
