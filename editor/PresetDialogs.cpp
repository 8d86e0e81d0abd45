/*
 * Saves, deletes and resets presets, asking first where something would be replaced or removed. A
 * typed name goes from askPresetName through presetNameTyped to savePresetNamed, and a deletion
 * goes from its confirm method to the method that moves the folders. They share
 * proc.currentPreset, which is set only after a save has succeeded and is cleared when its preset
 * is gone or the settings are reset. Failures appear on a card or as status text.
 */
#include "editor/VantorikEditor.h"

#include "engine/Log.h"
#include "engine/Trash.h"
#include "look/Card.h"
#include "services/LinkOpener.h"

// The preset actions of the loop menu and the editor's question card. Every
// card answer holds a safe pointer and does nothing once the window is gone.
// Presets are folders: their Trash moves go through the freedesktop Trash, and
// one that cannot move stays where it was and says so under the loop name.

namespace
{
// legalPresetName refuses a leading dot, so no typed name can write over these folders.
const juce::String defaultName (".Default");
const juce::String defaultInstrumentName (".Default Instrument");

// The name a preset folder gets; empty when the typed name can't make one.
juce::String legalPresetName (const juce::String& typed)
{
    // "My/Loop" becomes "MyLoop", as characters that file names can't hold are dropped. What is
    // left may be empty.
    const auto legal = juce::File::createLegalFileName (typed.trim());
    return legal.isEmpty() || legal.startsWithChar ('.') ? juce::String() : legal;
}

// Compares the path text only, so neither folder has to exist.
bool samePath (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName() == b.getFullPathName();
}
} // namespace

// Callers may capture a plain this in onOk, because it runs only after the window was found alive.
// An empty onOk makes the card a mere notice, as for the error messages below.
void VantorikEditor::ask (const juce::String& title, const juce::String& message, const juce::String& okText,
                          std::function<void()> onOk)
{
    juce::Component::SafePointer<VantorikEditor> safe (this);
    Card::ask (content, theme(), title, message, okText,
               [safe, onOk = std::move (onOk)] (const juce::String&)
               {
                   if (safe != nullptr && onOk)
                       onOk();
               });
}

// The text is stored in the processor, so it outlives this window.
void VantorikEditor::showStatus (const juce::String& text)
{
    proc.shownText = text;
    ++proc.changeCount;
    loopChanged();
}

void VantorikEditor::askPresetName()
{
    juce::String proposed;
    // The current preset's name comes first, so saving again proposes the same folder; otherwise
    // the loop's name is offered, or nothing.
    if (proc.currentPreset != juce::File())
        proposed = proc.currentPreset.getFileName();
    else if (const auto loop = proc.loopCopy())
        proposed = loop->name;

    juce::Component::SafePointer<VantorikEditor> safe (this);
    // Calls Card::ask directly because the editor's own ask drops the typed text.
    Card::ask (
        content, theme(), "Save preset", "The settings and the sample, together (in Music / VANTORIK Presets).", "Save",
        [safe] (const juce::String& typed)
        {
            if (safe != nullptr)
                safe->presetNameTyped (typed);
        },
        true, proposed, "Name");
}

// Blank input ends here without a message. The current preset's own name is saved again without a
// question, while any other existing folder waits for "Replace".
void VantorikEditor::presetNameTyped (const juce::String& typed)
{
    const auto name = typed.trim();
    if (name.isEmpty())
        return;

    // A name that makes no folder is refused by savePresetNamed; there is
    // nothing to replace.
    const auto legal = legalPresetName (name);
    // With an empty legal name this is not a preset folder, so target counts only together with
    // the isNotEmpty test below.
    const auto target = proc.presetFolder().getChildFile (legal);

    // Saving deletes the audio files of the folder it writes, so any existing
    // folder of that name is asked about, preset file or not.
    if (legal.isNotEmpty() && target.exists() && ! samePath (target, proc.currentPreset))
    {
        ask ("Replace preset?", "There is already a preset called " + target.getFileName() + ".", "Replace",
             [this, name] { savePresetNamed (name); });
        return;
    }
    savePresetNamed (name);
}

// Also runs as the answer to the replace card, so it works out the legal name again instead of
// relying on an earlier check.
void VantorikEditor::savePresetNamed (const juce::String& name)
{
    const auto trimmed = name.trim();
    VantorikProcessor::move ("Save preset: " + trimmed);

    juce::String error;
    const auto legal = legalPresetName (trimmed);
    if (legal.isEmpty())
        error = "Give the preset a name";
    else
    {
        const auto target = proc.presetFolder().getChildFile (legal);
        // An empty string means success. After a failed save the earlier preset stays the current
        // one.
        error = proc.savePresetTo (target);
        if (error.isEmpty())
            proc.currentPreset = target;
    }

    if (error.isNotEmpty())
        ask ("Preset not saved", error, {}, {});
    repaint();
}

void VantorikEditor::saveAsDefault()
{
    VantorikProcessor::move ("Save as default");
    // The dotted name goes straight to savePresetTo, since legalPresetName would refuse it. The
    // current preset stays as it was.
    const auto error = proc.savePresetTo (proc.presetFolder().getChildFile (defaultName));
    if (error.isNotEmpty())
        ask ("Default not saved", error, {}, {});
    else
        ask ("Saved as the default",
             "A new VANTORIK now opens with these settings and this sample. Projects you already made keep their own.",
             {}, {});
}

