#pragma once

#include "EditorRig.h"
#include "editor/LoopMenu.h"
#include "engine/LoopFileWriting.h"
#include "engine/Log.h"
#include "engine/StarterLoops.h"
#include "engine/Trash.h"
#include "support/TempHome.h"
#include "support/WindowAtoms.h"

#include <vector>

namespace editor_test
{
// The folders the loop menu reads, pointed at a fresh temporary folder before
// the processor is built (it looks for the saved default when it starts), and
// the Trash of the test program's own HOME, emptied.
struct MenuFolders
{
    MenuFolders()
    {
        VantorikProcessor::captureFolderForTests = temp.file ("Captures");
        VantorikProcessor::presetFolderForTests = temp.file ("Presets");
        StarterLoops::folderForTests = temp.file ("Starters");
        Log::fileForTests = temp.file ("log.txt");
        Trash::folderForTests = juce::File();
        (void) Trash::folder().deleteRecursively();
    }

    ~MenuFolders()
    {
        VantorikProcessor::captureFolderForTests = juce::File();
        VantorikProcessor::presetFolderForTests = juce::File();
        StarterLoops::folderForTests = juce::File();
        Log::fileForTests = juce::File();
    }

    testing_support::TempFolder temp { "menu" };
};

// One row of a menu as text: the id (or "-" for a separator, "#" for a
// header), the text, then "off" when disabled, "ticked", and "{" ... "}"
// around a submenu's rows.
inline void dump (const juce::PopupMenu& menu, juce::StringArray& rows, const juce::String& indent = {})
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
        {
            rows.add (indent + "---");
            continue;
        }
        if (item.isSectionHeader)
        {
            rows.add (indent + "# " + item.text);
            continue;
        }
        juce::String row = indent + (item.subMenu != nullptr ? juce::String (">") : juce::String (item.itemID)) + " "
                           + item.text;
        if (! item.isEnabled)
            row << " off";
        if (item.isTicked)
            row << " ticked";
        rows.add (row);
        if (item.subMenu != nullptr)
            dump (*item.subMenu, rows, indent + "  ");
    }
}

inline juce::StringArray dump (const juce::PopupMenu& menu)
{
    juce::StringArray rows;
    dump (menu, rows);
    return rows;
}

// A processor, its window and the menu's folders, with helpers to fill them.
struct MenuRig
{
    // The window is on the desktop, as in a host: cards take the keyboard
    // focus and menus need a peer.
    MenuRig()
    {
        testing_support::ensureWindowAtoms();
        auto& e = rig.open();
        e.addToDesktop (0);
        e.setVisible (true);
    }

    VantorikEditor& editor() { return *rig.editor; }
    VantorikProcessor& proc() { return *rig.processor; }

    juce::File captures() const { return VantorikProcessor::captureFolderForTests; }
    juce::File presets() const { return VantorikProcessor::presetFolderForTests; }

    // A short loop of clicks that loads.
    static juce::File writeLoop (const juce::File& file)
    {
        EXPECT_TRUE (loop_files::writeClicks (file, 1.0));
        return file;
    }

    // A preset folder with a preset file in it (its content is not read).
    juce::File writePreset (const juce::String& name) const
    {
        const auto folder = presets().getChildFile (name);
        EXPECT_TRUE (folder.createDirectory().wasOk());
        EXPECT_TRUE (VantorikProcessor::presetFile (folder).replaceWithText ("<x/>"));
        return folder;
    }

    LoopMenu::Built build() { return LoopMenu::build (editor()); }

    juce::String log() const { return Log::file().loadFileAsString(); }

    MenuFolders folders;
    EditorRig rig;
};
} // namespace editor_test

namespace editor_test
{
// The question card open over the window's content, if any, and what it shows.
struct OpenCard
{
    explicit OpenCard (VantorikEditor& e) : editor (e) {}

    [[nodiscard]] juce::Component* card() const
    {
        for (auto* child : editor.content.getChildren())
            if (child->getComponentID() == "questionCard" && child->isVisible())
                return child;
        return nullptr;
    }

    [[nodiscard]] juce::TextButton* button (const juce::String& text) const
    {
        if (auto* c = card())
            for (auto* child : c->getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
                    return b;
        return nullptr;
    }

    [[nodiscard]] juce::TextEditor* field() const
    {
        if (auto* c = card())
            for (auto* child : c->getChildren())
                if (auto* f = dynamic_cast<juce::TextEditor*> (child))
                    return f;
        return nullptr;
    }

    // The card's title and message, as it announces them.
    [[nodiscard]] juce::String title() const { return card() != nullptr ? card()->getTitle() : juce::String(); }
    [[nodiscard]] juce::String message() const
    {
        return card() != nullptr ? card()->getDescription() : juce::String();
    }

    void press (const juce::String& text) const
    {
        auto* b = button (text);
        ASSERT_NE (b, nullptr) << "no button " << text;
        b->onClick();
    }

    VantorikEditor& editor;
};
} // namespace editor_test
