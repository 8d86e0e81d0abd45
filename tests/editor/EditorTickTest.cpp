/*
 * Checks what one timer tick carries from the processor to the window. The tests change parameters
 * or processor fields directly, call timerCallback by hand and then read the controls, so no real
 * time has to pass and no audio has to run. A change counts as shown only after the next tick,
 * which is why a call follows each group of changes.
 */
#include "tests/editor/WindowFixture.h"

#include "editor/PollRules.h"

#include <gtest/gtest.h>

namespace
{
using EditorTick = editor_test::WindowTest;

TEST_F (EditorTick, BypassDimsEveryControlButTheAboutPanelAndCards)
{
    auto& editor = rig.open();
    // A child that is not one of the editor's own members; it must keep its full alpha like the
    // about panel.
    juce::Component card;
    card.setComponentID ("testCard");
    editor.content.addAndMakeVisible (card);

    set ("bypass", 1.0f);
    editor.timerCallback();
    EXPECT_TRUE (editor.lastBypassed);
    for (auto* child : editor.content.getChildren())
    {
        const bool kept = child == &editor.aboutPanel || child == &card;
        // JUCE keeps a component's alpha in 8 bits, so a value read back can be about 0.002 off.
        // Full alpha survives exactly, which lets the loop further down compare without this
        // margin.
        EXPECT_NEAR (child->getAlpha(), kept ? 1.0f : pollrules::bypassedAlpha, 0.005f) << child->getComponentID();
    }

    set ("bypass", 0.0f);
    editor.timerCallback();
    for (auto* child : editor.content.getChildren())
        EXPECT_FLOAT_EQ (child->getAlpha(), 1.0f) << child->getComponentID();
    // The card is a local of this test and is destroyed before the window, so it is taken out
    // first.
    editor.content.removeChildComponent (&card);
}

TEST_F (EditorTick, BadgeShowsHiddenSettingsOnlyInTheSimpleView)
{
    auto& editor = rig.open();
    editor.timerCallback();
    EXPECT_FALSE (editor.advancedButton.badge);

    set ("groove", 0.0f); // off its default on a drum loop
    editor.timerCallback();
    EXPECT_TRUE (editor.advancedButton.badge);

    // The parameter stays at 0; only the kind of loop changes, and with it the default that the
    // value is compared with.
    proc().loopKind = 1; // percussion: GROOVE off is its default
    editor.timerCallback();
    EXPECT_FALSE (editor.advancedButton.badge);

    // Back on a drum loop GROOVE is off its default again, so the badge can only stay away because
    // of the advanced view.
    proc().loopKind = 0;
    proc().advanced = true;
    editor.applyView();
    editor.timerCallback();
    EXPECT_FALSE (editor.advancedButton.badge);
}

TEST_F (EditorTick, ValueTextsAndThePatternCaption)
{
    auto& editor = rig.open();
    // Both values are ties and go to the even neighbour: 12.5 shows 12 and 13.5 shows 14. Rounding
    // halves up would show 13 for the first.
    set ("chaos", 12.5f);
    set ("mix", 13.5f);
    editor.timerCallback();
    EXPECT_EQ (editor.chaosBox.getText(), "12%");
    EXPECT_EQ (editor.mixBox.getText(), "14%");
    EXPECT_EQ (editor.patternText, "New every bar"); // no loop

    set ("keep", 1.0f);
    editor.timerCallback();
    EXPECT_EQ (editor.patternText, "Held");

    set ("keep", 0.0f);
    set ("cut", 1.0f);
    editor.timerCallback();
    EXPECT_TRUE (editor.cutButtons[1]->getToggleState());
    EXPECT_FALSE (editor.cutButtons[2]->getToggleState());
    EXPECT_FALSE (editor.sensSlider.isEnabled());
    set ("cut", 0.0f);
    editor.timerCallback();
    EXPECT_TRUE (editor.sensSlider.isEnabled());
}

TEST_F (EditorTick, CaptureTogglesAndProgress)
{
    auto& editor = rig.open();
    auto& thru = editor.loopDisplay.thruButton;
    auto& capture = editor.loopDisplay.captureButton;

    proc().recStart (true); // armed, the bar line not reached yet
    editor.timerCallback();
    EXPECT_TRUE (thru.getToggleState());
    EXPECT_FLOAT_EQ (thru.progress, 0.0f);
    // -1 marks a button with no recording of its own, as opposed to 0 for one that is armed and
    // waiting.
    EXPECT_FLOAT_EQ (capture.progress, -1.0f);

    // Three beats of a four-beat recording have passed: (1003 - 1000) / 4 = 0.75.
    proc().recStartBeat = 1000.0;
    proc().beatClock = 1003.0;
    editor.timerCallback();
    EXPECT_NEAR (thru.progress, 0.75f, 1.0e-6);

    // Ends the first recording before the other kind starts, so that the progress has to move from
    // one button to the other.
    proc().recCancel();
    proc().recStart (false);
    proc().recStartBeat = 1000.0;
    proc().beatClock = 1001.0;
    editor.timerCallback();
    EXPECT_FALSE (thru.getToggleState());
    EXPECT_TRUE (capture.getToggleState());
    EXPECT_FLOAT_EQ (thru.progress, -1.0f);
    EXPECT_NEAR (capture.progress, 0.25f, 1.0e-6);

    // The argument is the button's index, not a number of bars: index 3 selects 4 bars.
    editor.chooseCaptureBars (3);
    EXPECT_EQ (proc().captureBars, 4);
    EXPECT_TRUE (editor.loopDisplay.barButtons[3]->getToggleState());
    EXPECT_FALSE (editor.loopDisplay.barButtons[0]->getToggleState());
}

TEST_F (EditorTick, FillMarkersFollowAmountAndPitch)
{
    auto& editor = rig.open();
    // A property that was never set would read as 0, so the -1 expected at the end shows that the
    // marker was really cleared.
    auto fillOf = [] (juce::Component& c) { return (double) c.getProperties()["fill"]; };

    auto& live = proc().shuffler;
    // Steps 3 and 4 belong to a fill and step 5 does not; moving playingStep across them stands in
    // for playback.
    live.stepInFill[3] = 1;
    live.stepInFill[4] = 1;
    live.playingStep = 3;
    proc().fillChaos = 1.0f;
    proc().fillPitch = 7.0f;
    editor.timerCallback();
    EXPECT_DOUBLE_EQ (fillOf (editor.chaosKnob), 1.0);
    // The amount is already a 0..1 position, but the pitch is in semitones and goes through the
    // slider's own mapping first.
    EXPECT_NEAR (fillOf (editor.pitchKnob), editor.pitchKnob.valueToProportionOfLength (7.0), 1.0e-9);
    EXPECT_EQ (editor.pitchBox.getText(), "+7 st");
    EXPECT_EQ (editor.pitchBox.findColour (juce::Label::textColourId), editor.theme().accent);

    // CHAOS 100: the next fill follows at once with the same amount, another pitch.
    live.playingStep = 4;
    proc().fillPitch = -5.0f;
    editor.timerCallback();
    EXPECT_NEAR (fillOf (editor.pitchKnob), editor.pitchKnob.valueToProportionOfLength (-5.0), 1.0e-9);

    live.playingStep = 5; // out of the fill
    editor.timerCallback();
    EXPECT_DOUBLE_EQ (fillOf (editor.chaosKnob), -1.0);
    EXPECT_DOUBLE_EQ (fillOf (editor.pitchKnob), -1.0);
    // Outside the fill the box shows the transpose parameter again, still 0, in the normal text
    // colour.
    EXPECT_EQ (editor.pitchBox.getText(), "0 st");
    EXPECT_EQ (editor.pitchBox.findColour (juce::Label::textColourId), editor.theme().text);
}
} // namespace
