#include "editor/VantorikEditor.h"

#include "editor/LoopChoice.h"
#include "engine/Log.h"
#include "engine/StarterLoops.h"
#include "services/LinkOpener.h"
#include "services/Update.h"

// What each click of the header and the knob area does. An action calls the
// processor, logs what the user did and refreshes what it changed at once
// rather than waiting for the next tick. Message thread only.

void VantorikEditor::previousLoop()
{
    proc.stepLoop (-1);
    loopChanged();
}

void VantorikEditor::nextLoop()
{
    proc.stepLoop (+1);
    loopChanged();
}

void VantorikEditor::randomLoop()
{
    randomButton.flash();
    VantorikProcessor::move ("Dice: a random loop");

    const auto current = proc.loopCopy();
    auto& random = juce::Random::getSystemRandom();

    if (current != nullptr && current->starterIndex < 0)
    {
        // Another file beside the current one; one that fails is left out and
        // the dice try again, a few times at most.
        (void) loopchoice::loadRandomOther (proc.soundList(), current->path,
                                            [this] (const juce::File& file) { return proc.loadFile (file); }, random);
    }
    else
    {
        proc.loadStarter (loopchoice::randomStarter (StarterLoops::count(),
                                                     current != nullptr ? current->starterIndex : -1, random));
    }
    loopChanged();
}

void VantorikEditor::switchTheme()
{
    setDark (! dark);
    VantorikProcessor::move (dark ? "dark mode" : "light mode");
}

void VantorikEditor::togglePreview()
{
    const bool straight = proc.playStraight.load();
    if (! straight && proc.thru.load())
        proc.recCancel();
    // The audio thread reads it every block: one store.
    proc.playStraight.store (! straight);
}

void VantorikEditor::clickThru()
{
    if (proc.thru.load() || proc.captureRecording.load())
    {
        VantorikProcessor::move ("THRU clicked: finish the bar");
        proc.stopThru();
    }
    else
    {
        proc.recStart (true);
    }
    refreshCapture();
    loopDisplay.repaint();
}

void VantorikEditor::clickCapture()
{
    const bool recording = proc.thru.load() || proc.captureRecording.load();

    if (juce::ModifierKeys::currentModifiers.isShiftDown())
    {
        // The bars that have just played, ending now.
        if (recording)
            proc.recCancel();
        VantorikProcessor::move ("CAPTURE (Shift): the bars that have just played");
        proc.captureNow (0, proc.captureBars > 0 ? proc.captureBars : 4);
    }
    else if (recording)
    {
        VantorikProcessor::move ("CAPTURE clicked: finish the bar");
        proc.stopThru();
    }
    else
    {
        // The diced loop plays on while the track's next bars are recorded.
        proc.recStart (false);
    }
    refreshCapture();
    loopDisplay.repaint();
}

void VantorikEditor::chooseCaptureBars (int index)
{
    const auto& choices = LoopDisplay::captureBarChoices;
    proc.captureBars = juce::jlimit (0, 8, choices[(size_t) juce::jlimit (0, (int) choices.size() - 1, index)]);
    refreshCapture();
}

void VantorikEditor::chooseCut (int index)
{
    proc.setPlain ("cut", (float) juce::jlimit (0, 3, index));
    refreshTexts();
}

void VantorikEditor::sensMoved()
{
    // The SENS value is part of the window's own paint.
    repaint();
}

void VantorikEditor::openAbout()
{
    aboutPanel.setVisible (true);
    aboutPanel.toFront (false);
}

void VantorikEditor::switchView()
{
    proc.advanced = ! proc.advanced;
    applyView();
}

void VantorikEditor::openUpdate()
{
    const auto info = Update::latest();
    VantorikProcessor::move ("UPDATE clicked (" + info.version + ")");

    // The address came from the feed: only a plain https page of the maker's
    // site is handed to the browser, as one argument and never through a shell.
    if (info.url.isNotEmpty() && ! LinkOpener::openSitePage (info.url))
        Log::write ("Update: the announced page was not opened (not a plain https address of the web site)");
}
