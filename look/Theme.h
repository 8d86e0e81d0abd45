#pragma once

#include <juce_graphics/juce_graphics.h>

// One of the two palettes every window is drawn in. A plain value: the two
// instances are fixed when first asked for and never change, so a component
// picks one at paint time and a card may keep a copy while it is open.
// Message thread only (the instances themselves may be read from anywhere).
struct Theme
{
    juce::Colour background;   // window, menu, card backdrop and text fields
    juce::Colour surface;      // card panel, highlighted menu item
    juce::Colour line;         // outlines, separators, tracks
    juce::Colour buttonFace;   // face of a button that is off
    juce::Colour text;         // main text, knob arcs, slider fill
    juce::Colour textDim;      // text of a button that is off, hints
    juce::Colour accent;       // accent face, flash, badge, fill arc, tick
    juce::Colour buttonOn;     // face of a toggled button, primary card button
    juce::Colour textOnButton; // ink on a buttonOn face
    juce::Colour wave;         // waveform inside the shown region
    juce::Colour knobBody;     // disc of a rotary knob
    juce::Colour lockedStep;   // locked step box
    juce::Colour textOnLocked; // slice number on a locked step box
    juce::Colour skippedStep;  // skipped step
    float barOffset;           // waveform bar offset in its column, fraction of the pitch
    float barWidth;            // waveform bar width, fraction of the pitch

    [[nodiscard]] static const Theme& light();
    [[nodiscard]] static const Theme& dark();
};
