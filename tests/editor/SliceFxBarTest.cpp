/*
 * Clicks, hovers and paints the strip of eight effect icons for one slice, and checks it against
 * the shuffler it edits. A click cycles the slice's rule, which is stored as bits in sliceNever
 * and sliceAlways, applied to the effects of the steps playing that slice, and logged. The fixture
 * supplies the open slice through a callback and starts from a pattern without effects, so any
 * effect found later was put there by the test. The last test repeats a click on the bar owned by
 * a LoopDisplay.
 */
#include "editor/LoopDisplay.h"
#include "editor/SliceFxBar.h"
#include "tests/editor/EditorFixture.h"

using namespace widget_test;
using Rule = SliceFxRules::Rule;

namespace
{
// Holds a bar outside any display, so tests can set its open slice and call its handlers directly.
class FxBar : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        bar.setBounds (24, 39, 222, 24);
        // Read through this on each call, so a test switches slices, or closes the bar with -1, by
        // assigning open.
        bar.openSlice = [this] { return open; };
        bar.onChange = [this] { ++changes; };
        // An effect that is off for the loop shows Rule::off and ignores clicks, so all eight are
        // switched on first.
        for (const char* id : { "rev", "pitch", "pan", "filter", "stutter", "volume", "reverb", "delay" })
            proc->setPlain (id, 1.0f);
        // Every step plays slice 2 from here on, plain.
        for (int i = 0; i < proc->shuffler.steps.load(); ++i)
        {
            proc->shuffler.stepSlice[(size_t) i] = 2;
            proc->shuffler.stepFx[(size_t) i] = 0;
        }
        // Comes last so that the logged lines a test compares start with its own actions.
        startLog();
    }

    // Hits 10 pixels into the icon, at half the bar's height of 24.
    void clickColumn (int column) { look_test::release (bar, SliceFxBar::iconX (column) + 10.0f, 12.0f); }

    SliceFxBar bar { *proc, owner };
    int open = 2;
    int changes = 0;
};
} // namespace

TEST_F (FxBar, EachIconCyclesAutoAlwaysNeverAuto)
{
    for (int column = 0; column < 8; ++column)
    {
        const auto& c = SliceFxBar::columns[(size_t) column];
        const auto name = VantorikProcessor::fxNames (c.bit);
        // Restarted for each column, so that the comparison below sees just its three lines.
        startLog();
        // The slice starts on automatic, so the third click closes the circle and leaves the next
        // column a clean start.
        const Rule expected[] = { Rule::always, Rule::never, Rule::automatic };
        for (const auto rule : expected)
        {
            clickColumn (column);
            EXPECT_EQ (bar.ruleAt (column, 2), rule) << c.name;
        }
        // Each line gives both lists as they stand after the click. Slices are logged from 1, so
        // index 2 reads "Slice 3".
        EXPECT_EQ (logTexts(), lines ({ "Move: Slice 3 effects: never none, always " + name,
                                                     "Move: Slice 3 effects: never " + name + ", always none",
                                                     "Move: Slice 3 effects: never none, always none" }))
            << c.name;
    }
    // Eight columns with three clicks each make 24 changes, and both masks are back at 0 with no
    // bit left over.
    EXPECT_EQ (changes, 24);
    EXPECT_EQ (proc->shuffler.sliceNever[2].load(), 0);
    EXPECT_EQ (proc->shuffler.sliceAlways[2].load(), 0);
}

