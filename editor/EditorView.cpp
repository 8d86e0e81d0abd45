/*
 * Switches the window between the simple and ADVANCED views and between light and dark. The
 * processor holds the wanted view; followView, run by the timer, compares it with shownAdvanced
 * and calls applyView when they differ, which sets visibility and then lays the controls out
 * again. setDark reapplies the colours that child components keep for themselves.
 */
#include "editor/VantorikEditor.h"

void VantorikEditor::applyView()
{
    // The lock covers only the copy of the flag, so no component work runs while it is held.
    bool a = false;
    {
        const juce::ScopedLock sl (proc.messageLock);
        a = proc.advanced;
    }
    shownAdvanced = a;

    advancedButton.setToggleState (a, juce::dontSendNotification);
    advancedButton.setTooltip (a ? "Back to the simple view (what you set here keeps working)"
                                 : "All the controls: CUT, TRIM, PITCH, SENS, SWING, DELAY, the CHAOS effects, GROOVE, "
                                   "and each slice's pitch, volume and effects (a dot here: some of them are in use)");

    for (juce::Component* c : { (juce::Component*) &trimSlider, (juce::Component*) &trimBox, (juce::Component*) &pitchKnob,
                                (juce::Component*) &pitchBox, (juce::Component*) &sensSlider,
                                (juce::Component*) &grooveButton, (juce::Component*) &swingKnob,
                                (juce::Component*) &swingBox, (juce::Component*) &loopDisplay.delayBox,
                                (juce::Component*) &fillTag })
        c->setVisible (a);
    // The result is used unchecked, so each id must have a button; these are the nine ids of
    // EditorLayout::fxGrid.
    for (const char* id : { "pitch", "rev", "pan", "filter", "stutter", "volume", "delay", "reverb", "drive" })
        fxButton (id)->setVisible (a);
    for (auto* b : cutButtons)
        b->setVisible (a);

    // The simple view starts from the full range of 0 to 1, with the effect bar closed and no
    // slice marked as hovered.
    if (! a)
    {
        loopDisplay.closeFxBar();
        loopDisplay.viewStart = 0.0;
        loopDisplay.viewSpan = 1.0;
        loopDisplay.repaint();
        loopDisplay.hoverSlice = -1;
    }

    // Called by hand because the window's size has not changed, while the places differ between
    // the views.
    resized();
    repaint();
    loopDisplay.repaint();
    bonePile.repaint();
}

void VantorikEditor::followView()
{
    bool a = false;
    {
        const juce::ScopedLock sl (proc.messageLock);
        a = proc.advanced;
    }
    if (a != shownAdvanced)
        applyView();
}

void VantorikEditor::setDark (bool d)
{
    dark = d;
    ThemeSetting::setDark (d);

    // The icon shows the mode a click leads to: a sun while dark.
    darkButton.icon = d ? SrButton::Icon::sun : SrButton::Icon::moon;
    darkButton.setTooltip (d ? "Light mode" : "Dark mode");
    darkButton.repaint();

    const auto& t = theme();
    for (ValueBox* box : { &chaosBox, &swingBox, &mixBox, &pitchBox, &trimBox })
    {
        box->setColour (juce::Label::textColourId, t.text);
        box->setColour (juce::Label::textWhenEditingColourId, t.text);
        box->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
        box->setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
        box->setColour (juce::TextEditor::highlightColourId, t.line);
        box->setColour (juce::TextEditor::highlightedTextColourId, t.text);
        box->setColour (juce::CaretComponent::caretColourId, t.text);
    }
    tipWindow.setColour (juce::TooltipWindow::backgroundColourId, t.background);
    tipWindow.setColour (juce::TooltipWindow::textColourId, t.text);
    tipWindow.setColour (juce::TooltipWindow::outlineColourId, t.line);

    // Has to follow the loop above, which gives the pitch box the plain text colour even while a
    // fill is playing; this restores the accent.
    refreshTexts();

    repaint();
    content.repaint();
    for (auto* child : loopDisplay.getChildren())
        child->repaint();
}
