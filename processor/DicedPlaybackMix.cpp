/*
 * Finishes a block once the dice has been rendered: it is trimmed and driven, then blended in
 * place with a dry signal. trimAndDrive has to run before applyMix, so that trim and drive touch
 * only the wet side. The dry side sits in trackInput: either what is already there, or the undiced
 * loop, which renderStraight writes at the beat renderDice left in heardBeat. straightNextBeat
 * carries the straight player's place from block to block, and startAfresh in it makes the next
 * straight render begin with a reset.
 */
#include "processor/PluginProcessor.h"

#include <cmath>

void VantorikProcessor::trimAndDrive (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = std::min (2, buffer.getNumChannels());
    trimGain.setTargetValue (trimTarget());
    if (trimGain.isSmoothing())
    {
        // One ramp step per sample, shared by the channels; stepping inside the channel loop would
        // give left and right different gains.
        for (int k = 0; k < n; ++k)
        {
            const float gain = trimGain.getNextValue();
            for (int ch = 0; ch < channels; ++ch)
                buffer.getWritePointer (ch)[k] *= gain;
        }
    }
    else
    {
        buffer.applyGain (0, n, trimGain.getCurrentValue());
    }

    // renderDice adds the drive's latency to its position only when not straight, so both
    // conditions must change together.
    if (! playStraight.load())
        drive.process (buffer, n, driveAmount());
}

void VantorikProcessor::applyMix (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    const float target = liteThru.load() ? 0.0f : live.mix->load (std::memory_order_relaxed) / 100.0f;
    mixGain.setTargetValue (target);
    // Fully wet needs no dry signal, but only once the ramp has landed: returning earlier would
    // leave mixGain stuck partway.
    if (! mixGain.isSmoothing() && target >= 0.9999f)
    {
        straightNextBeat = startAfresh;
        return;
    }

    if (mixWithTrack.load())
    {
        straightNextBeat = startAfresh;
    }
    else
    {
        trackInput.clear (0, 0, n);
        trackInput.clear (1, 0, n);
        if (dicedThisBlock && audioLoop != nullptr && audioSliceMap != nullptr)
        {
            renderStraight (n);
        }
        else
        {
            if (straightNextBeat != startAfresh)
                straightShuffler.reset();
            straightNextBeat = startAfresh;
        }
    }

    // Equal-power halves raised to 1.5: both signals at about 0.59 in the
    // middle, so the blend is not louder than either end.
    const auto gains = [] (float m, float& wet, float& dry) {
        if (m >= 1.0f)
        {
            wet = 1.0f;
            dry = 0.0f;
        }
        else if (m <= 0.0f)
        {
            wet = 0.0f;
            dry = 1.0f;
        }
        else
        {
            const double angle = m * juce::MathConstants<double>::halfPi;
            wet = (float) std::pow (std::max (std::sin (angle), 0.0), 1.5);
            dry = (float) std::pow (std::max (std::cos (angle), 0.0), 1.5);
        }
    };

    const int channels = std::min (2, buffer.getNumChannels());
    if (! mixGain.isSmoothing())
    {
        float wet = 0.0f, dry = 0.0f;
        gains (juce::jlimit (0.0f, 1.0f, mixGain.getNextValue()), wet, dry);
        for (int ch = 0; ch < channels; ++ch)
        {
            float* out = buffer.getWritePointer (ch);
            juce::FloatVectorOperations::multiply (out, wet, n);
            juce::FloatVectorOperations::addWithMultiply (out, trackInput.getReadPointer (ch), dry, n);
        }
        return;
    }

    float* out[2] = { channels > 0 ? buffer.getWritePointer (0) : nullptr,
                      channels > 1 ? buffer.getWritePointer (1) : nullptr };
    for (int k = 0; k < n; ++k)
    {
        float wet = 0.0f, dry = 0.0f;
        gains (juce::jlimit (0.0f, 1.0f, mixGain.getNextValue()), wet, dry);
        for (int ch = 0; ch < channels; ++ch)
            out[ch][k] = out[ch][k] * wet + trackInput.getSample (ch, k) * dry;
    }
}

void VantorikProcessor::renderStraight (int n) noexcept
{
    const LoopData& loopNow = *audioLoop;
    const SliceMap& map = *audioSliceMap;
    // The straight loop spans the beats the loop came as, whatever the beats
    // in use (and so the dice) are.
    const double original = loopNow.beatsOrig >= 2 ? (double) loopNow.beatsOrig : 1.0;
    // Map beats per song beat. A loop that came as 8 beats with a 16-beat map gives 2, so one pass
    // still lasts 8 song beats.
    const double ratio = map.lengthBeats / original;
    const double bps = beatsPerSample;

    if (straightNextBeat == startAfresh || std::abs (straightNextBeat - heardBeat) > 0.02)
        straightShuffler.reset();
    straightShuffler.transpose = 0.0f;

    double y = heardBeat;
    for (int done = 0; done < n;)
    {
        // The floor keeps negative beats in the loop too: with 8 beats, -1 becomes 7.
        const double inLoop = y - std::floor (y / original) * original;
        const double toEnd = std::ceil ((original - inLoop) / bps);
        int count = (int) std::min (toEnd, (double) (n - done));
        // Rounding can put inLoop right at the loop's end, leaving toEnd 0; one sample keeps the
        // loop moving.
        if (! (toEnd > 0.0))
            count = 1;
        straightShuffler.render (trackInput, done, count, inLoop * ratio, bps * ratio, loopNow, map);
        y += count * bps;
        done += count;
    }
    straightNextBeat = heardBeat + n * bps;
}
