#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Repaints the whole window a component sits in: its editor, or its top-level
// component when it has no editor around it (a component shown on its own).
// Message thread only.
inline void repaintWindow (juce::Component& component)
{
    if (auto* editor = component.findParentComponentOfClass<juce::AudioProcessorEditor>())
        editor->repaint();
    else
        component.getTopLevelComponent()->repaint();
}
