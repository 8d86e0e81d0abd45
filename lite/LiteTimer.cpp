/*
 * On each tick timerCallback compares the processor's flags and counters with the values last seen
 * and repaints what has changed. takeOf condenses the beat clock into a Take, which statusText
 * puts into words and watchedState into a comparison string. A roll lives in rollStart:
 * Stage::mouseUp or the timer sets it, and the timer puts it back to -1 at the end and returns to
 * the slow rate.
 */
#include "lite/LiteEditor.h"

// The window's one poll of the processor, and the status line it shows.

namespace
{
// What the status line needs of a THRU recording, from the processor's beat clock.
struct Take
{
    bool armed = false;
    bool begun = false;
    // Whole bars since the start, negative before it.
    int barsIn = 0;
    int totalBars = 8;
    // Counted from 1; 0 until the take has begun.
    int recordedBar = 0;
};

// Example: start 16, end 48, clock 25 and 4 beats per bar give 8 bars in total, 2 bars in, and bar
// 3 being recorded. Without an end after the start the total stays 8.
Take takeOf (const VantorikProcessor& p)
{
    Take t;
    t.armed = p.lite ? p.liteThru.load() : (p.thru.load() || p.captureRecording.load());
    const double start = p.recStartBeat.load();
    const double end = p.recEndBeat.load();
    const double clock = p.beatClock.load();
    const double perBar = juce::jmax (1.0e-6, p.beatsPerBar.load());
    t.begun = t.armed && start >= 0.0 && start <= clock;
    if (end > start)
        t.totalBars = juce::roundToInt ((end - start) / perBar);
    // Floor, not a plain cast: half a bar before the start must give -1, not 0.
    t.barsIn = (int) std::floor ((clock - start) / perBar);
    if (t.begun)
        t.recordedBar = t.barsIn < 0 ? 1 : juce::jmin (t.totalBars, t.barsIn + 1);
    return t;
}

int liveRounded (const VantorikProcessor& p, const char* id)
{
    const auto* value = p.raw (id);
    return value != nullptr ? juce::roundToInt (value->load()) : 0;
}
} // namespace

// Can pass 1 until the next tick clears rollStart, so callers check the upper end themselves.
double LiteEditor::rollProgress() const
{
    return rollStart < 0.0 ? -1.0 : (now() - rollStart) / rollMs;
}

bool LiteEditor::rolling() const
{
    const auto p = rollProgress();
    return p >= 0.0 && p < 1.0;
}

// Serial 8 gives f = 2 and face 3, or face 4 if 3 is already showing; serial 5 gives 6, or 1. The
// unsigned cast keeps the remainder in 0..5 for a negative serial.
int LiteEditor::nextFace (int serial, int shown) noexcept
{
    const int f = (int) ((juce::uint32) serial % 6u);
    const int candidate = f + 1;
    if (candidate != shown)
        return candidate;
    return f == 5 ? 1 : f + 2;
}

// The first match wins, so the order of the tests is the priority of the messages.
juce::String LiteEditor::statusText() const
{
    if (bypassShown)
        return {};
    if (rolling())
        return "ROLLING...";

    const auto take = takeOf (processor);
    if (take.armed && ! processor.playing.load())
        return "THRU: PLAY THE SONG TO RECORD";
    if (take.armed && processor.recWaitingForSound.load())
        return "THRU: WAITING FOR SOUND";
    // recordedBar is still 0 before the take begins, so the text starts at bar 1.
    if (processor.captureWaiting || (take.armed && processor.recClickedOff.load()))
        return "THRU: FINISHING BAR " + juce::String (juce::jmax (1, take.recordedBar)) + "...";
    // The second test catches a take shorter than half a bar: its total rounds to 0, and the line
    // would otherwise read bar 0.
    if (! take.begun || (take.barsIn >= 0 && juce::jmin (take.totalBars, take.barsIn + 1) <= 0))
    {
        if (processor.liteThru.load())
            return "THRU: RECORDS FROM THE NEXT BAR";
        if (processor.loopCopy() != nullptr)
            return juce::String (juce::CharPointer_UTF8 ("CLICK THE DICE TO ROLL  \xc2\xb7  CHAOS "))
                   + juce::String (liveRounded (processor, "chaos")) + " %";
        return "CLICK THRU TO RECORD";
    }
    return "THRU: RECORDING BAR " + juce::String (take.recordedBar) + " - CLICK THRU TO STOP";
}

