/*
 * Tests the track delay control by handing it mouse events built in code, with no window or real
 * pointer. The fixture ties a DelayBox to a processor of its own and listens to the "trackdelay"
 * parameter, so a test can check both the value reached and the begin and end of each host
 * gesture. Colours are checked by rendering the box to an image and counting pixels.
 */
#include "editor/DelayBox.h"
#include "engine/Log.h"
#include "look/Probe.h"
#include "processor/PluginProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace
{
// Counts the host gestures of one parameter.
struct Gestures : juce::AudioProcessorParameter::Listener
{
    int begins = 0, ends = 0;
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }
};

class DelayBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Log::fileForTests = temp.file ("test.log");
        proc = std::make_unique<VantorikProcessor> (false);
        box = std::make_unique<DelayBox> (*proc, owner);
        box->setBounds (0, 0, 104, 26);
        parameter().addListener (&gestures);
    }
    void TearDown() override
    {
        // The listener has to come off while the parameter still exists, and the box goes before
        // the processor it was built on.
        parameter().removeListener (&gestures);
        box.reset();
        proc.reset();
        Log::fileForTests = juce::File();
    }

    juce::AudioProcessorParameter& parameter() { return *proc->parameters.getParameter ("trackdelay"); }

    // The press position is fixed at y = 13, the middle of the 26 pixel high box, so the distance
    // dragged is y - 13. An event at exactly 13 is reported as not dragged.
    juce::MouseEvent event (float y, int mods, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), { 40.0f, y },
                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | mods), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                 box.get(), box.get(), now, { 40.0f, 13.0f }, now, clicks, y != 13.0f };
    }

    void dragTo (float y, int mods = 0)
    {
        box->mouseDown (event (13.0f, mods));
        box->mouseDrag (event (y, mods));
        box->mouseUp (event (y, mods));
    }

    testing_support::TempFolder temp { "delaybox" };
    look_test::Owner owner;
    std::unique_ptr<VantorikProcessor> proc;
    std::unique_ptr<DelayBox> box;
    Gestures gestures;
};
} // namespace

TEST_F (DelayBoxTest, DragsMoveTheDelayInOneGestureEach)
{
    // Up raises the value by 0.5 ms a pixel, or 0.1 ms with Shift: 40 pixels up from 0 gives 20,
    // or 4 with Shift. The ends clamp: 490 + 20 stops at 500, and -90 - 20 stops at -100.
    struct Case { float start; float y; int mods; float expected; };
    const Case cases[] = {
        { 0.0f, 13.0f - 40.0f, 0, 20.0f },
        { 0.0f, 13.0f - 40.0f, juce::ModifierKeys::shiftModifier, 4.0f },
        { 0.0f, 13.0f + 10.0f, 0, -5.0f },
        { 490.0f, 13.0f - 40.0f, 0, 500.0f },
        { -90.0f, 13.0f + 40.0f, 0, -100.0f },
        { 0.0f, 13.0f - 3.0f, juce::ModifierKeys::shiftModifier, 0.3f },
    };
    for (const auto& c : cases)
    {
        box->set (c.start);
        // Read after set(), so that only the drag's own gesture is counted.
        const int before = gestures.begins;
        dragTo (c.y, c.mods);
        EXPECT_NEAR (box->value(), c.expected, 0.01f) << c.y << " from " << c.start;
        EXPECT_EQ (gestures.begins, before + 1);
        EXPECT_EQ (gestures.ends, gestures.begins);
    }
}

TEST_F (DelayBoxTest, DoubleClickReturnsToZeroInsideAGestureAndDimsTheValue)
{
    box->set (12.0f);
    const auto lit = look_test::render (*box, 4.0f);
    // JUCE's order: press, release, press, release, double-click.
    for (int i = 1; i <= 2; ++i)
    {
        box->mouseDown (event (13.0f, 0, i));
        box->mouseUp (event (13.0f, 0, i));
    }
    // Taken after both presses, so whatever gestures they made do not count towards the
    // double-click's one.
    const int before = gestures.begins;
    box->mouseDoubleClick (event (13.0f, 0, 2));
    EXPECT_EQ (box->value(), 0.0f);
    EXPECT_EQ (gestures.begins, before + 1);
    EXPECT_EQ (gestures.ends, gestures.begins);

    // The value's ink turns from the accent to the dim colour.
    const auto dim = look_test::render (*box, 4.0f);
    const auto& theme = owner.theme();
    // Counts only the right half of the image, with a tolerance of 8 for blended edges.
    auto count = [&] (const juce::Image& image, juce::Colour colour)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = image.getWidth() / 2; x < image.getWidth(); ++x)
                n += look_test::near (image.getPixelAt (x, y), colour, 8) ? 1 : 0;
        return n;
    };
    EXPECT_GT (count (lit, theme.accent), 20);
    EXPECT_EQ (count (dim, theme.accent), 0);
    EXPECT_GT (count (dim, theme.textDim), 20);
}

TEST_F (DelayBoxTest, RepaintsOnlyForChangesOfMoreThanFiveHundredthsOfAMillisecond)
{
    box->set (10.0f);
    EXPECT_FLOAT_EQ (box->shownValue, 10.0f);
    // The comparison is with the value last shown: 10.04 is 0.04 away from 10.0 and is skipped,
    // while 10.2 is 0.2 away and is taken.
    box->set (10.04f);
    EXPECT_FLOAT_EQ (box->shownValue, 10.0f);
    box->set (10.2f);
    EXPECT_NEAR (box->shownValue, 10.2f, 0.01f);
    EXPECT_EQ (box->getComponentID(), "trackdelay");
    EXPECT_TRUE (box->getTooltip().startsWith ("Track delay: how late"));
}
