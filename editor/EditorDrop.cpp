#include "editor/VantorikEditor.h"

#include "editor/LoopChoice.h"

// Files dragged in from a file manager: a folder or an audio file becomes the
// loop. Decoding runs here on the message thread, bounded by the loader's own
// limits (the first 60 s of a file, at most 2000 files of a folder).

bool VantorikEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return loopchoice::wantsDrop (files);
}

void VantorikEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    loopDisplay.dragOver = true;
    loopDisplay.repaint();
}

void VantorikEditor::fileDragExit (const juce::StringArray&)
{
    loopDisplay.dragOver = false;
    loopDisplay.repaint();
}

void VantorikEditor::filesDropped (const juce::StringArray& files, int, int)
{
    loopDisplay.dragOver = false;

    // A load that fails shows its error as the processor's status text.
    const auto drop = loopchoice::chooseDrop (files);
    if (drop.kind == loopchoice::Drop::Kind::folder)
        proc.loadFolder (drop.target);
    else if (drop.kind == loopchoice::Drop::Kind::file)
        (void) proc.loadFile (drop.target);

    loopChanged();
}

void VantorikEditor::loopChanged()
{
    repaint();
    loopTitle.repaint();
    loopDisplay.repaint();
}
