/*
 * Drives a real plugin window through a rig and checks what the two views, the palette switch and
 * closing do to it. The view is a flag on the processor; the window takes it up on opening, in
 * applyView() or on a timer tick, so the tests set the flag and then trigger one of these. The
 * palette is saved in a settings file and the service workers' holder sits on the processor, so
 * both outlast a window. After a close the old editor reference is done with, and a second window
 * is reached through a new one.
 */
#include "EditorRig.h"

#include "look/Card.h"

using namespace editor_test;

namespace
{
// The controls that the simple view hides. The pointers lead into the open editor, so the list is
// built anew for each check and not kept past a close.
std::vector<juce::Component*> advancedOnly (VantorikEditor& e)
{
    std::vector<juce::Component*> c { &e.trimSlider, &e.trimBox, &e.pitchKnob, &e.pitchBox,
                                      &e.sensSlider, &e.grooveButton, &e.swingKnob, &e.swingBox,
                                      (juce::Component*) &e.loopDisplay.delayBox, &e.fillTag };
    // The effect buttons are held by value and the cut buttons as pointers, hence two loops.
    for (auto& b : e.fxButtons)
        c.push_back (&b);
    for (auto* b : e.cutButtons)
        c.push_back (b);
    return c;
}
} // namespace

TEST (EditorView, TheSimpleViewHidesTheFineControlsAndResetsTheDisplay)
{
    EditorRig rig;
    auto& e = rig.open();
    EXPECT_FALSE (e.showsAdvanced());
    for (auto* c : advancedOnly (e))
        EXPECT_FALSE (c->isVisible()) << c->getComponentID();
    EXPECT_TRUE (e.advancedButton.getTooltip().startsWith ("All the controls: CUT, TRIM"));

    rig.processor->advanced = true;
    // The flag alone changes nothing on show; this call brings the controls and the layout in line
    // with it.
    e.applyView();
    for (auto* c : advancedOnly (e))
        EXPECT_TRUE (c->isVisible()) << c->getComponentID();
    EXPECT_TRUE (e.advancedButton.getToggleState());
    EXPECT_EQ (e.advancedButton.getTooltip(), "Back to the simple view (what you set here keeps working)");
    // The advanced view takes 96 px off the display, which is 768 wide in the simple one.
    EXPECT_EQ (e.loopDisplay.getWidth(), 672);

    // An open effect bar and a zoom go when the view turns simple, and
    // switching back does not bring them back.
    e.loopDisplay.fxSlice = 3;
    // Start and span are fractions of the file: this shows its middle half, 0.25 to 0.75. The
    // simple view must go back to 0 and 1.
    e.loopDisplay.viewStart = 0.25;
    e.loopDisplay.viewSpan = 0.5;
    e.loopDisplay.hoverSlice = 2;
    setPlain (*rig.processor, "rev", 0.0f);
    rig.processor->advanced = false;
    e.applyView();
    EXPECT_EQ (e.loopDisplay.fxSlice, -1);
    EXPECT_DOUBLE_EQ (e.loopDisplay.viewStart, 0.0);
    EXPECT_DOUBLE_EQ (e.loopDisplay.viewSpan, 1.0);
    EXPECT_EQ (e.loopDisplay.hoverSlice, -1);
    EXPECT_EQ (e.loopDisplay.getWidth(), 768);
    EXPECT_FLOAT_EQ (plain (*rig.processor, "rev"), 0.0f); // what was set keeps working

    rig.processor->advanced = true;
    e.applyView();
    EXPECT_EQ (e.loopDisplay.fxSlice, -1);
    EXPECT_DOUBLE_EQ (e.loopDisplay.viewSpan, 1.0);
}