TEST_F (FxBar, ARuleIsAppliedToTheSlicesStepsAtOnce)
{
    clickColumn (1); // Reverse: Always
    // The steps carry the effect right after the click, without waiting for a new roll.
    for (int i = 0; i < proc->shuffler.steps.load(); ++i)
        EXPECT_TRUE (StepFx::has (proc->shuffler.stepFx[(size_t) i].load(), StepFx::reverse)) << i;
    // Steps hold StepFx bits while rules use FxBit, so the mask has to be translated from one set
    // to the other.
    EXPECT_EQ (SliceFxRules::onNowMask (proc->shuffler, 2), FxBit::reverse);

    clickColumn (1); // Never takes it out again
    EXPECT_EQ (SliceFxRules::onNowMask (proc->shuffler, 2), 0);

    // A dropped step counts as volume in what sounds now.
    proc->shuffler.stepFx[0] = StepFx::dropped;
    EXPECT_EQ (SliceFxRules::onNowMask (proc->shuffler, 2), FxBit::volume);
    // No step plays slice 3, so nothing can be on for it.
    EXPECT_EQ (SliceFxRules::onNowMask (proc->shuffler, 3), 0);
}

TEST_F (FxBar, AnEffectOffForTheLoopIgnoresClicks)
{
    proc->setPlain ("pan", 0.0f);
    startLog();
    clickColumn (2);
    // The loop's own switch outranks the slice's rule, and the ignored click leaves no stored bit,
    // log line or change call.
    EXPECT_EQ (bar.ruleAt (2, 2), Rule::off);
    EXPECT_EQ (proc->shuffler.sliceAlways[2].load(), 0);
    EXPECT_TRUE (logTexts().isEmpty());
    EXPECT_EQ (changes, 0);
    EXPECT_EQ (bar.tooltipAt ({ (int) SliceFxBar::iconX (2) + 10, 12 }),
               "Pan: off for the whole loop (the icons left of CHAOS)");
}

TEST_F (FxBar, ClicksOutsideTheColumnsOrWithTheBarClosedDoNothing)
{
    // The columns cover x 30 to 197 and y 1 to 23, so 15, 198 and y 0 each fall just outside or to
    // the left of them.
    look_test::release (bar, 15.0f, 12.0f);  // the slice number
    look_test::release (bar, 198.0f, 12.0f); // right of the eighth column
    look_test::release (bar, 40.0f, 0.0f);   // above the icons
    open = -1;
    clickColumn (0);
    EXPECT_EQ (changes, 0);
    EXPECT_TRUE (logTexts().isEmpty());

    // A slice past the pattern's steps: the line is written, nothing stored.
    open = 300;
    clickColumn (0);
    EXPECT_EQ (logTexts(), juce::StringArray ("Move: Slice 301 effects: never none, always pitch"));
}

