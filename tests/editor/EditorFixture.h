#pragma once

#include "engine/Log.h"
#include "engine/StarterLoops.h"
#include "processor/PluginProcessor.h"
#include "support/TempHome.h"
#include "tests/look/Probe.h"

#include <gtest/gtest.h>

namespace widget_test
{
// A processor with the first built-in kit loaded, logging, saving captures
// and rendering into the test's own folders, and a stand-in for the window's
// palette choice.
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        proc->loadStarter (0);
        proc->runTimerTickForTests();
        startLog();
    }

    // Forgets what was logged so far: the lines a test looks at are its own.
    void startLog() { Log::fileForTests.deleteFile(); }

    // The logged texts, without their time stamps.
    [[nodiscard]] juce::StringArray logTexts() const
    {
        juce::StringArray lines;
        lines.addLines (Log::fileForTests.loadFileAsString());
        lines.removeEmptyStrings();
        for (auto& line : lines)
            line = line.fromFirstOccurrenceOf ("  ", false, false);
        return lines;
    }

    [[nodiscard]] juce::File rendersFolder() const
    {
        return VantorikProcessor::captureFolderForTests.getSiblingFile ("VANTORIK Renders");
    }

    testing_support::TempFolder temp { "editor" };

private:
    // Set before the processor is built (it may look for a default preset)
    // and put back after it is gone.
    struct Folders
    {
        explicit Folders (const testing_support::TempFolder& t)
        {
            Log::fileForTests = t.file ("test.log");
            VantorikProcessor::presetFolderForTests = t.file ("presets");
            VantorikProcessor::captureFolderForTests = t.file ("captures");
            StarterLoops::folderForTests = t.file ("starters");
            StarterLoops::folderForTests.createDirectory();
        }
        ~Folders()
        {
            VantorikProcessor::presetFolderForTests = juce::File();
            VantorikProcessor::captureFolderForTests = juce::File();
            StarterLoops::folderForTests = juce::File();
            Log::fileForTests = juce::File();
        }
    } folders { temp };

protected:
    std::unique_ptr<VantorikProcessor> proc = std::make_unique<VantorikProcessor> (false);
    look_test::Owner owner;
};

// Expected log texts, in order.
inline juce::StringArray lines (std::initializer_list<juce::String> texts)
{
    juce::StringArray out;
    for (const auto& t : texts)
        out.add (t);
    return out;
}

// A mouse event at (x, y) of c, pressed at (downX, downY), with the given
// buttons and keys.
inline juce::MouseEvent mouseAt (juce::Component& c, float x, float y, juce::ModifierKeys mods = {},
                                 juce::Point<float> down = { -1.0f, -1.0f })
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    if (down.x < 0.0f)
        down = { x, y };
    return juce::MouseEvent (source, { x, y }, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now,
                             down, now, 1, down != juce::Point<float> { x, y });
}

inline const juce::ModifierKeys left { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys right { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys ctrlLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };

// A press at (x, y) released at (toX, toY), dragged in between when they differ.
inline void click (juce::Component& c, float x, float y, juce::ModifierKeys mods = left, float toX = -1.0f,
                   float toY = -1.0f)
{
    if (toX < 0.0f)
    {
        toX = x;
        toY = y;
    }
    c.mouseDown (mouseAt (c, x, y, mods));
    if (toX != x || toY != y)
        c.mouseDrag (mouseAt (c, toX, toY, mods, { x, y }));
    c.mouseUp (mouseAt (c, toX, toY, mods, { x, y }));
}
} // namespace widget_test