// A new value in the status line must be added here too, or its change waits for some other
// repaint. The bar number stands in for the clock, so the text changes once a bar and not on every
// tick. Bypass is absent because showBypass repaints content itself.
juce::String LiteEditor::watchedState() const
{
    const auto take = takeOf (processor);
    juce::StringArray values;
    values.add (processor.playing.load() ? "1" : "0");
    values.add (processor.captureWaiting ? "1" : "0");
    values.add (processor.loopCopy() != nullptr ? "1" : "0");
    values.add (processor.shownText);
    values.add (darkSetting() ? "1" : "0");
    values.add (juce::String (take.recordedBar));
    values.add (take.armed && processor.recClickedOff.load() ? "1" : "0");
    values.add (take.armed && processor.recWaitingForSound.load() ? "1" : "0");
    values.add (juce::String (liveRounded (processor, "chaos")));
    values.add (processor.liteThru.load() ? "1" : "0");
    values.add (juce::String (liveRounded (processor, "cut")));
    // The status line shows ROLLING... only while the roll runs.
    values.add (rolling() ? "1" : "0");
    // A text may hold anything, so the separator is one no text holds.
    return values.joinIntoString (juce::String::charToString (0x1f));
}

void LiteEditor::showBypass (bool bypassed)
{
    bypassShown = bypassed;
    const float alpha = bypassed ? bypassAlpha : 1.0f;
    // The About panel and components whose ID ends in "Card" keep their full strength.
    for (auto* child : content.getChildren())
        if (child != &about && ! child->getComponentID().endsWith ("Card") && child->getAlpha() != alpha)
            child->setAlpha (alpha);
    content.repaint();
}

// A new roll is noticed before the animation step, so it moves in the same tick. watchedState
// comes last and sees a roll that has just ended, which takes ROLLING... off the status line at
// once.
void LiteEditor::timerCallback()
{
    if (const bool bypassed = processor.isBypassed(); bypassed != bypassShown)
        showBypass (bypassed);

    // The processor rolled by itself: a THRU take became the new loop.
    if (const int rolls = processor.liteRolls.load(); rolls != rollsSeen)
    {
        // Several rolls between two ticks make one animation.
        rollsSeen = rolls;
        rollStart = now();
        startTimer (rollingMs);
        thruButton.repaint();
    }

    // The pill shows how much of the bar is recorded.
    if (processor.liteThru.load())
        thruButton.repaint();

    if (const int serial = processor.shuffler.patternSerial.load(); serial != serialSeen)
    {
        serialSeen = serial;
        // Set at once, but during a roll Stage shows flickerFace up to 0.6, so the new face
        // appears after 570 of the 950 ms.
        face = nextFace (serial, face);
        stage.repaint();
    }

    if (rollStart >= 0.0)
    {
        const auto p = rollProgress();
        // A negative p means the clock is behind rollStart; the roll ends then too.
        if (p >= 1.0 || p < 0.0)
        {
            rollStart = -1.0;
            stage.repaint();
            startTimer (stillMs);
        }
        else
        {
            if (p < 0.6)
                flickerFace = juce::Random::getSystemRandom().nextInt (6) + 1;
            stage.repaint();
            // 20 lies between the two rates, 16 and 33, so the timer is restarted only when it
            // still runs slowly.
            if (getTimerInterval() > 20)
                startTimer (rollingMs);
        }
    }

    // MIX moved by the host (automation, a restored project) shows in the box.
    refreshValues();

    if (auto state = watchedState(); state != shownState)
    {
        shownState = std::move (state);
        // The palette may have been switched in another window.
        colourValues();
        content.repaint();
    }
}