TEST_F (FxBar, ColumnsAndTooltips)
{
    struct Case
    {
        int x, y, column;
    };
    // Each column is 21 pixels wide: column 0 covers 30 to 50, column 1 starts at 51, and column 7
    // ends at 197. The rows test both sides of these edges, and of the top and bottom ones.
    const Case cases[] = { { 29, 12, -1 }, { 30, 12, 0 }, { 50, 12, 0 }, { 51, 12, 1 }, { 197, 12, 7 },
                           { 198, 12, -1 }, { 40, 0, -1 }, { 40, 1, 0 }, { 40, 23, 0 }, { 40, 24, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (SliceFxRules::columnAt ({ c.x, c.y }), c.column) << c.x << ", " << c.y;

    const auto general = "This slice's CHAOS effects. Click an icon: Auto (CHAOS decides) > Always > Never";
    EXPECT_EQ (bar.tooltipAt ({ 15, 12 }), general);
    EXPECT_EQ (bar.tooltipAt ({ 205, 12 }), general);

    const auto at = [this] (int column) { return bar.tooltipAt ({ (int) SliceFxBar::iconX (column) + 10, 12 }); };
    // Step 0 plays slice 2, the open one, so Delay counts as on now while its rule is still
    // automatic.
    proc->shuffler.stepFx[0] = StepFx::delay;
    EXPECT_EQ (at (6), "Delay: Auto, CHAOS decides (on in this slice now) - click: Always");
    EXPECT_EQ (at (7), "Reverb: Auto, CHAOS decides (not on now) - click: Always");
    clickColumn (4);
    EXPECT_EQ (at (4), "Stutter: Always in this slice (click: Never)");
    clickColumn (4);
    EXPECT_EQ (at (4), "Stutter: Never in this slice (click: Auto)");
}

TEST_F (FxBar, PaintShowsRulesHoverAndWhatIsOnNow)
{
    const auto& theme = Theme::light();
    // Sets up a different state in each column that is sampled below, so one picture covers them
    // all.
    clickColumn (0); // Pitch: Always
    clickColumn (1); // Reverse: Always, then Never
    clickColumn (1);
    proc->shuffler.stepFx[0] = StepFx::delay; // Delay on now
    bar.mouseMove (mouseAt (bar, SliceFxBar::iconX (7) + 10.0f, 12.0f));
    EXPECT_EQ (bar.hoverColumn, 7);

    const auto image = look_test::render (bar, 2.0f, theme.background);
    // Kept for looking at; the checks read the image in memory.
    look_test::writePng (image, "slice-fx-bar.png");
    using look_test::at;
    using look_test::near;
    EXPECT_TRUE (near (at (image, SliceFxBar::iconX (0) + 1.5f, 3.5f, 2.0f), theme.buttonOn)) << "Always";
    EXPECT_TRUE (near (at (image, SliceFxBar::iconX (6) + 0.5f, 12.0f, 2.0f), theme.accent, 30)) << "on-now outline";
    EXPECT_TRUE (near (at (image, SliceFxBar::iconX (6) + 10.0f, 19.5f, 2.0f), theme.accent, 30)) << "on-now dot";
    EXPECT_TRUE (near (at (image, SliceFxBar::iconX (7) + 0.5f, 12.0f, 2.0f), theme.textDim, 30)) << "hovered outline";
    EXPECT_TRUE (near (at (image, SliceFxBar::iconX (1) + 0.5f, 12.0f, 2.0f), theme.background)) << "Never: no outline";

    // Moving to another column moves the hover.
    bar.mouseMove (mouseAt (bar, SliceFxBar::iconX (3) + 10.0f, 12.0f));
    EXPECT_EQ (bar.hoverColumn, 3);
    // Leaving the bar must clear the hover, or the last icon would stay outlined.
    bar.mouseExit (mouseAt (bar, 300.0f, 12.0f));
    EXPECT_EQ (bar.hoverColumn, -1);
}

TEST_F (FxBar, TimerFollowsRollsWhileOpen)
{
    bar.setVisible (true);
    EXPECT_TRUE (bar.isTimerRunning());
    proc->shuffler.stepFx[1] = StepFx::reverb;
    // Called directly, so the test need not wait for the timer.
    bar.timerCallback();
    EXPECT_EQ (bar.lastOnNow, FxBit::reverb);
    // A hidden bar has nothing to refresh, so hiding it must also stop the timer.
    bar.setVisible (false);
    EXPECT_FALSE (bar.isTimerRunning());
}

TEST_F (FxBar, TheDisplaysBarActsOnTheSliceItIsOpenOn)
{
    proc->advanced = true;
    LoopDisplay display (*proc, owner);
    display.setBounds (0, 0, 672, 236);
    // The fixture's steps all play slice 2, so opening slice 3 shows that the rule follows the
    // open slice and not the one being played.
    display.openFxBar (3);
    ASSERT_TRUE (display.fxBar.isVisible());
    EXPECT_EQ (display.fxBar.getComponentID(), "slicefx");

    look_test::release (display.fxBar, SliceFxBar::iconX (6) + 10.0f, 12.0f);
    EXPECT_EQ (proc->shuffler.sliceAlways[3].load(), FxBit::delay);
    EXPECT_EQ (logTexts(), lines ({ "Move: Slice 4 effects: never none, always delay" }));

    display.closeFxBar();
    EXPECT_FALSE (display.fxBar.isTimerRunning());
    // The same click on an open bar would turn Always into Never and clear this bit, so the
    // unchanged value shows that it was ignored.
    look_test::release (display.fxBar, SliceFxBar::iconX (6) + 10.0f, 12.0f);
    EXPECT_EQ (proc->shuffler.sliceAlways[3].load(), FxBit::delay) << "a closed bar takes no clicks";
}
