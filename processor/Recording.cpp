/*
 * Turns clicks on THRU and CAPTURE into a take measured on the beat clock, and a take into a
 * request to the capture ring. recStart arms, liteTimer then sets the start and end beats on the
 * timer's ticks, and at the end liteGrab goes through captureNow, which posts the request.
 * captureWaiting stays true while that request is in flight, and recStart and recCancel withdraw
 * it by storing 0 bars. The methods that take messageLock call one another while holding it, which
 * works because the lock is re-entrant.
 */
#include "processor/PluginProcessor.h"

#include "engine/Log.h"

#include <cmath>

namespace
{
// A take must fit the 45 s ring with room for its lead-in, tail and the
// blocks in flight: 43 s of whole bars.
constexpr double takeSeconds = 43.0;
constexpr int mostBars = 8;
} // namespace

bool VantorikProcessor::recordingActive() const noexcept
{
    return lite ? liteThru.load() : (thru.load() || captureRecording.load());
}

// Falls back to 120 while the host has given no tempo above zero, so the divisions by tempo stay
// valid.
double VantorikProcessor::recordingTempo() const noexcept
{
    const double bpm = hostBpm.load();
    return bpm > 0.0 ? bpm : 120.0;
}

// At 40 BPM and 4 beats a bar, 43 s hold 7.17 bars, giving 7; at 120 BPM they hold 21, cut to 8.
// The cut comes before the cast so a huge quotient can't overflow the int.
int VantorikProcessor::longestTake() const noexcept
{
    const double bars = std::floor (takeSeconds * recordingTempo() / 60.0 / beatsPerBar.load());
    return juce::jlimit (1, mostBars, (int) std::min (bars, (double) mostBars));
}

void VantorikProcessor::resetTake() noexcept
{
    // A negative start means no take has begun; liteTimer then looks for a bar line to start from.
    recStartBeat = -1.0;
    recEndBeat = -1.0;
    recClickedOff = false;
    recCycleTakeBeat = -1.0;
}

bool VantorikProcessor::endRecording() noexcept
{
    // Read before the flags are cleared, so the caller learns whether there was anything to stop.
    // A posted request is left to the caller.
    const bool wasActive = recordingActive();
    thru = false;
    captureRecording = false;
    liteThru = false;
    resetTake();
    recWaitingForSound = false;
    return wasActive;
}

void VantorikProcessor::recStart (bool throughTrack)
{
    const juce::ScopedLock sl (messageLock);
    if (lite)
    {
        liteThru = true;
    }
    else
    {
        thru = throughTrack;
        captureRecording = ! throughTrack;
        if (throughTrack)
            playStraight = false;
    }

    resetTake();
    recWaitingForSound = false;
    // liteTimer counts only sound later than this beat as heard, and cycles seen up to now can't
    // trigger a grab.
    recArmBeat = beatClock.load();
    recCyclesSeen = cycleCount.load();

    if (captureWaiting)
    {
        // If the audio thread has already grabbed the old request, the timer drops its result
        // because captureWaiting is false.
        capture.requestBars.store (0);
        captureWaiting = false;
    }

    juce::String text = throughTrack ? "THRU on: the track" : "CAPTURE on: VANTORIK plays on";
    text << ", recording from the next bar line";
    if (! lite && captureBars != 0)
        text << " (" << captureBars << (captureBars == 1 ? " bar)" : " bars)");
    move (text);
}

void VantorikProcessor::stopThru()
{
    const juce::ScopedLock sl (messageLock);
    if (! recordingActive())
        return;
    // A click while a request waits leaves the recording: a request that
    // never comes back must not hold the user in it.
    if (captureWaiting)
    {
        recCancel();
        return;
    }
    if (recClickedOff.load())
        return;

    // Brings the take up to date first: this call may itself post the grab or reset the take,
    // hence the second check.
    liteTimer();
    if (captureWaiting || ! recordingActive())
        return;

    const double start = recStartBeat.load();
    if (start < 0.0)
    {
        recCancel();
        return;
    }

    const double clock = beatClock.load();
    const double bar = beatsPerBar.load();
    int bars = 1;
    if (start <= clock)
    {
        // The bar in progress is finished.
        const int done = (int) std::floor ((clock - start) / bar + 0.000001);
        // With start 8, 4 beats a bar and the clock at 17, two bars are done and the take ends
        // after its third, at beat 20. The small addition counts a bar that rounding left a hair
        // short. A start still ahead of the clock keeps one bar.
        bars = std::min (longestTake(), done + 1);
    }

    recEndBeat = bars * bar + start;
    recClickedOff = true;
    move ("THRU clicked off: finishing bar " + juce::String (bars));
}