// A host restoring a project flips the view behind the window's back: the
// layout keeps following the view on show until the next tick applies the new one.
TEST (EditorView, ARestoredViewIsAppliedOnTheNextTick)
{
    EditorRig rig;
    auto& e = rig.open();
    rig.processor->advanced = true;
    e.setSize (1000, 800);
    EXPECT_EQ (e.loopDisplay.getWidth(), 768);
    EXPECT_FALSE (e.swingKnob.isVisible());

    // Called by hand, so the test does not wait for a running timer.
    e.timerCallback();
    EXPECT_TRUE (e.showsAdvanced());
    EXPECT_TRUE (e.swingKnob.isVisible());
    EXPECT_EQ (e.loopDisplay.getWidth(), 672);

    // Reopening shows the saved view at once.
    rig.close();
    auto& again = rig.open();
    EXPECT_TRUE (again.showsAdvanced());
    EXPECT_TRUE (again.cutButtons[0]->isVisible());
}

TEST (EditorView, TheThemeSwitchIsSavedAndRecolours)
{
    for (const bool d : { true, false })
    {
        EditorRig rig;
        auto& e = rig.open();
        e.setDark (d);
        SCOPED_TRACE (d ? "dark" : "light");
        // The fallback is the opposite of the expected value, so a key that was never written
        // fails here too.
        EXPECT_EQ (ThemeSetting::file()->getBoolValue ("dark", ! d), d);
        // The button shows the palette a click would bring, not the one in use: a sun while dark.
        EXPECT_EQ (e.darkButton.icon, d ? SrButton::Icon::sun : SrButton::Icon::moon);
        EXPECT_EQ (e.darkButton.getTooltip(), d ? "Light mode" : "Dark mode");
        EXPECT_EQ (e.showsDark(), d);

        const auto& t = d ? Theme::dark() : Theme::light();
        for (ValueBox* box : { &e.chaosBox, &e.swingBox, &e.mixBox, &e.pitchBox, &e.trimBox })
        {
            EXPECT_EQ (box->findColour (juce::Label::textColourId), t.text);
            EXPECT_EQ (box->findColour (juce::Label::textWhenEditingColourId), t.text);
            EXPECT_EQ (box->findColour (juce::Label::backgroundWhenEditingColourId), juce::Colours::transparentBlack);
            EXPECT_EQ (box->findColour (juce::TextEditor::highlightColourId), t.line);
            EXPECT_EQ (box->findColour (juce::CaretComponent::caretColourId), t.text);
        }
        EXPECT_EQ (e.tipWindow.findColour (juce::TooltipWindow::backgroundColourId), t.background);
        EXPECT_EQ (e.tipWindow.findColour (juce::TooltipWindow::textColourId), t.text);
        EXPECT_EQ (e.tipWindow.findColour (juce::TooltipWindow::outlineColourId), t.line);

        // The next window opens in the saved palette.
        rig.close();
        EXPECT_EQ (rig.open().dark, d);
    }
}

TEST (EditorView, CardsStillOpenGoWithTheWindow)
{
    EditorRig rig;
    auto& e = rig.open();
    Card::ask (e.content, e.theme(), "Replace?", "A question left open", "Replace", [] (const juce::String&) {});
    int cards = 0;
    // Makes sure a card really is open before the close. Without this the test would also pass
    // with nothing there to leak.
    for (auto* c : e.content.getChildren())
        cards += c->getComponentID().endsWith ("Card") ? 1 : 0;
    EXPECT_EQ (cards, 1);
    rig.close(); // the sanitizer and the leak detector see any card left behind
}

TEST (EditorView, TheWindowKeepsTheServiceWorkersHolderOnItsProcessor)
{
    EditorRig rig;
    EXPECT_EQ (rig.processor->serviceThreads, nullptr);
    rig.open();
    // Taken before the close and compared after the second opening: a window that made a holder of
    // its own would leave a different pointer on the processor.
    const auto held = rig.processor->serviceThreads;
    EXPECT_NE (held, nullptr);
    rig.close();
    rig.open();
    EXPECT_EQ (rig.processor->serviceThreads, held); // one per processor, for its life
}
