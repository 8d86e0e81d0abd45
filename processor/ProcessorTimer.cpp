#include "processor/PluginProcessor.h"

#include "engine/Log.h"

#include <cmath>

juce::uint32 VantorikProcessor::timerNowMs() const
{
    if (timerClock)
        return (juce::uint32) (juce::int64) std::floor (timerClock());
    return juce::Time::getMillisecondCounter();
}

double VantorikProcessor::timerNowMsHiRes() const
{
    return timerClock ? timerClock() : juce::Time::getMillisecondCounterHiRes();
}

// The audio thread never logs, frees or touches files: this tick turns what it
// left behind into log lines, pile entries, captures and freed objects, and
// follows the parameters that need a re-slice or a re-roll.
void VantorikProcessor::timerCallback()
{
    const juce::ScopedLock sl (messageLock);

    logMoves (timerNowMs());
    updatePile();
    noteFills();
    if (capture.resultReady.load())
    {
        if (captureWaiting)
            handleCaptureResult();
        else
            dropUnaskedResult();
    }
    checkCaptureTimeout();
    liteTimer();

    if (nonFiniteSeen.load() && ! nonFiniteLogged.exchange (true))
        Log::write ("Sound was not a number (NaN) - that block was made silent and the loop started clean");

    if (shownText != shownLogged)
    {
        shownLogged = shownText;
        if (shownText.isNotEmpty())
            Log::write ("Shown: " + shownText);
    }

    if (const bool songPlays = playing.load(); songPlays != playingLogged)
    {
        playingLogged = songPlays;
        Log::write (songPlays ? Log::fmt ("Song plays (beat %.2f, %.2f BPM)", hostPpq.load(), hostBpm.load())
                              : juce::String ("Song stopped"));
    }

    if (const bool straight = playStraight.load(); straight != playStraightLogged)
    {
        playStraightLogged = straight;
        Log::write (straight ? "Play button on" : "Play button off");
    }

    if (const bool withTrack = mixWithTrack.load(); withTrack != mixWithTrackLogged.load())
    {
        mixWithTrackLogged = withTrack;
        // A source the user picked was logged as the user's move.
        if (! mixWithPinned.load())
            Log::write (withTrack ? "Audio comes in on the track: MIX blends WITH TRACK" : "MIX blends WITH LOOP");
    }

    if (const bool through = thru.load(); through != thruLogged)
    {
        thruLogged = through;
        Log::write (through ? "THRU on" : "THRU off");
    }

    freeRetired();

    if (cutIndex() != lastCut || std::abs (live.sens->load() - lastSens) > 0.25f)
        rebuildSlices ({});

    // rollNow does nothing under KEEP, so one tick may roll more than once.
    if (const float chaos = chaos01(); std::abs (chaos - lastChaos) > 0.0005f)
    {
        lastChaos = chaos;
        rollNow();
    }
    if (lastKeep && ! keepOn())
    {
        lastKeep = false;
        rollNow();
    }
    if (const bool groove = grooveOn(); groove != lastGroove)
    {
        lastGroove = groove;
        rollNow();
    }
    if (const int switches = flavours().mask(); switches != lastFlavours)
    {
        const bool firstLook = lastFlavours < 0;
        lastFlavours = switches;
        if (! firstLook)
            rollNow();
    }
    lastKeep = keepOn();
}

void VantorikProcessor::checkCaptureTimeout()
{
    if (! captureWaiting)
        return;

    const double elapsed = timerNowMsHiRes() - captureAskedMs;
    const bool noAudio = blockCount.load() == captureAskedBlock;
    // While the song stands still a posted request is served by the next
    // block, so only the no-audio rule applies then.
    if (! ((noAudio && elapsed > 2000.0) || (elapsed > captureTimeoutMs && playing.load())))
        return;

    capture.requestBars.store (0);
    captureWaiting = false;
    shownText = noAudio ? "VANTORIK gets no sound from the DAW: play the song, then capture"
                        : "The capture didn't finish: play the song, then capture";
    Log::write (Log::fmt ("CAPTURE gave up after %.1f s: %s", elapsed / 1000.0,
                          noAudio ? "the DAW sent no audio" : "no grab came back"));
    // Without this the end rule would fire again on the next tick and post
    // the same request for ever; the take starts afresh from a bar line.
    resetTake();
    changeCount.fetch_add (1);
}

void VantorikProcessor::freeRetired()
{
    // Only message-side code, under messageLock, adds to retired, so its size
    // can be read here; reserving first keeps the locked part to moves.
    std::vector<std::shared_ptr<const void>> freed;
    freed.reserve (retired.size());
    {
        const juce::SpinLock::ScopedLockType lock (loopLock);
        auto kept = retired.begin();
        for (auto& object : retired)
        {
            // A count of 1 means the audio thread has let go: nothing can take
            // a new reference to a retired object.
            if (object.use_count() == 1)
                freed.push_back (std::move (object));
            else
                *kept++ = std::move (object);
        }
        retired.erase (kept, retired.end());
    }
    // freed drops the last owners here, after the lock.
}

void VantorikProcessor::dropUnaskedResult()
{
    // A take whose request was cancelled, re-armed over or given up after the
    // audio thread had already grabbed it: loading it now would replace the
    // loop behind the user's back and end a recording they armed afresh.
    capture.resultReady.store (false);
    Log::write ("CAPTURE dropped a take that nothing waited for any more");
}
