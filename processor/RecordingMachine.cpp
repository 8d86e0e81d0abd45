#include "processor/PluginProcessor.h"

#include "engine/Log.h"

#include <cmath>

// Every time here is on the beat clock, which grows only while the song plays
// and never jumps with the song position. The machine only decides when and
// how many whole bars to take; the bars themselves come out of the capture
// ring through a request, like CAPTURE at once.
void VantorikProcessor::liteTimer()
{
    const juce::ScopedLock sl (messageLock);

    // Counts first: the audio thread stores an event's values before its count.
    const int cycles = cycleCount.load();
    const int jumps = jumpCount.load();
    const bool newCycle = cycles != recCyclesSeen;
    const bool newJump = jumps != recJumpsSeen;
    recCyclesSeen = cycles;
    recJumpsSeen = jumps;

    if (! recordingActive() || captureWaiting)
        return;

    if (! playing.load())
    {
        // A take always starts again from a bar line after the song stopped.
        resetTake();
        recWaitingForSound = false;
        return;
    }

    const double now = beatClock.load();
    const double bar = beatsPerBar.load();
    const double tempo = recordingTempo();
    // The track's sound arrives this many beats after the clock.
    const double delay = tempo * (capture.delaySamples.load() / std::max (sampleRate.load(), 1.0)) / 60.0;
    const int longest = longestTake();
    const bool automatic = lite || captureBars == 0;
    const juce::String prefix = (lite || thru.load()) ? "THRU: " : "CAPTURE: ";

    if (newJump)
    {
        recCycleTakeBeat = -1.0;
        const double start = recStartBeat.load();
        if (start < 0.0 || recWaitingForSound.load())
        {
            resetTake();
            return;
        }
        const double jumpedAt = jumpBeat.load();
        const int whole = (int) std::floor ((std::min (recEndBeat.load(), jumpedAt) - start) / bar + 0.001);
        if (whole <= 0)
        {
            resetTake();
            return;
        }

        const int taken = std::min (longest, whole);
        // Whole bars between the taken bars' end and the last bar line before the jump.
        const int back = std::max (0, (int) std::lround (((jumpedAt - jumpPhase.load()) - (taken * bar + start)) / bar));
        recWaitingForSound = false;
        move (prefix + "the song jumped (a cycle that isn't whole bars) - taking the " + juce::String (taken)
              + (taken == 1 ? " bar" : " bars") + " before it");

        capture.requestBeforeJump.store (true);
        capture.requestWait.store (false);
        capture.requestBack.store (back);
        capture.requestBars.store (taken);
        Log::write (Log::fmt ("CAPTURE pressed: %d bars from before the jump (%d bar(s) back); song at beat %.2f, "
                              "%.2f BPM",
                              taken, back, hostPpq.load(), hostBpm.load()));
        captureTimeoutMs = bar * (back + taken) * 60000.0 / tempo + 6000.0;
        captureWaiting = true;
        captureAskedMs = timerNowMsHiRes();
        captureAskedBlock = blockCount.load();
        // The take's beats stay until the result is handled.
        return;
    }

    if (recCycleTakeBeat >= 0.0)
    {
        // A host loop that starts inside a bar is taken just after the bar line.
        if (now >= recCycleTakeBeat)
        {
            recCycleTakeBeat = -1.0;
            liteGrab (recCycleTakeBars, 0, "the loop came round");
        }
        return;
    }

    const double ppqEnd = hostPpqEnd.load();
    const double intoBar = std::max (0.0, ppqEnd - std::floor (ppqEnd / bar + 0.0001) * bar);
    const double barLine = now - intoBar;
    const double lastSound = lastSoundBeat.load();
    const bool heard = lastSound > recArmBeat.load();

    if (automatic && newCycle && heard)
    {
        const int loopBars = cycleBars.load();
        if (loopBars > longest)
        {
            recStartBeat = barLine;
            recEndBeat = longest * bar + barLine;
            recClickedOff = false;
            move ("THRU: the loop is over " + juce::String (longest) + " bars - recording its first "
                  + juce::String (longest));
            return;
        }
        const double cycledAt = cycleBeat.load();
        if (cycledAt - playStartBeat.load() >= loopBars * bar - 0.3)
        {
            // The whole host loop was played since the song started.
            if (const double phase = cyclePhase.load(); phase > 0.0)
            {
                recCycleTakeBars = loopBars;
                recCycleTakeBeat = bar - phase + cycledAt + 0.02;
                recWaitingForSound = false;
                move ("THRU: the loop came round (it starts mid-bar) - taking it at the next bar line");
            }
            else
            {
                liteGrab (loopBars, 0, "the loop came round");
            }
            return;
        }
    }

    const double nowHeard = now - delay;
    const double silence = now - lastSound;
    const double start = recStartBeat.load();

    if (start < 0.0)
    {
        if (! heard || silence >= bar)
        {
            recWaitingForSound = true;
            return;
        }
        recWaitingForSound = false;
        const double soundStart = soundStartBeat.load();
        const bool playedSinceBarLine = playStartBeat.load() - 0.25 <= barLine;
        const bool soundBeganHere = soundStart - delay >= barLine - 0.05 && soundStart > recArmBeat.load() - 0.05;
        const double begin = playedSinceBarLine && (intoBar < 0.25 || soundBeganHere) ? barLine : barLine + bar;
        recStartBeat = begin;
        recEndBeat = begin + bar * (automatic ? longest : std::min (longest, captureBars));
        return;
    }

    // With AUTO, a bar without sound ends the take; tested away from bar lines.
    if (automatic && nowHeard >= start && silence >= bar && intoBar > 0.05 && intoBar < bar - 0.25)
    {
        if (start + 0.05 >= lastSound - delay)
        {
            // The sound stopped before the take began.
            resetTake();
            recWaitingForSound = true;
            return;
        }
        const int soundBars = std::max (1, (int) std::ceil ((lastSound - delay - start) / bar - 0.02));
        const double end = start + soundBars * bar;
        if (recEndBeat.load() + 0.01 > end)
        {
            liteGrab (soundBars, std::max (0, (int) std::lround ((barLine - end) / bar)), "the sound stopped");
            return;
        }
    }

    if (const double end = recEndBeat.load(); now >= end)
    {
        const char* reason = recClickedOff.load() ? "clicked off" : automatic ? "8 bars" : "its bars are done";
        liteGrab ((int) std::lround ((end - start) / bar), std::max (0, (int) std::lround ((barLine - end) / bar)),
                  reason);
    }
}