void VantorikEditor::forgetDefault()
{
    VantorikProcessor::move ("Clear the saved default");
    const auto folder = proc.presetFolder().getChildFile (defaultName);
    // Without a saved default nothing is moved and nothing is shown.
    if (folder.isDirectory() && ! Trash::moveToTrash (folder))
        showStatus ("Can't move the saved default to the Trash");
}

// Loads the saved default if there is one; otherwise it puts the parameters back to their defaults
// and empties the loop.
void VantorikEditor::returnToDefault()
{
    proc.quietMoves = true;

    if (proc.hasDefaultPreset())
    {
        const auto folder = proc.presetFolder().getChildFile (defaultName);
        // Cleared before loading, or a failed load would look like success if this folder was
        // already the current preset.
        proc.currentPreset = juce::File();
        proc.loadPreset (folder);
        // loadPreset names the folder it loaded as the current preset only
        // when the preset really loaded; otherwise its status text says why.
        const bool loaded = samePath (proc.currentPreset, folder);
        // The default is not kept as the current preset, or askPresetName would propose its dotted
        // name.
        proc.currentPreset = juce::File();
        Log::write (loaded ? juce::String ("Returned to the saved default") : proc.shownText);
    }
    else
    {
        auto* bypass = proc.getBypassParameter();
        for (auto* parameter : proc.getParameters())
        {
            // Bypass keeps its state, so a reset doesn't switch the plug-in in or out.
            if (parameter == bypass)
                continue;
            // Each reset is a complete gesture, so the host sees it as a finished edit.
            parameter->beginChangeGesture();
            parameter->setValueNotifyingHost (parameter->getDefaultValue());
            parameter->endChangeGesture();
        }
        // The loop above covers the parameter list only; recording, straight play, capture length
        // and the loop are reset separately.
        proc.recCancel();
        proc.playStraight = false;
        proc.captureBars = 0;
        proc.clearLoop();
        proc.currentPreset = juce::File();
        Log::write ("Returned to the start settings");
    }
    loopChanged();
}

void VantorikEditor::confirmDeletePreset (const juce::File& preset)
{
    ask ("Move preset to the Trash?",
         preset.getFileName()
             + " (its settings and its copy of the sample) goes to the Trash. The loop playing now stays.",
         "Move to Trash", [this, preset] { deletePreset (preset); });
}

void VantorikEditor::deletePreset (const juce::File& preset)
{
    VantorikProcessor::move ("Delete preset " + preset.getFileName());
    // Only a folder inside the preset folder that holds a preset file is moved, so a path that no
    // longer fits is left alone.
    if (preset.isAChildOf (proc.presetFolder()) && VantorikProcessor::presetFile (preset).existsAsFile())
    {
        if (Trash::moveToTrash (preset))
        {
            // Only the name is forgotten, and only after the move succeeded; the loop that plays
            // is not touched.
            if (samePath (preset, proc.currentPreset))
                proc.currentPreset = juce::File();
        }
        else
            showStatus ("Can't move preset " + preset.getFileName() + " to the Trash");
    }
    repaint();
}

void VantorikEditor::confirmDeleteAllPresets()
{
    const int count = proc.presetList().size();
    const bool hasDefault = proc.hasDefaultPreset();
    // With nothing to move, no card opens.
    if (count == 0 && ! hasDefault)
        return;

    juce::String message;
    // Three presets and a saved default read "3 presets and the default"; a default alone reads
    // "The default".
    if (count > 0)
        message << count << (count == 1 ? " preset" : " presets") << (hasDefault ? " and the default" : "");
    else
        message << "The default";
    message << " go to the Trash, with their copies of the samples (in Music / VANTORIK Presets). The loop playing "
               "now stays, and you can put them back from the Trash.";

    ask ("Move all presets to the Trash?", message, "Move to Trash", [this] { deleteAllPresets(); });
}

void VantorikEditor::deleteAllPresets()
{
    VantorikProcessor::move ("Delete all presets");
    const auto root = proc.presetFolder();
    auto folders = proc.presetList();
    // The two dotted folders are looked up by name and join the list only if they hold a preset
    // file.
    for (const auto& hidden : { defaultName, defaultInstrumentName })
        if (const auto folder = root.getChildFile (hidden); VantorikProcessor::presetFile (folder).existsAsFile())
            folders.add (folder);

    // A folder that can't move doesn't stop the others. One failure is reported by name, several
    // by their number.
    juce::StringArray stuck;
    for (const auto& folder : folders)
        if (folder.isAChildOf (root) && ! Trash::moveToTrash (folder))
            stuck.add (folder.getFileName());

    proc.currentPreset = juce::File();
    if (! stuck.isEmpty())
        showStatus (stuck.size() == 1 ? "Can't move preset " + stuck[0] + " to the Trash"
                                      : "Can't move " + juce::String (stuck.size()) + " presets to the Trash");
    repaint();
}

void VantorikEditor::showPresetFolder()
{
    (void) LinkOpener::showFolder (proc.presetFolder());
}
