/*
 * Checks the LITE window's geometry and its controls. The parts are laid out in a fixed 440 by 440
 * design space on the content component, which the editor scales and centres to fit the window, so
 * positions are tested in design units and window sizes through getLocalPoint. The control tests
 * follow the mix value both ways: typed text or a double-click goes to the processor's parameter,
 * and a parameter changed outside reaches the knob and box by a tick. The rest covers tips, their
 * delay and the characters the fonts must supply.
 */
#include "lite/LiteLayout.h"
#include "look/LookFont.h"
#include "tests/lite/LiteFixture.h"

namespace
{
// Adds nothing to the shared fixture; it gives these tests their own suite name.
class LiteWindow : public LiteTest
{
};

// Looks through content's direct children and gives the first with this ID, or nullptr, which
// callers have to check.
juce::Component* child (LiteEditor& editor, const juce::String& id)
{
    for (auto* c : editor.content.getChildren())
        if (c->getComponentID() == id)
            return c;
    return nullptr;
}
} // namespace

TEST_F (LiteWindow, EveryPartSitsAtItsPlaceInTheDesignSpace)
{
    auto& editor = open();
    struct Case
    {
        const char* id;
        juce::Rectangle<int> bounds;
        bool visible;
    };
    const Case cases[] = {
        { "stage", { 0, 44, 440, 226 }, true },   { "name", { 14, 10, 250, 28 }, true },
        { "mixKnob", { 182, 288, 76, 76 }, true }, { "mixBox", { 180, 366, 80, 24 }, true },
        { "dragWav", { 18, 404, 98, 24 }, true }, { "thru", { 12, 145, 84, 24 }, true },
        { "cut", { 240, 13, 188, 24 }, true },    { "about", { 0, 0, 440, 440 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto* part = child (editor, c.id);
        ASSERT_NE (part, nullptr);
        EXPECT_EQ (part->getBounds(), c.bounds);
        EXPECT_EQ (part->isVisible(), c.visible);
        // The Card ending belongs to panels laid over the controls, such as reportCard, which
        // stays undimmed under bypass, so no control may carry it.
        EXPECT_FALSE (juce::String (c.id).endsWith ("Card"));
    }
    // The count makes the table complete: a part added to content without a row here fails the
    // test.
    EXPECT_EQ (editor.content.getNumChildComponents(), (int) std::size (cases));
    EXPECT_EQ (editor.getWidth(), 440);
    EXPECT_EQ (editor.getHeight(), 440);
    EXPECT_TRUE (editor.isResizable());
}

TEST_F (LiteWindow, StaysSquareBetween330And880AndScalesItsContent)
{
    auto& editor = open();
    struct Case
    {
        int asked, side;
    };
    // A side outside the limits moves to the nearest one, 300 to 330 and 1000 to 880; the last
    // case shows that the window also comes back from its largest size.
    for (const auto c : { Case { 600, 600 }, Case { 300, 330 }, Case { 1000, 880 }, Case { 440, 440 } })
    {
        SCOPED_TRACE (c.asked);
        editor.setBoundsConstrained ({ 0, 0, c.asked, c.asked });
        EXPECT_EQ (editor.getWidth(), c.side);
        EXPECT_EQ (editor.getHeight(), c.side);
        // The far corner of the design space lands on the window's far corner.
        const auto far = editor.getLocalPoint (&editor.content, juce::Point<float> (440.0f, 440.0f));
        EXPECT_NEAR (far.x, (float) c.side, 0.01f);
        EXPECT_NEAR (far.y, (float) c.side, 0.01f);
    }
    editor.setBoundsConstrained ({ 0, 0, 600, 900 });
    EXPECT_EQ (editor.getWidth(), editor.getHeight());
}

TEST_F (LiteWindow, AHostThatIgnoresTheSquareGetsTheWholeWindowCentred)
{
    auto& editor = open();
    // setSize does not apply the limits that setBoundsConstrained does, so the window really
    // becomes 600 by 400.
    editor.setSize (600, 400);
    // Scaled by the smaller side and centred: 400 / 440, 100 pixels either side.
    const auto topLeft = editor.getLocalPoint (&editor.content, juce::Point<float> (0.0f, 0.0f));
    const auto bottomRight = editor.getLocalPoint (&editor.content, juce::Point<float> (440.0f, 440.0f));
    EXPECT_NEAR (topLeft.x, 100.0f, 0.01f);
    EXPECT_NEAR (topLeft.y, 0.0f, 0.01f);
    EXPECT_NEAR (bottomRight.x, 500.0f, 0.01f);
    EXPECT_NEAR (bottomRight.y, 400.0f, 0.01f);

    const auto image = lite_test::snapshot (editor);
    const auto& theme = Theme::light();
    // Content spans x from 100 to 500, so these points lie in the side strips, which the editor
    // itself has to fill.
    for (auto [x, y] : { std::pair { 1, 1 }, { 598, 1 }, { 1, 398 }, { 50, 200 }, { 560, 200 } })
        EXPECT_TRUE (lite_test::near (image.getPixelAt (x, y), theme.background)) << x << "," << y;
}

TEST_F (LiteWindow, TypedMixIsParsedClampedAndShownAsWholePercent)
{
    auto& editor = open();
    EXPECT_EQ (editor.mixBox.getText(), "40%");
    struct Case
    {
        const char* typed;
        float mix;
        const char* shown;
    };
    // The rows run in order on one editor and build on each other: abc keeps the 55.4 typed before
    // it. A comma counts as the decimal point, and values beyond 0 to 100 end at the nearest
    // limit.
    const Case cases[] = {
        { "55,4", 55.4f, "55%" }, { "abc", 55.4f, "55%" }, { "150", 100.0f, "100%" },
        { "-20", 0.0f, "0%" },    { "1.2.3", 0.0f, "0%" }, { "72 %", 72.0f, "72%" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        editor.mixBox.showEditor();
        auto* field = editor.mixBox.getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        field->setText (c.typed);
        // Passing false keeps the typed text instead of discarding it, so this commits the entry.
        editor.mixBox.hideEditor (false);
        EXPECT_NEAR (live ("mix"), c.mix, 1e-3f);
        EXPECT_EQ (editor.mixBox.getText(), c.shown);
        // The knob holds the full 55.4 while the box shows 55%: rounding for display must not feed
        // back into the value.
        EXPECT_NEAR ((float) editor.mixKnob.getValue(), c.mix, 1e-3f);
    }
}

TEST_F (LiteWindow, DoubleClickOnMixSetsForty)
{
    auto& editor = open();
    processor->setPlain ("mix", 85.0f);
    editor.timerCallback();
    EXPECT_NEAR ((float) editor.mixKnob.getValue(), 85.0f, 1e-3f);
    EXPECT_EQ (editor.mixBox.getText(), "85%");
    // (38, 38) is the centre of the 76-unit knob, and the 2 is the click count. Press and release
    // come first, as in a real double-click, and 40 has to result whatever they did.
    const auto e = lite_test::mouseAt (editor.mixKnob, 38, 38, 38, 38, juce::ModifierKeys::leftButtonModifier, 2);
    editor.mixKnob.mouseDown (e);
    editor.mixKnob.mouseUp (e);
    editor.mixKnob.mouseDoubleClick (e);
    // No tick runs before these checks, so the double-click itself has to bring the box up to
    // date.
    EXPECT_NEAR (live ("mix"), 40.0f, 1e-3f);
    EXPECT_EQ (editor.mixBox.getText(), "40%");
}

TEST_F (LiteWindow, EveryControlCarriesItsTip)
{
    auto& editor = open();
    struct Case
    {
        const char* id;
        const char* tip;
    };
    const Case cases[] = {
        { "stage", "Click to roll: a new pattern, CHAOS and fill from the recorded bars. Nothing changes until the next "
                   "click. New sound from the track: THRU" },
        { "name", "About VANTORIK LITE: donate, website, tips" },
        { "dragWav", "Drag the pattern playing now into your DAW (a WAV, saved in Music / VANTORIK Renders)" },
        { "thru", "THRU: hear the track as it comes in while it is recorded in whole bars (up to 8). It stops by "
                  "itself when the DAW's loop comes round (taking the whole loop) or the track goes silent; or click "
                  "again: it finishes the bar. Then the dice rolls a new pattern from what it recorded" },
        { "cut", "CUT: where the track is cut into pieces - every hit, 1/16, 1/8 or 1/4 notes" },
        { "mixKnob", "The diced sound over the track: 100 % = only the dice, lower = the track underneath" },
        { "mixBox", "Click to type a value" },
    };
    for (const auto& c : cases)
    {
        // dynamic_cast passes a null child on as null, so the assertion catches both a missing
        // part and one that offers no tooltip.
        auto* client = dynamic_cast<juce::TooltipClient*> (child (editor, c.id));
        ASSERT_NE (client, nullptr) << c.id;
        EXPECT_EQ (client->getTooltip(), c.tip) << c.id;
    }
    // With the editor as its parent the tip is drawn inside the window, not as a desktop window of
    // its own.
    EXPECT_EQ (editor.tipWindow.getParentComponent(), &editor);
}

TEST_F (LiteWindow, TipsWaitTheirDelayOrInEffectForeverWhenSwitchedOff)
{
    EXPECT_EQ (open().tipDelay, 600);
    // The first window is closed before the setting changes, so the second one opens with tips
    // already off.
    editor.reset();
    ThemeSetting::setShowTips (false);
    auto& editor = open();
    EXPECT_EQ (editor.tipDelay, 1000000);
    editor.applyTipDelay (true);
    EXPECT_EQ (editor.tipDelay, 600);
}

TEST_F (LiteWindow, EveryCharacterItDrawsHasAnOutline)
{
    // The download arrow, the heart, the middle dot and the arrow come from the
    // embedded faces' fallbacks, never from a missing-glyph box.
    for (const auto* text : { "\xe2\xa4\x93 DRAG WAV", "\xe2\x99\xa5 Donate \xc2\xb7 ", "Get the full VANTORIK \xe2\x86\x92",
                              "CLICK THE DICE TO ROLL  \xc2\xb7  CHAOS 30 %", "LITE \xc2\xb7 ROLL THE BONES" })
    {
        const juce::String s { juce::CharPointer_UTF8 (text) };
        // Steps by characters, not bytes: the UTF-8 pointer decodes the three bytes of an arrow
        // into one code point.
        for (auto p = s.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (c != ' ')
            {
                EXPECT_TRUE (LookFont::covers (c)) << "U+" << juce::String::toHexString ((int) c);
            }
        }
    }
}
