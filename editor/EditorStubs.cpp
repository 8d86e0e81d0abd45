/*
 * Gives the editor's callbacks minimal bodies: the poll only follows the view, painting fills the
 * background, and the control actions do nothing.
 */
#include "editor/VantorikEditor.h"

// The poll, the painting, the file drop and the control actions. The bodies
// here keep the window usable until each gets its own file.

void VantorikEditor::timerCallback()
{
    // Picks up a view switched in the processor, the one piece of state this poll acts on.
    followView();
}

void VantorikEditor::refreshTexts() {}
void VantorikEditor::refreshCapture() {}
bool VantorikEditor::hiddenSettings() const { return false; }
void VantorikEditor::loopChanged() { repaint(); }
void VantorikEditor::drawMark (juce::Graphics&, float, float, float) const {}

void VantorikEditor::paint (juce::Graphics& g)
{
    g.fillAll (theme().background);
}

// Returning false makes JUCE pass over this component for file drags, so a drag does not reach the
// three callbacks below.
bool VantorikEditor::isInterestedInFileDrag (const juce::StringArray&) { return false; }
void VantorikEditor::fileDragEnter (const juce::StringArray&, int, int) {}
void VantorikEditor::fileDragExit (const juce::StringArray&) {}
void VantorikEditor::filesDropped (const juce::StringArray&, int, int) {}

void VantorikEditor::previousLoop() {}
void VantorikEditor::nextLoop() {}
void VantorikEditor::randomLoop() {}
void VantorikEditor::switchTheme() {}
void VantorikEditor::togglePreview() {}
void VantorikEditor::clickThru() {}
void VantorikEditor::clickCapture() {}
void VantorikEditor::chooseCaptureBars (int) {}
void VantorikEditor::chooseCut (int) {}
void VantorikEditor::sensMoved() {}
void VantorikEditor::openAbout() {}
void VantorikEditor::switchView() {}
void VantorikEditor::openUpdate() {}
