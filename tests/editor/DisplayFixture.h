/*
 * Shared base for the loop display tests: it owns a processor, a display and a temporary log, and
 * offers helpers that stand in for the user. A test usually installs a synthetic loop, sends
 * gestures through press, drag, release or wheel, and then inspects the processor, the display or
 * the log. The helpers share the last press position, which every mouse event carries, so a drag
 * or release needs a press before it to have a meaningful origin.
 */
#pragma once

#include "editor/LoopDisplay.h"
#include "engine/Log.h"
#include "look/Probe.h"
#include "processor/PluginProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A loop display on a processor of its own, with loops built by hand and
// mouse events handed to the display directly.
class DisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the processor is made, so that lines logged during its construction land in
        // the temporary file too.
        Log::fileForTests = temp.file ("test.log");
        proc = std::make_unique<VantorikProcessor> (false);
        proc->setPlain ("cut", 3.0f); // a slice per beat
        display = std::make_unique<LoopDisplay> (*proc, owner);
        setAdvanced (true);
    }
    void TearDown() override
    {
        // The display was built on a reference to the processor, so it has to be destroyed first.
        display.reset();
        proc.reset();
        Log::fileForTests = juce::File();
    }

    void setAdvanced (bool on)
    {
        proc->advanced = on;
        // The display is narrower in the advanced view, so x positions worked out in one view do
        // not carry over to the other.
        display->setBounds (0, 0, on ? 672 : 768, 236);
    }

    // A whole file of `seconds` at 48 kHz counted as `beats` beats, made of a
    // decaying click per beat, installed as the loop (one slice per beat).
    std::shared_ptr<const LoopData> install (double seconds = 2.0, int beats = 4)
    {
        auto loop = std::make_shared<LoopData>();
        loop->name = "Test loop";
        loop->category = "Your loop";
        loop->sampleRate = 48000.0;
        const int n = (int) (seconds * 48000.0);
        loop->audio.setSize (1, n);
        loop->audio.clear();
        // With the defaults n is 96000 and a beat is 24000 samples. If n does not divide evenly,
        // the few samples left at the end stay silent.
        const int beat = n / beats;
        for (int b = 0; b < beats; ++b)
            for (int k = 0; k < beat; ++k)
                loop->audio.setSample (0, b * beat + k, 0.9f * std::exp (-(float) k / 2000.0f));
        loop->beats = loop->beatsOrig = beats;
        // Audio and beat counts must be final here, since the peaks and the kept full copy are
        // taken from the loop before the processor receives it.
        loop->computePeaks (8192);
        loop->keepAsFull();
        proc->setLoop (loop, {});
        return proc->loopCopy();
    }

    // Gives 0 when there is no slice map, so a test can call it before a loop is installed.
    [[nodiscard]] int slices() const { return proc->sliceMapCopy() != nullptr ? proc->sliceMapCopy()->slices() : 0; }

    // Mouse events in the display's coordinates.
    juce::MouseEvent event (juce::Point<float> at, juce::ModifierKeys mods, int clicks = 1, bool dragged = false) const
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        return { source, at, mods, juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, display.get(),
                 display.get(), now, down, now, clicks, dragged };
    }

    static juce::ModifierKeys leftButton (int extra = 0) { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | extra); }
    static juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

    void move (float x, float y, int mods = 0) { display->mouseMove (event ({ x, y }, juce::ModifierKeys (mods))); }
    // Stores the position first because event() reads it as the mouse-down point. A button-free
    // move to the same spot comes before the press, as with a real pointer, and keeps keys such as
    // Shift.
    void press (float x, float y, juce::ModifierKeys mods = leftButton(), int clicks = 1)
    {
        down = { x, y };
        move (x, y, mods.getRawFlags() & ~juce::ModifierKeys::allMouseButtonModifiers);
        display->mouseDown (event (down, mods, clicks));
    }
    void drag (float x, float y, juce::ModifierKeys mods = leftButton())
    {
        display->mouseDrag (event ({ x, y }, mods, 1, true));
    }
    // A release; `dragged` as JUCE reports it (a press held 300 ms counts).
    void release (float x, float y, juce::ModifierKeys mods = leftButton(), bool dragged = false, int clicks = 1)
    {
        display->mouseUp (event ({ x, y }, mods, clicks, dragged));
    }
    void click (float x, float y, juce::ModifierKeys mods = leftButton())
    {
        press (x, y, mods);
        release (x, y, mods);
    }
    // JUCE's order: press, release, press, release, then the double-click.
    void doubleClick (float x, float y, juce::ModifierKeys mods = leftButton())
    {
        click (x, y, mods);
        press (x, y, mods, 2);
        release (x, y, mods, false, 2);
        display->mouseDoubleClick (event ({ x, y }, mods, 2));
    }
    void wheel (float x, float y, float dy, int mods = 0, float dx = 0.0f)
    {
        juce::MouseWheelDetails w;
        w.deltaX = dx;
        w.deltaY = dy;
        w.isReversed = false;
        w.isSmooth = false;
        w.isInertial = false;
        display->mouseWheelMove (event ({ x, y }, juce::ModifierKeys (mods)), w);
    }

    [[nodiscard]] float centreOf (int slice) const
    {
        const auto v = display->view();
        return (v.sliceLeft (slice) + v.sliceRight (slice)) / 2.0f;
    }

    // Keeps what follows the first double space of each line, which drops the prefix in front of
    // it. A line without a double space yields an empty entry.
    juce::StringArray logTexts() const
    {
        juce::StringArray lines, texts;
        lines.addLines (Log::fileForTests.loadFileAsString());
        for (const auto& line : lines)
            if (line.isNotEmpty())
                texts.add (line.fromFirstOccurrenceOf ("  ", false, false));
        return texts;
    }

    testing_support::TempFolder temp { "display" };
    look_test::Owner owner;
    std::unique_ptr<VantorikProcessor> proc;
    std::unique_ptr<LoopDisplay> display;
    // Position of the latest press; it stays at the origin until press() is called.
    juce::Point<float> down;
};
