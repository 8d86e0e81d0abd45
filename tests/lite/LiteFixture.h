#pragma once

#include "engine/Log.h"
#include "engine/StarterLoops.h"
#include "lite/LiteEditor.h"
#include "look/ThemeSetting.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace juce
{
// JUCE's step of its Linux message loop; the tests have no modal loop to run.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace lite_test
{
// Runs the message queue for about ms milliseconds, or until done holds.
inline bool pumpFor (int ms, const std::function<bool()>& done = {})
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + ms;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        if (done && done())
            return true;
        juce::Thread::sleep (2);
    }
    return done ? done() : true;
}

// A mouse event at (x, y) of the component, with the press at (downX, downY).
inline juce::MouseEvent mouseAt (juce::Component& c, float x, float y, float downX, float downY,
                                 juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (source, { x, y }, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now,
                             { downX, downY }, now, clicks, false);
}

inline void click (juce::Component& c, float x, float y)
{
    c.mouseDown (mouseAt (c, x, y, x, y));
    c.mouseUp (mouseAt (c, x, y, x, y));
}

// Paints the whole editor into an image of its own size.
inline juce::Image snapshot (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

inline void writePng (const juce::Image& image, const juce::String& name)
{
    auto folder = juce::File (VANTORIK_TEST_BINARY_DIR).getChildFile ("lite-screenshots");
    (void) folder.createDirectory();
    auto file = folder.getChildFile (name);
    (void) file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (png.writeImageToStream (image, out));
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace lite_test

// A LITE processor with its window, logging into the test's own file, with
// captures and renders in the test's folder, the six built-in kits as
// starter loops and a fresh settings file.
class LiteTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // CTest runs the cases of this program side by side: each gets a home
        // of its own, so the settings file (the palette, the tips) is its own.
        const char* home = std::getenv ("HOME");
        oldHome = home != nullptr ? home : "";
        setenv ("HOME", temp.folder().getFullPathName().toRawUTF8(), 1);
        Log::fileForTests = temp.file ("lite.log");
        VantorikProcessor::captureFolderForTests = temp.file ("captures");
        StarterLoops::folderForTests = temp.file ("starters");
        (void) StarterLoops::folderForTests.createDirectory();
        (void) ThemeSetting::file()->getFile().deleteFile();
        processor = std::make_unique<VantorikProcessor> (true);
    }

    void TearDown() override
    {
        editor.reset();
        processor.reset();
        (void) ThemeSetting::file()->getFile().deleteFile();
        VantorikProcessor::captureFolderForTests = juce::File();
        StarterLoops::folderForTests = juce::File();
        Log::fileForTests = juce::File();
        Log::name = "VANTORIK";
        VantorikProcessor::liteFolders = false;
        setenv ("HOME", oldHome.toRawUTF8(), 1);
    }

    LiteEditor& open()
    {
        editor = std::make_unique<LiteEditor> (*processor);
        return *editor;
    }

    // A built-in kit as the loop, THRU no longer armed (as after a restored project).
    void withLoop()
    {
        processor->loadStarter (0);
        processor->liteThru = false;
        processor->runTimerTickForTests();
    }

    [[nodiscard]] juce::StringArray logLines() const
    {
        juce::StringArray lines;
        lines.addLines (Log::fileForTests.loadFileAsString());
        lines.removeEmptyStrings();
        return lines;
    }

    [[nodiscard]] bool logged (const juce::String& text) const
    {
        for (const auto& line : logLines())
            if (line.endsWith (text))
                return true;
        return false;
    }

    [[nodiscard]] float live (const char* id) const { return processor->raw (id)->load(); }

    testing_support::TempFolder temp { "lite" };
    juce::String oldHome;
    std::unique_ptr<VantorikProcessor> processor;
    std::unique_ptr<LiteEditor> editor;
};
