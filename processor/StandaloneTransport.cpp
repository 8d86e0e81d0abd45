/*
 * Keeps a running song position in atomics and answers play-head queries from it. The setters
 * store values that the next getPosition or advance picks up. advance moves the beat and the
 * sample count on together after a block, so until then getPosition reports where that block
 * starts.
 */
#include "processor/StandaloneTransport.h"

#include <cmath>

void StandaloneTransport::setBpm (double newBpm) noexcept
{
    if (std::isfinite (newBpm))
        bpm.store (juce::jlimit (lowestBpm, highestBpm, newBpm));
}

void StandaloneTransport::setTimeSignature (int newNumerator, int newDenominator) noexcept
{
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4.
    const bool powerOfTwo = newDenominator > 0 && newDenominator <= 32 && (newDenominator & (newDenominator - 1)) == 0;
    if (newNumerator < 1 || newNumerator > 32 || ! powerOfTwo)
        return;
    numerator.store (newNumerator);
    denominator.store (newDenominator);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> StandaloneTransport::getPosition() const
{
    PositionInfo info;
    const double beat = ppq.load();
    const int num = numerator.load();
    const int den = denominator.load();
    // Position counts quarter notes, so a 6/8 bar is 6 * 4 / 8 = 3 long.
    const double beatsPerBar = num * 4.0 / den;
    // The beat is a running sum and can land a hair under a bar line; the small addend still
    // counts that bar as begun.
    const double bars = std::floor (beat / beatsPerBar + 1.0e-9);

    info.setIsPlaying (playingNow.load());
    info.setBpm (bpm.load());
    info.setTimeSignature (TimeSignature { num, den });
    info.setPpqPosition (beat);
    info.setPpqPositionOfLastBarStart (bars * beatsPerBar);
    info.setBarCount ((juce::int64) bars);
    info.setTimeInSamples (songSamples.load());
    info.setTimeInSeconds ((double) songSamples.load() / rate.load());
    return info;
}

void StandaloneTransport::advance (int samples, double sampleRate) noexcept
{
    if (sampleRate > 0.0)
        rate.store (sampleRate);
    // The exchange takes the request and clears it in one step, so one rewind acts once, even
    // while stopped.
    if (rewindAsked.exchange (false))
    {
        ppq.store (0.0);
        songSamples.store (0);
        return;
    }
    if (! playingNow.load() || samples <= 0)
        return;
    // Adding to the old beat keeps it steady across tempo changes: 24000 samples at 120 bpm and
    // 48000 Hz add one beat.
    ppq.store (ppq.load() + samples * bpm.load() / 60.0 / rate.load());
    songSamples.store (songSamples.load() + samples);
}
