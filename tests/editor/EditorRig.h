#pragma once

#include "editor/VantorikEditor.h"
#include "look/ThemeSetting.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/TempHome.h"

#include <cstdlib>
#include <memory>

namespace editor_test
{
// The settings file every window of the test program reads, emptied so each
// test starts from the defaults.
inline void clearSettings()
{
    // CTest runs the cases of this program side by side under one HOME; each
    // process takes a home of its own, so no two share a settings file.
    static testing_support::TempFolder home ("home");
    static const bool moved = setenv ("HOME", home.folder().getFullPathName().toRawUTF8(), 1) == 0;
    EXPECT_TRUE (moved);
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

namespace editor_test
{
// A synthetic mouse event at (x, y) of the component, with the modifiers given
// (add the left button for presses and drags).
inline juce::MouseEvent mouse (juce::Component& c, float x, float y, juce::ModifierKeys mods = {}, int clicks = 1)
{
    static int tick = 0;
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time (juce::Time::currentTimeMillis() + ++tick);
    return juce::MouseEvent (source, { x, y }, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now,
                             { x, y }, now, clicks, false);
}

inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys leftShift { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys leftAlt { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier };

// One wheel event; X11 gives a notch as one non-smooth 50/256.
inline juce::MouseWheelDetails wheel (float deltaY, bool smooth)
{
    juce::MouseWheelDetails w {};
    w.deltaX = 0.0f;
    w.deltaY = deltaY;
    w.isReversed = false;
    w.isSmooth = smooth;
    w.isInertial = false;
    return w;
}

// Counts the host gestures one parameter sees.
struct GestureCounter final : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int begins = 0;
    int ends = 0;
};

inline float plain (VantorikProcessor& p, const char* id)
{
    return p.raw (id)->load();
}

inline void setPlain (VantorikProcessor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}
} // namespace editor_test
