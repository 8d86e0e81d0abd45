/*
 * Turns the processor's state into a popup menu, and the id that comes back into an action. Each
 * list in the menu takes a block of ids, base plus index, so build and handle have to agree on
 * which list an index counts into. build records the files behind the sound, capture and preset
 * ids in the Context, showLoopMenu moves that Context into the menu's callback, and the callback
 * passes it to handle. Starters are the exception: their id carries just an index, which the
 * processor resolves when the item is chosen.
 */
#include "editor/LoopMenu.h"

#include "editor/VantorikEditor.h"
#include "engine/Loops.h"
#include "engine/StarterLoops.h"
#include "look/Theme.h"

namespace
{
// A loop's path as a file; a path that is not absolute names none.
juce::File fileOf (const juce::String& path)
{
    // An empty string is not absolute either, so "no path" and a relative path both end as the
    // empty File, which callers can test for. juce::File asserts in debug builds when it is made
    // from a relative path.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

bool samePath (const juce::File& a, const juce::File& b)
{
    // Linux names that differ only in letter case are two files.
    return a.getFullPathName() == b.getFullPathName();
}

// One sound section: a header with the folder's name, the folder's own sounds,
// then one submenu per folder below it, in order of first appearance.
void addSection (juce::PopupMenu& menu, LoopMenu::Context& context, const juce::File& folder,
                 const juce::Array<juce::File>& list, const juce::String& loopPath)
{
    // Leaves before the separator is added, so a section without sounds puts neither a line nor a
    // header in the menu.
    if (list.isEmpty() || folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;

    menu.addSeparator();
    menu.addSectionHeader (folder.getFileName());

    juce::StringArray subfolders;
    std::vector<juce::PopupMenu> submenus;
    // Files past the cap get neither an item nor an entry in context.sounds, which keeps the ids
    // and the array in step.
    const int count = juce::jmin (list.size(), LoopMenu::maxSectionSounds);

    for (int i = 0; i < count; ++i)
    {
        const auto& file = list.getReference (i);
        // The id is taken before the file is added, so it equals firstSound plus the index the
        // file is about to get. The array is shared by both sections: if the first one lists 3
        // files (1000 to 1002), the second starts at 1003.
        const int id = LoopMenu::firstSound + context.sounds.size();
        context.sounds.add (file);
        const bool ticked = loopPath.isNotEmpty() && file.getFullPathName() == loopPath;
        const auto parent = file.getParentDirectory();

        if (samePath (parent, folder))
        {
            menu.addItem (id, file.getFileNameWithoutExtension(), true, ticked);
            continue;
        }

        // The relative path is both the key and the label of a submenu. Under /loops, a file in
        // /loops/drums/old goes to one submenu called "drums/old", not to "old" nested inside
        // "drums".
        const auto relative = parent.getRelativePathFrom (folder);
        int index = subfolders.indexOf (relative);
        if (index < 0)
        {
            subfolders.add (relative);
            submenus.emplace_back();
            // subfolders and submenus grow by one together, so the same index serves both.
            index = subfolders.size() - 1;
        }
        submenus[(size_t) index].addItem (id, file.getFileNameWithoutExtension(), true, ticked);
    }

    // addSubMenu takes its menu by value, so the submenus are attached after the loop has filled
    // them; an item added to one later would not show.
    for (int i = 0; i < subfolders.size(); ++i)
        menu.addSubMenu (subfolders[i], submenus[(size_t) i], true);
}

juce::String starterLabel (int index, const juce::Array<juce::File>& files)
{
    if (files.isEmpty())
    {
        const auto& kit = StarterLoops::defs[(size_t) StarterLoops::wrap (index, (int) StarterLoops::defs.size())];
        return juce::String (kit.name) + "  (" + kit.genre + ")";
    }

    const auto name = files[StarterLoops::wrap (index, files.size())].getFileNameWithoutExtension();
    auto label = StarterLoops::cleanName (name);
    // The tempo is read from the file's own name, not from the cleaned label. It is rounded for
    // display, so 119.6 shows as "120 BPM", and a result of 0 adds nothing.
    const double tempo = Loops::tempoFromName (name);
    if (tempo > 0.0)
        label << juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")) << juce::roundToInt (tempo) << " BPM";
    return label;
}

// Needs context.presets to be filled already, because its ids are indices into that list. The load
// and delete blocks share the list: presets[2] is loaded by 7002 and deleted by 8002.
juce::PopupMenu presetsMenu (VantorikProcessor& proc, const LoopMenu::Context& context, bool hasLoop)
{
    const auto folder = proc.presetFolder();
    const bool hasDefault = proc.hasDefaultPreset();
    const auto& presets = context.presets;

    juce::PopupMenu menu;
    menu.addItem (LoopMenu::savePreset, "Save preset...", hasLoop);
    // Stays enabled without a saved default; then the label says that the start settings come back
    // instead.
    menu.addItem (LoopMenu::returnToDefault, hasDefault ? "Return to default" : "Return to default (start settings)");
    menu.addItem (LoopMenu::saveAsDefault, "Save as default", hasLoop);
    menu.addItem (LoopMenu::forgetDefault, "Forget the default", hasDefault);

    if (! presets.isEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader ("Your presets");
        for (int p = 0; p < presets.size(); ++p)
            menu.addItem (LoopMenu::firstPreset + p, presets[p].getFileName(), true,
                          samePath (presets[p], proc.currentPreset));
    }
    menu.addSeparator();

    juce::PopupMenu deleting;
    for (int p = 0; p < presets.size(); ++p)
        deleting.addItem (LoopMenu::firstPresetDelete + p, presets[p].getFileName());
    menu.addSubMenu ("Delete preset", deleting, ! presets.isEmpty());

    // A default counts here as well, so the item is enabled even when the list of presets is
    // empty.
    menu.addItem (LoopMenu::deleteAllPresets, "Delete all presets...", ! presets.isEmpty() || hasDefault);
    menu.addItem (LoopMenu::showPresets, "Show presets in the file manager", folder.isDirectory());
    return menu;
}
} // namespace

LoopMenu::Built LoopMenu::build (VantorikEditor& editor)
{
    auto& proc = editor.proc;
    Built built;
    auto& menu = built.menu;
    auto& context = built.context;
    context.editor = &editor;
    context.presets = proc.presetList();

    // One copy of the loop serves the whole build, so the ticks, the sections and the enabled
    // states all describe the same loop. Without a loop the path is empty and no file item is
    // ticked.
    const auto loop = proc.loopCopy();
    const auto loopPath = loop != nullptr ? loop->path : juce::String();
    const auto captureFolder = VantorikProcessor::captureFolder();

    menu.addItem (openLoop, "Open loop...");
    menu.addItem (openFolder, "Open folder...");
    menu.addSubMenu ("Presets", presetsMenu (proc, context, loop != nullptr), true);

    const auto soundFolder = fileOf (proc.folder);
    if (proc.folder.isNotEmpty())
        addSection (menu, context, soundFolder, proc.folderSounds, loopPath);

    const auto loopFile = fileOf (loopPath);
    // A starter, or a loop whose path is empty or relative, has no folder of its own to list.
    if (loop != nullptr && loop->starterIndex < 0 && loopFile != juce::File())
    {
        // Keeps the loop's folder from being listed twice: captures have their own submenu, and
        // the chosen folder is already above. isAChildOf holds at any depth, so with /loops
        // chosen, a loop at /loops/drums/a.wav adds no second section, while one at /other/b.wav
        // adds "other".
        const bool isCapture = loopFile.existsAsFile() && loopFile.isAChildOf (captureFolder);
        const bool inSoundFolder = proc.folder.isNotEmpty() && loopFile.isAChildOf (soundFolder);
        if (! isCapture && ! inSoundFolder)
            addSection (menu, context, loopFile.getParentDirectory(), proc.soundList(), loopPath);
    }

    menu.addSeparator();

    juce::PopupMenu starters;
    const auto starterFiles = StarterLoops::files();
    const int starterCount = StarterLoops::count();
    for (int i = 0; i < starterCount; ++i)
        starters.addItem (firstStarter + i, starterLabel (i, starterFiles), true,
                          loop != nullptr && loop->starterIndex == i);
    menu.addSubMenu ("Starter loops", starters, true);

    // Stored before the items are made, since capture j gets the id firstCapture + j.
    context.captures = proc.captureList();
    juce::PopupMenu captures;
    for (int j = 0; j < context.captures.size(); ++j)
        captures.addItem (firstCapture + j, context.captures[j].getFileNameWithoutExtension(), true,
                          loopPath.isNotEmpty() && context.captures[j].getFullPathName() == loopPath);
    if (! context.captures.isEmpty())
        captures.addSeparator();

    // Set only while the file is still on disk below the capture folder. The item after it is
    // enabled by this field alone, so handle gets a real file whenever that item can be chosen.
    if (loopFile.existsAsFile() && loopFile.isAChildOf (captureFolder))
        context.playingCapture = loopFile;
    captures.addItem (trashThisCapture, "Move this capture to the Trash", context.playingCapture != juce::File());
    captures.addItem (trashAllCaptures, "Move all captures to the Trash...", ! context.captures.isEmpty());
    captures.addItem (showCaptures, "Show captures in the file manager", captureFolder.isDirectory());
    menu.addSubMenu ("Captures", captures, true);

    return built;
}

void LoopMenu::handle (int id, const Context& context)
{
    // The SafePointer turns null when the editor is deleted, which can happen while the menu is
    // open, so this comes before any use of the editor or its processor.
    auto* editor = context.editor.getComponent();
    if (editor == nullptr || id == 0)
        return;

    auto& proc = editor->proc;
    const auto& presets = context.presets;

    // Commands with fixed ids come first and return at once, so they skip the loopChanged call at
    // the end.
    switch (id)
    {
        case savePreset: editor->askPresetName(); return;
        case showPresets: editor->showPresetFolder(); return;
        case saveAsDefault: editor->saveAsDefault(); return;
        case forgetDefault: editor->forgetDefault(); return;
        case deleteAllPresets: editor->confirmDeleteAllPresets(); return;
        case returnToDefault: editor->returnToDefault(); return;
        default: break;
    }

    // A block id past its list falls through to the blocks below it.
    if (id >= firstPresetDelete && id - firstPresetDelete < presets.size())
        return editor->confirmDeletePreset (presets[id - firstPresetDelete]);

    // The preset blocks are tried from the higher base down. With 5 presets, 8002 is index 2 of
    // the delete block, while 7002 fails that test and loads index 2 here.
    if (id >= firstPreset && id - firstPreset < presets.size())
    {
        proc.loadPreset (presets[id - firstPreset]);
        return editor->loopChanged();
    }

    switch (id)
    {
        case openLoop: return editor->openChooser (false);
        case openFolder: return editor->openChooser (true);
        case showCaptures: return editor->showCaptureFolder();
        case trashAllCaptures: return editor->confirmTrashAll();
        case trashThisCapture: return editor->trashCapture (context.playingCapture);
        default: break;
    }

    // Each index is checked against the list recorded at build time. Starters have no recorded
    // list, so their range is checked against the count as it is now.
    if (id >= firstCapture && id - firstCapture < context.captures.size())
        (void) proc.loadFile (context.captures[id - firstCapture]);
    else if (id >= firstSound && id - firstSound < context.sounds.size())
        (void) proc.loadFile (context.sounds[id - firstSound]);
    else if (id >= firstStarter && id < firstStarter + StarterLoops::count())
        proc.loadStarter (id - firstStarter);

    // Reached whether or not the load worked, as its result is dropped above, and also for an id
    // that matched no block.
    editor->loopChanged();
}

void LoopMenu::setColours (juce::LookAndFeel& look, const Theme& theme)
{
    // The selection colour has an alpha of 0x4c, 76 of 255 or about 30 %. The cast picks the 0 to
    // 255 overload of withAlpha; a plain int would be ambiguous between that one and the float
    // one.
    const struct
    {
        int id;
        juce::Colour colour;
    } colours[] = {
        { juce::PopupMenu::backgroundColourId, theme.background },
        { juce::PopupMenu::textColourId, theme.text },
        { juce::PopupMenu::headerTextColourId, theme.textDim },
        { juce::PopupMenu::highlightedBackgroundColourId, theme.surface },
        { juce::PopupMenu::highlightedTextColourId, theme.text },
        { juce::AlertWindow::backgroundColourId, theme.background },
        { juce::AlertWindow::textColourId, theme.text },
        { juce::AlertWindow::outlineColourId, theme.line },
        { juce::TextEditor::backgroundColourId, theme.surface },
        { juce::TextEditor::textColourId, theme.text },
        { juce::TextEditor::highlightColourId, theme.accent.withAlpha ((juce::uint8) 0x4c) },
        { juce::TextEditor::highlightedTextColourId, theme.text },
        { juce::TextEditor::outlineColourId, theme.line },
        { juce::TextEditor::focusedOutlineColourId, theme.accent },
        { juce::CaretComponent::caretColourId, theme.accent },
        { juce::TextButton::buttonColourId, theme.buttonFace },
        { juce::TextButton::buttonOnColourId, theme.buttonOn },
        { juce::TextButton::textColourOffId, theme.text },
        { juce::TextButton::textColourOnId, theme.textOnButton },
        { juce::Label::textColourId, theme.text },
    };

    for (const auto& c : colours)
        look.setColour (c.id, c.colour);
}

void VantorikEditor::showLoopMenu()
{
    auto built = LoopMenu::build (*this);
    // Set again at each opening, so a theme changed since the last one is picked up.
    LoopMenu::setColours (menuLook, theme());
    // The menu does not own the look, so menuLook has to stay alive while the menu is showing.
    built.menu.setLookAndFeel (&menuLook);
    loopMenuOpen = true;

    // showMenuAsync returns at once and the callback runs later, perhaps after this editor is
    // gone, so it captures a SafePointer and not this.
    juce::Component::SafePointer<VantorikEditor> safe (this);
    built.menu.showMenuAsync (juce::PopupMenu::Options()
                                  .withTargetComponent (&loopTitle)
                                  .withMinimumWidth (loopTitle.getWidth()),
                              [safe, context = std::move (built.context)] (int id)
                              {
                                  // A dismissed menu also ends here, with id 0, so the flag is
                                  // cleared either way. It is cleared before handle runs, so the
                                  // chosen action already sees the menu as closed.
                                  if (safe != nullptr)
                                      safe->loopMenuOpen = false;
                                  LoopMenu::handle (id, context);
                              });
}
