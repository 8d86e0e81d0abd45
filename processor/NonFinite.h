#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <cstring>

// Infinite or not a number: every exponent bit set. Tested on the bits, so no
// compiler setting can fold the test away. Audio thread safe.
namespace NonFinite
{
[[nodiscard]] inline bool sample (float value) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof bits);
    return (bits & 0x7F800000u) == 0x7F800000u;
}

// Whether any of the first `channels` channels holds such a sample.
[[nodiscard]] inline bool inBuffer (const juce::AudioBuffer<float>& buffer, int channels) noexcept
{
    const int n = buffer.getNumSamples();
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* data = buffer.getReadPointer (ch);
        std::uint32_t seen = 0;
        for (int i = 0; i < n; ++i)
            seen |= (std::uint32_t) sample (data[i]);
        if (seen != 0)
            return true;
    }
    return false;
}
} // namespace NonFinite
