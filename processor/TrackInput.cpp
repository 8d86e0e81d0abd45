#include "processor/PluginProcessor.h"
#include "processor/NonFinite.h"

#include <cmath>

namespace
{
// About −50 dBFS: the track plays (for the recording machine).
constexpr float soundPeak = 0.00316f;
// −60 dBFS: enough for MIX to follow the track.
constexpr float mixPeak = 0.001f;
constexpr double mixFollowSeconds = 0.1;
} // namespace

float VantorikProcessor::inputPeak (const juce::AudioBuffer<float>& block) const noexcept
{
    const int counted = std::min ({ block.getNumChannels(), getTotalNumInputChannels(), 2 });
    if (counted <= 0 || block.getNumSamples() <= 0 || block.hasBeenCleared())
        return 0.0f;

    float peak = 0.0f;
    for (int ch = 0; ch < counted; ++ch)
    {
        const auto range = juce::FloatVectorOperations::findMinAndMax (block.getReadPointer (ch),
                                                                      block.getNumSamples());
        peak = std::max ({ peak, -range.getStart(), range.getEnd() });
    }
    return peak;
}

void VantorikProcessor::listenForSound (float peak, double clockBefore, double clockAfter) noexcept
{
    if (getTotalNumInputChannels() <= 0 || ! (peak > soundPeak))
        return;
    // More than one beat of quiet before this block: a new run of sound.
    if (clockBefore - 1.0 > lastSoundBeat.load())
        soundStartBeat.store (clockBefore);
    lastSoundBeat.store (clockAfter);
}

void VantorikProcessor::followTrackForMix (float peak, int samples) noexcept
{
    if (mixWithTrack.load() || mixWithPinned.load() || getTotalNumInputChannels() <= 0)
        return;
    if (! (peak > mixPeak))
        return;
    // Counted block by block, whole blocks, consecutive or not; never reset.
    trackSoundSeconds += samples / std::max (sampleRate.load(), 1.0);
    if (trackSoundSeconds >= mixFollowSeconds)
        mixWithTrack.store (true);
}

int VantorikProcessor::trackDelaySamples() const noexcept
{
    // std::lround takes halves away from zero, as the delay must.
    return (int) std::lround ((double) live.trackdelay->load() * 0.001 * sampleRate.load());
}

void VantorikProcessor::recordInput (const juce::AudioBuffer<float>& block, const Capture::Transport& transport) noexcept
{
    const int inputs = getTotalNumInputChannels();
    const int delay = trackDelaySamples();
    const int n = block.getNumSamples();
    const int channels = std::min (block.getNumChannels(), 2);

    if (block.hasBeenCleared() || ! NonFinite::inBuffer (block, channels))
    {
        capture.feed (block, inputs, transport, delay);
        return;
    }

    // A NaN or infinity would stay in the ring and come back in every take
    // that reaches it: the ring gets the block with zeros in their place.
    // trackInput is free as scratch: the input copy rewrites it after this.
    // prepareToPlay made room for every block processMain is handed; the
    // audio thread never grows a buffer.
    if (trackInput.getNumSamples() < n || trackInput.getNumChannels() < channels)
    {
        jassertfalse;
        return;
    }
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* in = block.getReadPointer (ch);
        float* out = trackInput.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            out[i] = NonFinite::sample (in[i]) ? 0.0f : in[i];
    }
    const juce::AudioBuffer<float> clean (trackInput.getArrayOfWritePointers(), channels, n);
    capture.feed (clean, inputs, transport, delay);
}

bool VantorikProcessor::passThru() noexcept
{
    if (! thru.load())
        return false;

    playStraight.store (false);
    // When THRU goes off, playback starts afresh from the song position.
    stopDice();
    return true;
}

void VantorikProcessor::copyTrackInput (const juce::AudioBuffer<float>& block) noexcept
{
    int n = block.getNumSamples();
    const int k = std::min (2, block.getNumChannels());
    // The audio block runs blocks larger than prepareToPlay made room for in
    // parts, so this never cuts anything short; it never grows the buffer.
    jassert (trackInput.getNumSamples() >= n);
    n = std::min (n, trackInput.getNumSamples());
    // copyFrom zeroes the span for a block marked cleared, and leaves a
    // trackInput that is itself marked cleared alone.
    for (int ch = 0; ch < k; ++ch)
        trackInput.copyFrom (ch, 0, block, ch, 0, n);
}

bool VantorikProcessor::processTrackInput (juce::AudioBuffer<float>& buffer, const Capture::Transport& transport,
                                           double clockBefore) noexcept
{
    const float peak = inputPeak (buffer);
    if (transport.playing)
        listenForSound (peak, clockBefore, beatClock.load());
    followTrackForMix (peak, buffer.getNumSamples());
    // Recorded whether or not THRU is on and whatever MIX is set to.
    recordInput (buffer, transport);
    if (passThru())
        return true;
    copyTrackInput (buffer);
    return false;
}
