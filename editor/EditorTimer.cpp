/*
 * Brings the controls up to date with the processor, starting with the view and ending with the
 * loop display's play position. The last value acted on is kept in a member or in the component
 * itself (a name, a progress), and members that paint reads are stored before the repaint is asked
 * for. Toggles and texts are set without notification, so showing a state does not trigger the
 * control's action.
 */
#include "editor/VantorikEditor.h"

#include "editor/PollRules.h"
#include "services/BuildSettings.h"
#include "services/Update.h"

// The window's one poll. The processor never calls its window: each tick
// compares what it publishes with what was last acted on and repaints only
// the component concerned, and only on a real change.

namespace
{
// The host's bypass dims the controls, but never the About panel or an open
// card (their IDs end in "Card"), which stay readable above the dimmed body.
void dimForBypass (VantorikEditor& editor, bool bypassed)
{
    // Alpha set on a direct child fades that child's own children with it, so only the top level
    // is walked.
    const float alpha = bypassed ? pollrules::bypassedAlpha : 1.0f;
    for (auto* child : editor.content.getChildren())
        // A component keeps its alpha in 8 bits, so 0.42 reads back as 107 / 255.
        if (child != &editor.aboutPanel && ! child->getComponentID().endsWith ("Card")
            && std::abs (child->getAlpha() - alpha) > 0.01f)
            child->setAlpha (alpha);
}

float plainValue (const VantorikProcessor& proc, const char* id)
{
    const auto* value = proc.raw (id);
    jassert (value != nullptr);
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

// Replaces a box's text unless the user is typing into it.
void showText (ValueBox& box, const juce::String& text)
{
    if (! box.isBeingEdited() && box.getText() != text)
        box.setText (text, juce::dontSendNotification);
}

void setProgress (SrButton& button, float progress)
{
    // Compared with the last drawn value, so slow movement adds up: 0.500 to 0.503 is skipped, but
    // 0.505 is drawn. A step to or from -1, which stands for no progress, always passes the limit.
    if (std::abs (button.progress - progress) > 0.004f)
    {
        button.progress = progress;
        button.repaint();
    }
}

void showUpdateNotice (VantorikEditor& e)
{
    const auto info = Update::latest();
    if (info.version == e.shownUpdateVersion)
        return;

    // The version is the key: the button and its tooltip are set once when it changes, and an
    // empty version hides the button.
    e.shownUpdateVersion = info.version;
    e.updateButton.setVisible (info.version.isNotEmpty());
    auto tip = "VANTORIK " + info.version + " is out (you have " + BuildSettings::version() + "). Click to get it";
    if (info.notes.isNotEmpty())
        tip << ": " << info.notes;
    e.updateButton.setTooltip (tip);
}

void followFill (VantorikEditor& e)
{
    const float amount = pollrules::fillMarkerAmount (e.proc.shuffler, e.proc.fillChaos.load());
    const float pitch = e.proc.fillPitch.load();
    if (! pollrules::fillMarkerChanged (amount, pitch, e.fillShown, e.fillPitchShown))
        return;

    e.fillShown = amount;
    e.fillPitchShown = pitch;
    e.chaosKnob.getProperties().set ("fill", (double) amount);
    // A negative amount means no fill. The pitch marker is a proportion from 0 to 1 of the knob's
    // travel, so -1 cannot be mistaken for a position.
    e.pitchKnob.getProperties().set ("fill", amount < 0.0f ? -1.0 : e.pitchKnob.valueToProportionOfLength (pitch));
    e.chaosKnob.repaint();
    e.pitchKnob.repaint();
}
} // namespace

void VantorikEditor::timerCallback()
{
    // Goes first so that the rest of the tick works on the view now shown.
    followView();

    if (const bool bypassed = proc.isBypassed(); bypassed != lastBypassed)
    {
        lastBypassed = bypassed;
        dimForBypass (*this, bypassed);
        repaint();
    }

    refreshTexts();
    showUpdateNotice (*this);
    refreshCapture();

    auto& delay = loopDisplay.delayBox;
    if (const float ms = delay.value(); std::abs (ms - delay.shownValue) > 0.05f)
    {
        delay.shownValue = ms;
        delay.repaint();
    }

    // The count is read once into a local: a change that arrives after the read differs from the
    // stored count and is caught by the next tick.
    if (const int count = proc.changeCount.load(); count != lastChangeCount)
    {
        lastChangeCount = count;
        repaint();
        loopDisplay.repaint();
    }

    if (proc.pileVersion != lastPileVersion)
    {
        lastPileVersion = proc.pileVersion;
        bonePile.repaint();
    }

    // The dot belongs to the simple view; in the ADVANCED view the left side is already false and
    // hiddenSettings is not called.
    if (const bool badge = ! proc.advanced && hiddenSettings(); badge != advancedButton.badge)
    {
        advancedButton.badge = badge;
        advancedButton.repaint();
    }

    if (const int mixWith = proc.mixWithTrack.load() ? 1 : 0; mixWith != lastMixWithTrack)
    {
        lastMixWithTrack = mixWith;
        mixWithTag.repaint();
    }

    const auto map = proc.sliceMapCopy();
    if (auto text = pollrules::patternCaption (proc.keepOn(), map != nullptr, proc.chaos01(),
                                               map != nullptr ? map->lengthBeats : 0.0);
        text != patternText)
    {
        patternText = std::move (text);
        repaint();
    }

    followFill (*this);

    // The tag's component name doubles as the record of the key last shown, so no separate member
    // is needed.
    if (const auto key = pollrules::fillTagKey (plainValue (proc, "fillevery"), plainValue (proc, "filllength"));
        key != fillTag.getName())
    {
        fillTag.setName (key);
        fillTag.repaint();
    }

    if (const int kind = proc.loopKind.load(); kind != lastLoopKind)
    {
        lastLoopKind = kind;
        kindTag.repaint();
        loopDisplay.repaint();
    }

    if (const bool straight = proc.playStraight.load(); straight != lastPlayStraight)
    {
        lastPlayStraight = straight;
        auto& preview = loopDisplay.previewButton;
        preview.setToggleState (straight, juce::dontSendNotification);
        preview.icon = straight ? SrButton::Icon::stop : SrButton::Icon::play;
        preview.repaint();
    }

    const bool running = proc.diceRunning.load();
    const int step = proc.shuffler.playingStep.load();
    const double beat = proc.shuffler.playingBeat.load();
    // While stopped, step and beat are ignored and only the stop itself repaints. The limit of
    // 0.005 beats is 2.5 ms at 120 BPM.
    if (running != lastDiceRunning
        || (running && (step != lastPlayingStep || std::abs (beat - lastPlayingBeat) > 0.005)))
    {
        lastDiceRunning = running;
        lastPlayingStep = step;
        lastPlayingBeat = beat;
        loopDisplay.repaint();
    }
}

void VantorikEditor::refreshTexts()
{
    showText (chaosBox, pollrules::percentText (plainValue (proc, "chaos")));
    showText (swingBox, pollrules::percentText (plainValue (proc, "swing")));
    showText (mixBox, pollrules::percentText (plainValue (proc, "mix")));

    const bool inFill = pollrules::playingFill (proc.shuffler);
    // During a fill the box shows the fill's pitch in the accent colour; afterwards it goes back
    // to the parameter and the plain text colour.
    showText (pitchBox, Params::formatSemis (inFill ? proc.fillPitch.load() : plainValue (proc, "transpose")));
    pitchBox.setColour (juce::Label::textColourId, inFill ? theme().accent : theme().text);

    showText (trimBox, Params::formatTrim (plainValue (proc, "trim")));

    const int cut = pollrules::roundHalfEven (plainValue (proc, "cut"));
    for (int i = 0; i < cutButtons.size(); ++i)
        cutButtons[i]->setToggleState (i == cut, juce::dontSendNotification);
    sensSlider.setEnabled (cut == 0);

    // paint draws the cut's name and the swing caption itself, so a new cut needs the window
    // repainted, not just its button.
    if (const bool keep = proc.keepOn(); cut != lastCut || keep != lastKeep)
    {
        lastCut = cut;
        lastKeep = keep;
        repaint();
    }
}

void VantorikEditor::refreshCapture()
{
    const bool thru = proc.thru.load();
    const bool capturing = proc.captureRecording.load();
    loopDisplay.thruButton.setToggleState (thru, juce::dontSendNotification);
    // A waiting capture lights the button only while THRU is off; a running one lights it either
    // way.
    loopDisplay.captureButton.setToggleState (capturing || (proc.captureWaiting && ! thru), juce::dontSendNotification);

    // One index serves both the buttons and captureBarChoices, so the two must keep the same
    // order.
    for (int k = 0; k < loopDisplay.barButtons.size(); ++k)
        loopDisplay.barButtons[k]->setToggleState (proc.captureBars == LoopDisplay::captureBarChoices[(size_t) k],
                                                     juce::dontSendNotification);

    float progress = -1.0f;
    if (thru || capturing)
        progress = (float) pollrules::recordingProgress (proc.recStartBeat.load(), proc.beatClock.load(),
                                                         proc.beatsPerBar.load());
    // Both buttons draw the progress of the same recording, each only while its own mode is on;
    // otherwise -1 clears it.
    setProgress (loopDisplay.thruButton, thru ? progress : -1.0f);
    setProgress (loopDisplay.captureButton, capturing ? progress : -1.0f);

    if (auto status = proc.recStatus(); thru != lastRecThru || status != lastRecStatus)
    {
        lastRecThru = thru;
        lastRecStatus = std::move (status);
        loopDisplay.repaint();
    }
}

bool VantorikEditor::hiddenSettings() const
{
    return pollrules::hiddenSettingsDiffer ([this] (const char* id) { return plainValue (proc, id); },
                                           proc.loopKind.load(), proc.shuffler);
}
