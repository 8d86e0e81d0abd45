#pragma once

#include "editor/VantorikEditor.h"
#include "look/ThemeSetting.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace editor_test
{
// The settings file every window of the test program reads, emptied so each
// test starts from the defaults.
inline void clearSettings()
{
    auto settings = ThemeSetting::file();
    settings->clear();
    (void) settings->saveIfNeeded();
}

// A full-edition processor and its window, built the way a host does.
struct EditorRig
{
    EditorRig() { clearSettings(); }

    VantorikEditor& open()
    {
        editor.reset (new VantorikEditor (*processor));
        return *editor;
    }

    void close() { editor.reset(); }

    ~EditorRig() { close(); }

    std::unique_ptr<VantorikProcessor> processor = std::make_unique<VantorikProcessor> (false);
    std::unique_ptr<VantorikEditor> editor;
};

// The child of the content component with the component ID, searched deeply.
inline juce::Component* find (juce::Component& root, const juce::String& id)
{
    if (root.getComponentID() == id)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = find (*child, id))
            return found;
    return nullptr;
}
} // namespace editor_test
