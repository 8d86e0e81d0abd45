/*
 * Feeds made-up mouse and wheel events straight to the editor's widgets and reads the result back
 * from the processor's parameters. The slider tests are tables of cases, and each case gets a
 * fresh rig, so no value, drag anchor or wheel remainder leaks into the next. A gesture counter on
 * the parameter checks that begins and ends come in pairs, which a host needs to record automation
 * properly. The last tests cover the about hotspot and the tooltip window, one of them on a real
 * desktop window.
 */
#include "EditorRig.h"

#include "../look/MessageLoop.h"
#include "../look/Probe.h"
#include "support/WindowAtoms.h"

using namespace editor_test;

namespace
{
// A rig whose window is already open in the advanced view, where the trim slider and the pitch
// knob are visible.
struct WidgetRig : EditorRig
{
    WidgetRig()
    {
        // Set before open(), so the window comes up in the advanced view without waiting for a
        // tick.
        processor->advanced = true;
        open();
    }

    VantorikEditor& e() { return *editor; }
    juce::AudioProcessorParameter& param (const char* id) { return *processor->parameters.getParameter (id); }
};
} // namespace

// Plain drags land on a grid of 0.5 and Shift drags on one of 0.1. When Shift changes during a
// drag, the value reached so far becomes the new starting point.
TEST (TrimSlider, DragsOnItsGridAndReanchorsWhenShiftChanges)
{
    struct Case
    {
        const char* name;
        float start;
        bool shiftAtPress;
        std::vector<std::pair<float, bool>> moves; // y, shift (press at y 40)
        float expected;
    };
    // In "shift mid-drag" the first 10 px up give 1.5. The next event stays at y 30 and only
    // brings Shift in, and the last 10 px add a fine 0.2, which makes 1.7. Without a new anchor
    // all 20 px would be counted at the fine rate. "press only" starts off the grid at 1.3 to show
    // that a press does not snap.
    const Case cases[] {
        { "22 up", 0.0f, false, { { 18.0f, false } }, 3.5f },
        { "22 up fine", 0.0f, true, { { 18.0f, true } }, 0.4f },
        { "shift mid-drag", 0.0f, false, { { 30.0f, false }, { 30.0f, true }, { 20.0f, true } }, 1.7f },
        { "past the top", 10.0f, false, { { -400.0f, false } }, 12.0f },
        { "past the bottom", 0.0f, false, { { 400.0f, false } }, -24.5f },
        { "press only", 1.3f, false, {}, 1.3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WidgetRig rig;
        setPlain (*rig.processor, "trim", c.start);
        // Attached after the start value is set, so only what the drag does is counted.
        GestureCounter gestures (rig.param ("trim"));
        auto& s = rig.e().trimSlider;
        s.mouseDown (mouse (s, 10, 40, c.shiftAtPress ? leftShift : left));
        float lastY = 40.0f;
        for (const auto& [y, shift] : c.moves)
        {
            s.mouseDrag (mouse (s, 10, y, shift ? leftShift : left));
            // Two events are at y 30, one without Shift and one with it, and both must read 1.5.
            if (std::string (c.name) == "shift mid-drag" && y == 30.0f)
                EXPECT_NEAR (plain (*rig.processor, "trim"), 1.5f, 1e-4); // Shift pressed: no jump
            lastY = y;
        }
        s.mouseUp (mouse (s, 10, lastY));
        EXPECT_NEAR (plain (*rig.processor, "trim"), c.expected, 1e-4);
        // The gesture spans press to release, however many moves lie between, and a press without
        // a move has one as well.
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
}

TEST (PitchKnob, DragsInSemitonesOrCentsAndAPressAloneChangesNothing)
{
    struct Case
    {
        const char* name;
        float start;
        bool shiftAtPress;
        std::vector<std::pair<float, bool>> moves;
        float expected;
    };
    // Coarse drags end on whole semitones: one pixel from 2.37 adds 24 / 160 = 0.15, and 2.52
    // becomes 3. In "shift mid-drag" 16 px up give 4, then 40 px fine add 40 x 24 / 4000 = 0.24,
    // so 4.24.
    const Case cases[] {
        { "16 up", 2.0f, false, { { 24.0f, false } }, 4.0f },           // 16 x 24 / 160 = 2.4 -> 2
        { "fine", 2.0f, true, { { 24.0f, true } }, 2.1f },               // 16 x 24 / 4000 = 0.096
        { "shift mid-drag", 2.0f, false, { { 24.0f, false }, { 24.0f, true }, { -16.0f, true } }, 4.24f },
        { "press only", 2.37f, false, {}, 2.37f },
        { "one pixel", 2.37f, false, { { 39.0f, false } }, 3.0f },
        { "past the top", 11.0f, false, { { -1000.0f, false } }, 12.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WidgetRig rig;
        setPlain (*rig.processor, "transpose", c.start);
        GestureCounter gestures (rig.param ("transpose"));
        auto& k = rig.e().pitchKnob;
        k.mouseDown (mouse (k, 10, 40, c.shiftAtPress ? leftShift : left));
        float lastY = 40.0f;
        for (const auto& [y, shift] : c.moves)
        {
            k.mouseDrag (mouse (k, 10, y, shift ? leftShift : left));
            lastY = y;
        }
        k.mouseUp (mouse (k, 10, lastY));
        // The tolerance is just over half a cent: it lets 2.096 pass for 2.1 but not a result that
        // is a whole cent off.
        EXPECT_NEAR (plain (*rig.processor, "transpose"), c.expected, 0.006);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
    }
}

// A wheel with notches moves one step per event whatever the size of its delta, while smooth
// deltas are summed until they make up a step.
TEST (WheelSteps, OneNotchIsOneStepAndSmoothDeltasAddUp)
{
    struct Case
    {
        const char* name;
        const char* id;
        float start;
        std::vector<float> deltas;
        bool smooth;
        bool shift;
        float expected;
        int gestures; // one per event that moved the value
    };
    // A notch also puts the value on the grid: trim 1.3 goes to 2.0 or 1.0, not to 1.8 or 0.8, and
    // pitch 2.37 goes to 3. The big notch of 1.0 is still a single semitone. At the top the value
    // stays at 12, yet one gesture is expected.
    const Case cases[] {
        { "trim notch up", "trim", 1.3f, { 50.0f / 256.0f }, false, false, 2.0f, 1 },
        { "trim notch down", "trim", 1.3f, { -50.0f / 256.0f }, false, false, 1.0f, 1 },
        { "trim fine notch", "trim", 1.3f, { 50.0f / 256.0f }, false, true, 1.4f, 1 },
        { "trim two notches", "trim", 0.0f, { 50.0f / 256.0f, 50.0f / 256.0f }, false, false, 1.0f, 2 },
        { "trim trackpad", "trim", 0.0f, { 0.05f, 0.05f, 0.05f }, true, false, 0.5f, 1 },
        { "trim at the top", "trim", 12.0f, { 50.0f / 256.0f }, false, false, 12.0f, 1 },
        { "pitch notch up", "transpose", 2.37f, { 50.0f / 256.0f }, false, false, 3.0f, 1 },
        { "pitch cents", "transpose", 2.37f, { 50.0f / 256.0f }, false, true, 2.38f, 1 },
        { "pitch big notch", "transpose", 0.0f, { 1.0f }, false, false, 1.0f, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        WidgetRig rig;
        setPlain (*rig.processor, c.id, c.start);
        GestureCounter gestures (rig.param (c.id));
        // Both widgets are driven through their common base; an id other than "trim" means the
        // pitch knob.
        juce::Slider& s = juce::String (c.id) == "trim" ? (juce::Slider&) rig.e().trimSlider
                                                        : (juce::Slider&) rig.e().pitchKnob;
        for (float d : c.deltas)
            s.mouseWheelMove (mouse (s, 5, 5, c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys()),
                              wheel (d, c.smooth));
        EXPECT_NEAR (plain (*rig.processor, c.id), c.expected, 1e-4);
        EXPECT_EQ (gestures.begins, c.gestures);
        EXPECT_EQ (gestures.ends, c.gestures);
    }

    // The trackpad's remainder waits for the next event.
    WidgetRig rig;
    auto& t = rig.e().trimSlider;
    for (int i = 0; i < 3; ++i)
        t.mouseWheelMove (mouse (t, 5, 5), wheel (0.05f, true));
    // Three events sum to 0.15 and one step uses up 0.12, which leaves 0.03.
    EXPECT_NEAR (t.wheelRest, 0.03f, 1e-5);
}

TEST (PitchKnob, DoubleClickIsOneGesture)
{
    WidgetRig rig;
    setPlain (*rig.processor, "transpose", 7.0f);
    GestureCounter gestures (rig.param ("transpose"));
    // Sent without a press before it, so the one gesture counted comes from the double click
    // itself.
    rig.e().pitchKnob.mouseDoubleClick (mouse (rig.e().pitchKnob, 5, 5, left, 2));
    EXPECT_FLOAT_EQ (plain (*rig.processor, "transpose"), 0.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

// The edges count as in juce::Rectangle: 267.5 is still inside a width of 268, but 268 itself is
// outside. Two of the four releases therefore click.
TEST (AboutHotspot, OpensOnlyOnAReleaseInside)
{
    AboutHotspot spot;
    spot.setSize (268, 52);
    int clicks = 0;
    spot.onClick = [&] { ++clicks; };
    look_test::release (spot, 10, 10);
    look_test::release (spot, 267.5f, 51.5f);
    look_test::release (spot, 268, 10); // dragged out before the release
    look_test::release (spot, 10, -1);
    EXPECT_EQ (clicks, 2);
}

TEST (TipWindow, SilentWhileTipsAreOff)
{
    WidgetRig rig;
    auto& tips = rig.e().tipWindow;
    auto& knob = rig.e().chaosKnob;
    // The qualified call goes past the override and gives the text JUCE would show, as the measure
    // for ours.
    const auto stock = tips.juce::TooltipWindow::getTipFor (knob);
    EXPECT_EQ (tips.getTipFor (knob), stock);
    // The flag is looked at on each query, so it works at once in both directions. JUCE shows no
    // window for an empty tip.
    tips.showTips = false;
    EXPECT_TRUE (tips.getTipFor (rig.e().chaosKnob).isEmpty());
    EXPECT_TRUE (tips.getTipFor (rig.e().aboutHotspot).isEmpty());
    tips.showTips = true;
    EXPECT_EQ (tips.getTipFor (knob), stock);
}

// JUCE's tooltip window paints in its look's stock colours; ours must show
// the theme's, in both palettes, on a real window.
TEST (TipWindow, AShownTipIsDrawnInTheThemesColours)
{
    for (const bool dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        WidgetRig rig;
        auto& e = rig.e();
        e.setDark (dark);
        testing_support::ensureWindowAtoms();
        e.addToDesktop (0);
        e.setVisible (true);
        look_test::runPendingMessages();

        auto& tips = e.tipWindow;
        // The tip's position is given in screen coordinates, hence the conversion from the
        // editor's own.
        tips.displayTip (e.localPointToGlobal (juce::Point<int> (100, 100)), "Track delay and more");
        // Checked at once: the tip window's own timer hides a tip the real mouse is not over.
        ASSERT_TRUE (tips.isVisible());
        ASSERT_GT (tips.getWidth(), 20);

        const auto image = look_test::render (tips, 1.0f, juce::Colours::magenta);
        const auto& t = dark ? Theme::dark() : Theme::light();
        const int h = image.getHeight();
        // At half height, x 0 lies on the outline and x 3 just inside it, left of the text.
        EXPECT_TRUE (look_test::near (image.getPixelAt (3, h / 2), t.background));
        EXPECT_TRUE (look_test::near (image.getPixelAt (0, h / 2), t.line, 12));
        // Smoothed glyph edges blend into the background, so the test asks for more than ten
        // pixels near the text colour, not for an exact number.
        int inked = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                inked += look_test::near (image.getPixelAt (x, y), t.text, 24) ? 1 : 0;
        EXPECT_GT (inked, 10);
        tips.hideTip();
        e.removeFromDesktop();
    }
}
