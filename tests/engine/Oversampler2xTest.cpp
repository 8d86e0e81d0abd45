#include "engine/Oversampler2x.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

TEST (Oversampler2x, MatchesJuceOversamplingAtItsHighestQuality)
{
    // The reference: JUCE's own 2x half-band equiripple FIR stage with
    // integer latency, as the drive was first built on.
    using OS = juce::dsp::Oversampling<float>;
    OS reference (2, 1, OS::filterHalfBandFIREquiripple, true, true);
    reference.initProcessing (512);
    Oversampler2x os;
    os.prepare (512);
    EXPECT_EQ ((float) os.latency(), reference.getLatencyInSamples());

    juce::Random r (17);
    std::vector<float> even (512), odd (512), back (512);
    float worstUp = 0.0f, worstDown = 0.0f;
    for (int call : { 512, 37, 1, 300, 512, 64, 511 })
    {
        juce::AudioBuffer<float> in (2, call);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < call; ++i)
                in.setSample (ch, i, r.nextFloat() - 0.5f);
        juce::dsp::AudioBlock<float> block (in);
        auto up = reference.processSamplesUp (block);
        for (int ch = 0; ch < 2; ++ch)
        {
            os.up (ch, in.getReadPointer (ch), call, even.data(), odd.data());
            for (int i = 0; i < call; ++i)
            {
                worstUp = std::max (worstUp, std::abs (up.getSample (ch, 2 * i) - even[(size_t) i]));
                worstUp = std::max (worstUp, std::abs (up.getSample (ch, 2 * i + 1) - odd[(size_t) i]));
                // Shape it a little, the same on both sides, so the way down is tested on its own signal.
                even[(size_t) i] = 0.8f * up.getSample (ch, 2 * i);
                odd[(size_t) i] = 0.8f * up.getSample (ch, 2 * i + 1);
                up.setSample (ch, 2 * i, even[(size_t) i]);
                up.setSample (ch, 2 * i + 1, odd[(size_t) i]);
            }
            os.down (ch, even.data(), odd.data(), back.data(), call);
        }
        reference.processSamplesDown (block);
        for (int i = 0; i < call; ++i)
            worstDown = std::max (worstDown, std::abs (in.getSample (1, i) - back[(size_t) i]));
    }
    EXPECT_LT (worstUp, 1.0e-6f);
    EXPECT_LT (worstDown, 1.0e-6f);
}