void VantorikProcessor::recCancel()
{
    const juce::ScopedLock sl (messageLock);
    const bool wasActive = endRecording();
    if (captureWaiting)
    {
        capture.requestBars.store (0);
        captureWaiting = false;
    }
    if (wasActive)
        move (lite ? "THRU off (the dice)" : "Recording stopped (nothing taken)");
}

void VantorikProcessor::captureNow (int back, int bars)
{
    const juce::ScopedLock sl (messageLock);
    // Below 1 means the chosen length, or 4 bars when that is automatic.
    if (bars < 1)
        bars = captureBars > 0 ? captureBars : 4;
    // Never more than fits the ring at this tempo, and never ending so far
    // back that the bars could not all be in the ring: such a request would
    // wait until it timed out.
    bars = juce::jlimit (1, longestTake(), bars);
    const double tempo = recordingTempo();
    const double bar = beatsPerBar.load();
    const int ringBars = std::max (1, (int) std::floor (takeSeconds * tempo / 60.0 / bar));
    // At 60 BPM and 4 beats a bar 10 bars fit, so an 8-bar request can end at most 2 bars back.
    back = juce::jlimit (0, std::max (0, ringBars - bars), back);

    const bool songPlays = playing.load();
    capture.requestBeforeJump.store (false);
    capture.requestWait.store (songPlays);
    capture.requestBack.store (back);
    // Stored last, so a reader that sees the bar count also sees the settings that go with it.
    capture.requestBars.store (bars);

    // The requested span in milliseconds plus 6 s of grace: 4 bars of 4 beats at 120 BPM give
    // 14000.
    captureTimeoutMs = (bars + back) * bar * 60000.0 / tempo + 6000.0;
    captureWaiting = true;
    captureAskedMs = timerNowMsHiRes();
    // checkCaptureTimeout compares this count to tell a host that sends no audio from a grab that
    // is late.
    captureAskedBlock = blockCount.load();

    const auto ending = back != 0 ? " ending " + juce::String (back) + " bar(s) back" : juce::String();
    Log::write (Log::fmt ("CAPTURE pressed: %d bars%s; song %s at beat %.2f, %.2f BPM; THRU %s; DELAY %.1f ms; "
                          "%d input channels",
                          bars, ending.toRawUTF8(), songPlays ? "playing" : "stopped", hostPpq.load(),
                          hostBpm.load(), thru.load() ? "on" : "off", (double) live.trackdelay->load(),
                          getTotalNumInputChannels()));
}

void VantorikProcessor::liteGrab (int bars, int back, const juce::String& reason)
{
    const juce::ScopedLock sl (messageLock);
    const int n = juce::jlimit (1, mostBars, bars);
    recWaitingForSound = false;
    const juce::String prefix = (lite || thru.load()) ? "THRU: " : "CAPTURE: ";
    move (prefix + reason + " - taking " + juce::String (n) + (bars < 2 ? " bar" : " bars"));
    // captureNow takes its arguments in the opposite order. The recording flags stay on while the
    // request waits.
    captureNow (back, n);
}

juce::String VantorikProcessor::recStatus() const
{
    const juce::ScopedLock sl (messageLock);
    if (! recordingActive())
        return {};

    const double start = recStartBeat.load();
    const double end = recEndBeat.load();
    const double clock = beatClock.load();
    const double bar = beatsPerBar.load();

    int n = 0; // the bar in progress
    if (start >= 0.0 && start <= clock)
    {
        const int total = end > start ? (int) std::lround ((end - start) / bar) : mostBars;
        const int done = (int) std::floor ((clock - start) / bar);
        n = done < 0 ? 1 : std::min (total, done + 1);
    }
    const int chosen = (! lite && captureBars > 0) ? std::min (longestTake(), captureBars) : 0;

    // Tested before the song's state, so a take being finished still shows as such when the song
    // stops.
    if (captureWaiting || recClickedOff.load())
        return "FINISHING BAR " + juce::String (std::max (n, 1));
    if (! playing.load())
        return "PLAY THE SONG TO RECORD";
    if (recWaitingForSound.load())
        return "WAITING FOR SOUND";
    if (n > 0)
        return "RECORDING BAR " + juce::String (n) + (chosen != 0 ? " OF " + juce::String (chosen) : juce::String());
    return "RECORDS FROM THE NEXT BAR";
}
