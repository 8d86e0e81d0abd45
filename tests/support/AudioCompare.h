#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstring>

namespace testing_support
{
// True when both buffers hold the same shape and the very same bits: the check
// for "identical output", where any rounding difference is a fault.
inline bool sameBits (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace testing_support
