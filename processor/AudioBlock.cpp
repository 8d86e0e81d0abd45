#include "processor/PluginProcessor.h"

#include "engine/Log.h"
#include "processor/NonFinite.h"

#include <cstring>

namespace
{
// Hosts send larger blocks than they announce; buffers get this much room
// so that the usual overshoot still runs in one piece.
int capacityFor (int announced) noexcept
{
    return std::max (2 * std::max (announced, 0), 4096);
}

} // namespace

void VantorikProcessor::prepareToPlay (double newSampleRate, int maximumBlockSize)
{
    const juce::ScopedLock sl (messageLock);

    Log::write (Log::fmt ("Audio starts: %.0f Hz, %d-sample blocks, %d in / %d out channels (", newSampleRate,
                          maximumBlockSize, getTotalNumInputChannels(), getTotalNumOutputChannels())
                + getWrapperTypeDescription (wrapperType) + ")");

    sampleRate = newSampleRate;
    blockCapacity = capacityFor (maximumBlockSize);

    shuffler.prepare (newSampleRate);
    straightShuffler.prepare (newSampleRate);
    straightShuffler.straight = true;
    straightNextBeat = startAfresh;

    drive.prepare (newSampleRate, blockCapacity);

    if (primeBuffer.getNumChannels() != 2 || primeBuffer.getNumSamples() != 1024)
        primeBuffer.setSize (2, 1024);

    capture.prepare (newSampleRate);

    if (trackInput.getNumChannels() != 2 || trackInput.getNumSamples() != blockCapacity)
        trackInput.setSize (2, blockCapacity);
    const int channels = std::max ({ 2, getTotalNumInputChannels(), getTotalNumOutputChannels() });
    if (bypassDry.getNumChannels() != channels || bypassDry.getNumSamples() != blockCapacity)
        bypassDry.setSize (channels, blockCapacity);

    mixGain.reset (newSampleRate, 0.03);
    trimGain.reset (newSampleRate, 0.03);
    trimGain.setCurrentAndTargetValue (trimTarget());
    mixGain.setCurrentAndTargetValue (live.mix->load() / 100.0f);

    nextRenderBeat = startAfresh;
    freeRunBeat = 0.0;
}

void VantorikProcessor::releaseResources() {}

void VantorikProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();

    // Output channels with no input of their own hold whatever the host left
    // there; THRU, MIX WITH TRACK and the bypass path would pass it on.
    for (int ch = getTotalNumInputChannels(); ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, n);

    // Not prepared yet: nothing is sized, so the track passes as it came.
    if (blockCapacity <= 0)
        return;

    if (n <= blockCapacity)
    {
        subBlockOffset = 0;
        processGuarded (buffer);
        return;
    }

    // A block larger than any buffer: run it in pieces that fit, never by
    // allocating. Each piece reads the play head moved on by what went before.
    for (int offset = 0; offset < n; offset += blockCapacity)
    {
        const int length = std::min (blockCapacity, n - offset);
        juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, length);
        subBlockOffset = offset;
        processGuarded (part);
    }
    subBlockOffset = 0;
}

void VantorikProcessor::processGuarded (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    {
        const juce::ScopedNoDenormals noDenormals;

        const bool bypass = isBypassed();
        if (! bypass && bypassFade == 0.0f)
        {
            bypassFull = false;
            processMain (buffer);
        }
        else
        {
            const int dryChannels = std::min (channels, bypassDry.getNumChannels());
            for (int ch = 0; ch < dryChannels; ++ch)
            {
                if (buffer.hasBeenCleared())
                    juce::FloatVectorOperations::clear (bypassDry.getWritePointer (ch), n);
                else
                    bypassDry.copyFrom (ch, 0, buffer, ch, 0, n);
            }
            bypassFull = bypass && bypassFade == 1.0f;
            processMain (buffer);

            const float target = bypass ? 1.0f : 0.0f;
            const float step = 1.0f / (float) std::max (sampleRate * 0.02, 1.0);
            if (bypassFull)
            {
                // Settled on the dry side: the input exactly.
                for (int ch = 0; ch < dryChannels; ++ch)
                    buffer.copyFrom (ch, 0, bypassDry, ch, 0, n);
            }
            else
            {
                float* out[2] = { channels > 0 ? buffer.getWritePointer (0) : nullptr,
                                  channels > 1 ? buffer.getWritePointer (1) : nullptr };
                const int fadeChannels = std::min (dryChannels, 2);
                for (int k = 0; k < n; ++k)
                {
                    bypassFade = target > bypassFade ? std::min (target, bypassFade + step)
                                                     : std::max (target, bypassFade - step);
                    for (int ch = 0; ch < fadeChannels; ++ch)
                        out[ch][k] = out[ch][k] * (1.0f - bypassFade) + bypassDry.getSample (ch, k) * bypassFade;
                }
            }
        }
    }

    if (NonFinite::inBuffer (buffer, buffer.getNumChannels()))
    {
        buffer.clear();
        shuffler.reset();
        drive.reset();
        nextRenderBeat = startAfresh;
        nonFiniteSeen = true;
    }
}
