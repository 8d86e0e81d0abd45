#include "processor/PluginProcessor.h"

// Temporary bodies for operations whose real home has not landed yet, so the
// parts that call them build. Each goes when its own file arrives.

// Captures: the real bodies arrive with Captures.cpp.
juce::Array<juce::File> VantorikProcessor::captureList() const { return {}; }
void VantorikProcessor::trashCaptures (const juce::Array<juce::File>&) {}
void VantorikProcessor::handleCaptureResult() {}

// Track input until its own file lands: no sound runs, no capture ring; THRU
// passes the input on, and MIX WITH TRACK gets a copy of the block.
bool VantorikProcessor::processTrackInput (juce::AudioBuffer<float>& buffer, const Capture::Transport&,
                                           double) noexcept
{
    if (thru.load())
    {
        playStraight = false;
        if (diceRunning.load())
        {
            shuffler.reset();
            diceRunning = false;
        }
        nextRenderBeat = startAfresh;
        return true;
    }

    const int n = buffer.getNumSamples();
    const int k = std::min (2, buffer.getNumChannels());
    for (int ch = 0; ch < k; ++ch)
    {
        if (buffer.hasBeenCleared())
            trackInput.clear (ch, 0, n);
        else
            trackInput.copyFrom (ch, 0, buffer, ch, 0, n);
    }
    return false;
}
