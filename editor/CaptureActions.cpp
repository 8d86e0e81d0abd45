#include "editor/VantorikEditor.h"

#include "engine/Loops.h"
#include "services/LinkOpener.h"

// The capture actions of the loop menu and the open dialog for a loop file or
// a folder of loops. The processor moves captures to the Trash and loads what
// is chosen; these only decide what is asked and what is handed over.

void VantorikEditor::trashCapture (const juce::File& capture)
{
    // The file was recorded when the menu opened; it is checked again here so
    // that only a capture is ever moved.
    if (capture != juce::File() && capture.isAChildOf (VantorikProcessor::captureFolder()))
        proc.trashCaptures ({ capture });
    loopChanged();
}

void VantorikEditor::confirmTrashAll()
{
    const auto captures = proc.captureList();
    if (captures.isEmpty())
        return;

    const int count = captures.size();
    const auto message = juce::String (count) + (count == 1 ? " capture" : " captures")
                         + " in Music / VANTORIK Captures go to the Trash. Projects that use them won't find them until "
                           "you put them back.";

    // The list counted in the message is the one moved: a take saved while the
    // question is open stays.
    ask ("Move all captures to the Trash?", message, "Move to Trash",
         [this, captures]
         {
             proc.trashCaptures (captures);
             loopChanged();
         });
}

void VantorikEditor::showCaptureFolder()
{
    (void) LinkOpener::showFolder (VantorikProcessor::captureFolder());
}

VantorikEditor::ChooserSettings VantorikEditor::chooserSettings (bool folder)
{
    ChooserSettings settings;
    settings.title = folder ? "Choose a folder of loops" : "Choose a loop";

    settings.start = juce::File::getSpecialLocation (juce::File::userMusicDirectory);
    if (const auto stored = Loops::settings()->getValue ("lastFolder");
        juce::File::isAbsolutePath (stored) && juce::File (stored).isDirectory())
        settings.start = juce::File (stored);

    if (! folder)
    {
        juce::StringArray patterns;
        for (const auto& extension : juce::StringArray::fromTokens (Loops::audioExtensions, ";", {}))
            patterns.add ("*." + extension);
        for (const auto& extension : juce::StringArray::fromTokens (Loops::audioExtensions, ";", {}))
            patterns.add ("*." + extension.toUpperCase());
        settings.patterns = patterns.joinIntoString (";");
    }

    settings.flags = juce::FileBrowserComponent::openMode
                     | (folder ? juce::FileBrowserComponent::canSelectDirectories
                               : juce::FileBrowserComponent::canSelectFiles);
    return settings;
}

void VantorikEditor::openChooser (bool folder)
{
    const auto settings = chooserSettings (folder);

    // The dialog of the desktop (zenity or kdialog) when one is installed,
    // else JUCE's own. The one opened before goes with its dialog.
    chooser = std::make_unique<juce::FileChooser> (settings.title, settings.start, settings.patterns, true, false,
                                                   nullptr);

    juce::Component::SafePointer<VantorikEditor> safe (this);
    chooser->launchAsync (settings.flags,
                          [safe, folder] (const juce::FileChooser& chosen)
                          {
                              if (safe != nullptr)
                                  safe->loopChosen (chosen.getResult(), folder);
                          });
}

void VantorikEditor::loopChosen (const juce::File& chosen, bool folder)
{
    // Cancelled: nothing changes and nothing is logged. The processor's
    // loaders remember the folder as "lastFolder".
    if (chosen == juce::File())
        return;

    if (folder)
        proc.loadFolder (chosen);
    else
        (void) proc.loadFile (chosen);
    loopChanged();
}
