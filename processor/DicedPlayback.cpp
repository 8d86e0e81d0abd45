#include "processor/PluginProcessor.h"
#include "processor/BlockTransport.h"
#include "processor/LiveUse.h"

#include <cmath>

namespace
{
std::optional<double> finite (const juce::Optional<double>& value) noexcept
{
    if (value.hasValue() && std::isfinite (*value))
        return *value;
    return std::nullopt;
}
} // namespace

void VantorikProcessor::processMain (juce::AudioBuffer<float>& buffer) noexcept
{
    const int n = buffer.getNumSamples();
    if (n == 0)
        return;

    // Everything this block does with the live player happens inside this
    // use: a message-side copy of new tables waits for it to end.
    const LiveUse use (*this);
    lastBlockMs.store (juce::Time::getMillisecondCounterHiRes());
    lastBlockSamples.store (n);
    takeLoop();
    takePattern();
    const auto transport = readTransport (n);
    const double clockBefore = advanceBeatClock (transport, n);

    // A song that stops takes the Play button with it. Nothing of the track
    // side reads these two, so they settle before it runs.
    if (wasPlaying && ! transport.playing)
        playStraight = false;
    wasPlaying = transport.playing;

    const Capture::Transport forTrack { transport.playing, transport.ppq, transport.tempo(),
                                        transport.beatsPerBar };
    if (processTrackInput (buffer, forTrack, clockBefore))
        return;

    renderDice (buffer, transport);
    if (dicedThisBlock)
        trimAndDrive (buffer);
    applyMix (buffer);
}

void VantorikProcessor::takeLoop() noexcept
{
    const juce::SpinLock::ScopedTryLockType lock (loopLock);
    // Busy: the message thread is swapping; this block plays what it had.
    if (! lock.isLocked())
        return;

    // Copies only: the message thread keeps every replaced object alive on
    // `retired`, so letting go of one here never frees it.
    if (loop != audioLoop)
        audioLoop = loop;
    if (sliceMap != audioSliceMap)
    {
        audioSliceMap = sliceMap;
        shuffler.reset();
        nextRenderBeat = startAfresh;
        // The straight player is this thread's alone: its tables follow the
        // map here, never from the message side.
        resetPattern (straightShuffler, audioSliceMap != nullptr ? audioSliceMap->slices() : 0);
    }
}

BlockTransport VantorikProcessor::readTransport (int samples) noexcept
{
    BlockTransport t;
    auto* head = getPlayHead();
    const auto position = head != nullptr ? head->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();
    if (position)
    {
        t.playing = position->getIsPlaying();
        if (const auto bpm = finite (position->getBpm()); bpm && *bpm > 0.0)
            t.bpm = *bpm;

        if (const auto seconds = finite (position->getTimeInSeconds()))
        {
            t.seconds = *seconds;
            t.hasTime = true;
        }
        else if (const auto hostSamples = position->getTimeInSamples(); hostSamples.hasValue() && sampleRate > 0.0)
        {
            t.seconds = (double) *hostSamples / sampleRate;
            t.hasTime = true;
        }

        const double tempo = t.tempo();
        if (const auto ppq = finite (position->getPpqPosition()))
            t.ppq = *ppq;
        else if (t.hasTime)
            t.ppq = t.seconds * tempo / 60.0;

        if (const auto signature = position->getTimeSignature();
            signature.hasValue() && signature->numerator > 0 && signature->denominator > 0)
            t.beatsPerBar = signature->numerator * 4.0 / signature->denominator;

        // A sub-block of a large host block starts that much later in the song.
        if (subBlockOffset > 0 && sampleRate > 0.0)
        {
            t.ppq += subBlockOffset * tempo / 60.0 / sampleRate;
            t.seconds += subBlockOffset / sampleRate;
        }
    }
    else if (head != nullptr && transportCarried)
    {
        // No position with this block: the song is where the last one left
        // it, moved on by every block since (sub-blocks included).
        t = carriedTransport;
    }

    // Without a play head there is no song to carry on.
    transportCarried = head != nullptr && (position || transportCarried);
    if (transportCarried)
        carriedTransport = t.movedOn (samples, sampleRate);

    blockCount.fetch_add (1);
    playing = t.playing;
    hostPpq = t.ppq;
    hostBpm = t.bpm;
    beatsPerBar = t.beatsPerBar > 0.0 ? t.beatsPerBar : 4.0;
    return t;
}

double VantorikProcessor::advanceBeatClock (const BlockTransport& t, int n) noexcept
{
    const double before = beatClock.load();
    if (! t.playing)
    {
        hostPpqEnd = t.ppq;
        nextPpq = startAfresh;
        return before;
    }

    const double tempo = t.tempo();
    const double delta = n * tempo / 60.0 / sampleRate;
    beatClock = before + delta;
    hostPpqEnd = t.ppq + delta;

    const double bar = t.beatsPerBar > 0.0 ? t.beatsPerBar : 4.0;
    const auto phaseIn = [bar] (double beat) { return beat - std::floor (beat / bar + 1.0e-9) * bar; };

    if (! wasPlaying)
    {
        playStartBeat = before;
    }
    else if (nextPpq != startAfresh)
    {
        const double back = nextPpq - t.ppq;
        const double bars = std::round (back / bar);
        if (t.ppq < nextPpq - 0.1 && bars >= 1.0 && std::abs (back - bars * bar) < 0.1)
        {
            cycleBars = (int) std::min (bars, 1.0e6);
            cycleBeat = before;
            double phase = phaseIn (t.ppq);
            if (phase < 0.1 || phase > bar - 0.1)
                phase = 0.0;
            cyclePhase = phase;
            cycleCount.fetch_add (1);
        }

        const double moved = t.ppq - nextPpq;
        if (std::abs (moved) > 0.02 && std::abs (moved - std::round (moved / bar) * bar) > 0.02)
        {
            jumpBeat = before;
            jumpPhase = phaseIn (nextPpq);
            jumpCount.fetch_add (1);
        }
    }
    nextPpq = t.ppq + delta;
    return before;
}
