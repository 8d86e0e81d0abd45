/*
 * Tests the strip of past rolls: hit areas, clicks, stars, tooltips, painting and dragging out as
 * WAV files. The fixture writes known patterns into the processor's shuffler and has the processor
 * take them into its pile, so a test can tell from the current steps which entry was brought back.
 * Mouse events then go to the strip, and the results are read from the processor, the log and the
 * renders folder. Positions in the pile shift when a full pile drops its oldest entry, so entries
 * are identified by id.
 */
#include "editor/BonePile.h"
#include "tests/editor/EditorFixture.h"
#include "tests/look/MessageLoop.h"

using namespace widget_test;

namespace
{
class Pile : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        pile.setBounds (0, 0, 768, 32);
        // The processor's first roll is in the pile; tests add their own.
        proc->pile.clear();
        steps = proc->shuffler.steps.load();
        // A failure here skips the test body. With at least 8 steps, the highest pattern used, 24,
        // needs an effect word of 3 at most.
        ASSERT_GE (steps, 8);
    }

    // Pattern n: step i plays slice (i + n) mod steps, with the effect word
    // n / steps, so every n gives a pattern of its own.
    [[nodiscard]] std::vector<int> pattern (int n) const
    {
        // With 16 steps, pattern 17 plays slice 1 on step 0 with word 1; pattern 1 plays the same
        // slice there with word 0, so the two still differ.
        std::vector<int> codes ((size_t) steps);
        for (int i = 0; i < steps; ++i)
            codes[(size_t) i] = StepCode::pack ((i + n) % steps, n / steps);
        return codes;
    }

    // A roll of pattern n as the dice make one, taken into the pile by the
    // processor's timer step.
    void roll (int n)
    {
        const auto codes = pattern (n);
        for (int i = 0; i < steps; ++i)
        {
            proc->shuffler.stepSlice[(size_t) i] = StepCode::sliceOf (codes[(size_t) i]);
            proc->shuffler.stepFx[(size_t) i] = StepCode::wordOf (codes[(size_t) i]);
        }
        // The serial goes up once all steps are written, and before updatePile is called to take
        // them as a new roll.
        ++proc->shuffler.patternSerial;
        proc->updatePile();
    }

    // Names whatever entry is at the position now; the position must lie inside the pile.
    [[nodiscard]] int idAt (int position) const { return proc->pile[(size_t) position].id; }
    [[nodiscard]] static float centreOf (int position) { return BonePile::boxX (position) + 8.5f; }

    // Built together with the fixture, before SetUp runs, so proc must already be set by the base
    // class's construction.
    BonePile pile { *proc, owner };
    int steps = 0;
};
} // namespace

TEST_F (Pile, HitTestCoversBoxesTheirGapsAndDragWav)
{
    for (int n = 0; n < 3; ++n)
        roll (n);

    struct Case
    {
        float x, y;
        int expected;
    };
    // With three entries, each takes 20 units from x 90.5 on, gap included: 110.49 is still entry
    // 0, 110.5 is entry 1, and 150.5 is past the last. DRAG WAV (-1) covers x 676 up to 768 and y
    // 4 up to 28; everywhere else gives nothing (-2). Left and top edges count as inside, right
    // and bottom edges do not.
    const Case cases[] = {
        { 90.5f, 16.0f, 0 },   { 110.49f, 16.0f, 0 }, { 110.5f, 16.0f, 1 }, { 92.0f, 0.0f, 0 },
        { 92.0f, 31.9f, 0 },   { 92.0f, 32.0f, -2 },  { 92.0f, -0.1f, -2 }, { 90.4f, 16.0f, -2 },
        { 150.5f, 16.0f, -2 }, { 40.0f, 16.0f, -2 },  { 676.0f, 4.0f, -1 }, { 767.9f, 27.9f, -1 },
        { 676.0f, 3.9f, -2 },  { 675.9f, 16.0f, -2 }, { 700.0f, 28.0f, -2 }, { 768.0f, 16.0f, -2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pile.entryAt ({ c.x, c.y }), c.expected) << c.x << ", " << c.y;

    // x 100 hit entry 0 before, so box hits depend on the entries present, while DRAG WAV answers
    // on an empty pile too.
    proc->pile.clear();
    EXPECT_EQ (pile.entryAt ({ 100.0f, 16.0f }), BonePile::nothing);
    EXPECT_EQ (pile.entryAt ({ 700.0f, 16.0f }), BonePile::dragWav);
}

TEST_F (Pile, RightClickStarsAndUnstarsButCtrlClickIsAPlainClick)
{
    roll (0);
    roll (1);
    const auto version = proc->pileVersion;

    click (pile, centreOf (0), 16.0f, right);
    EXPECT_TRUE (proc->pile[0].starred);
    click (pile, centreOf (0), 16.0f, right);
    EXPECT_FALSE (proc->pile[0].starred);
    // Starring and unstarring each raise the version once.
    EXPECT_EQ (proc->pileVersion, version + 2);

    // However far a right-button press moves, it stars and never renders.
    click (pile, centreOf (0), 16.0f, right, centreOf (0) + 9.0f, 30.0f);
    EXPECT_TRUE (proc->pile[0].starred);
    EXPECT_FALSE (rendersFolder().exists());

    // Ctrl with the left button brings the entry back instead.
    click (pile, centreOf (0), 16.0f, ctrlLeft);
    // Still starred from the press before: a star toggle by this click would have cleared it.
    EXPECT_TRUE (proc->pile[0].starred);
    EXPECT_TRUE (proc->keepOn());
    EXPECT_EQ (proc->currentPileId, idAt (0));

    const auto a = juce::String (idAt (0));
    EXPECT_EQ (logTexts(), lines ({ "Move: Bone " + a + " starred", "Move: Bone " + a + " unstarred",
                                                 "Move: Bone " + a + " starred",
                                                 "Move: Bone " + a + " brought back (held)" }));
}

TEST_F (Pile, BringingBackPublishesStepsKeepAndRecalledFills)
{
    roll (0);
    roll (1);
    roll (2);
    // The three values are the amount, pitch and seed that readRecalledFill gives back below.
    proc->pile[1].fills = { { 0.7f, 3.0f, 11u }, { 0.9f, -2.0f, 12u } };
    // The newest roll must be the current one, or bringing back entry 1 would not show a change.
    ASSERT_EQ (proc->currentPileId, idAt (2));
    const auto changes = proc->changeCount.load();

    click (pile, centreOf (1), 16.0f);

    EXPECT_EQ (proc->currentSteps(), pattern (1));
    EXPECT_TRUE (proc->keepOn());
    EXPECT_EQ (proc->currentPileId, idAt (1));
    EXPECT_TRUE (proc->isCurrentPattern (1));
    // The steps, KEEP and the fills together count as one change.
    EXPECT_EQ (proc->changeCount.load(), changes + 1);
    ASSERT_EQ (proc->recalledFillCount.load(), 2);
    // The fill table carries the serial of the pattern just brought back, which ties the fills to
    // that pattern.
    EXPECT_EQ (proc->recalledFillSerial.load(), proc->shuffler.patternSerial.load());
    EXPECT_TRUE (proc->recalledFillRestart.load());
    VantorikProcessor::SavedFill second;
    // Index 1 gives the second fill, so the table keeps the entry's order.
    ASSERT_TRUE (proc->readRecalledFill (1, second));
    EXPECT_EQ (second.amount, 0.9f);
    EXPECT_EQ (second.pitch, -2.0f);
    EXPECT_EQ (second.seed, 12u);

    // An entry without fills clears the table: no recorded fill replays.
    click (pile, centreOf (0), 16.0f);
    EXPECT_EQ (proc->currentSteps(), pattern (0));
    EXPECT_EQ (proc->recalledFillCount.load(), 0);

    EXPECT_EQ (logTexts(), lines ({ "Move: Bone " + juce::String (idAt (1)) + " brought back (held, its 2 fills)",
                                                 "Move: Bone " + juce::String (idAt (0)) + " brought back (held)" }));
}

TEST_F (Pile, ClickingTheHeldPatternLetsNewPatternsRoll)
{
    roll (0);
    roll (1);
    // The first click holds entry 0. The second, on the same entry, finds it already held and lets
    // go instead of bringing it back again.
    click (pile, centreOf (0), 16.0f);
    ASSERT_TRUE (proc->keepOn());
    const auto version = proc->pileVersion;

    click (pile, centreOf (0), 16.0f);
    EXPECT_FALSE (proc->keepOn());
    EXPECT_EQ (proc->pileVersion, version + 1);
    EXPECT_EQ (proc->currentSteps(), pattern (0)) << "the pattern stays until the timer rolls";

    // The timer sees KEEP go off as the user's and rolls a new pattern.
    const auto serial = proc->shuffler.patternSerial.load();
    proc->runTimerTickForTests();
    EXPECT_NE (proc->shuffler.patternSerial.load(), serial);
}

TEST_F (Pile, AReleaseActsOnTheEntryPressedWhereverARollMovedIt)
{
    // 24 rolls fill the pile, so the one made during the press pushes an entry out and moves the
    // rest down by one. Position 3 holds pattern 3 at the press, which is why that pattern is
    // expected after the release.
    for (int n = 0; n < 24; ++n)
        roll (n);
    const auto pressedId = idAt (3);

    // The press hits position 3; a roll then drops the oldest entry, so the
    // box under the mouse now shows another one.
    pile.mouseDown (mouseAt (pile, centreOf (3), 16.0f, left));
    roll (24);
    // Makes sure the entries really moved; without that, acting by position would pass as well.
    ASSERT_NE (idAt (3), pressedId);
    pile.mouseUp (mouseAt (pile, centreOf (3), 16.0f, left));
    EXPECT_EQ (proc->currentPileId, pressedId);
    EXPECT_EQ (proc->currentSteps(), pattern (3));

    // The pressed entry gone before the release: nothing happens, no line.
    pile.mouseDown (mouseAt (pile, centreOf (5), 16.0f, left));
    const auto gone = idAt (5);
    // Another entry slides into position 5, so a release that went by position would wrongly bring
    // that one back.
    proc->pile.erase (proc->pile.begin() + 5);
    // The release above wrote its own line, so the log starts over before the one that must stay
    // silent.
    startLog();
    pile.mouseUp (mouseAt (pile, centreOf (5), 16.0f, left));
    EXPECT_NE (proc->currentPileId, gone);
    EXPECT_EQ (proc->currentSteps(), pattern (3));
    EXPECT_TRUE (logTexts().isEmpty());
}

TEST_F (Pile, OnlyAReleaseOnThePressedBoxWithoutADragCounts)
{
    roll (0);
    roll (1);
    roll (2);

    // Only 3 units of travel, but it crosses from box 0 into box 1 at 110.5, so it is the change
    // of box that rules it out, not the distance.
    click (pile, 108.0f, 16.0f, left, 111.0f, 16.0f);             // onto the next box
    // Here the release at y 33 is below the strip, which ends at 32.
    click (pile, centreOf (0), 29.0f, left, centreOf (0), 33.0f); // off the strip
    click (pile, 700.0f, 16.0f);                                   // DRAG WAV
    EXPECT_FALSE (proc->keepOn());
    EXPECT_EQ (proc->currentPileId, idAt (2));

    // 4.4 units rounds to 4: still a click.
    click (pile, centreOf (0), 16.0f, left, centreOf (0) + 3.0f, 19.2f);
    EXPECT_EQ (proc->currentPileId, idAt (0));
    EXPECT_FALSE (rendersFolder().exists());
}

TEST_F (Pile, AnEntryOfAnotherLengthOnlyLogs)
{
    roll (0);
    roll (1);
    // One step fewer than the shuffler has: the steps are not published and KEEP stays off, yet
    // the log line is still written.
    proc->pile[0].steps.pop_back();
    click (pile, centreOf (0), 16.0f);
    EXPECT_FALSE (proc->keepOn());
    EXPECT_EQ (proc->currentSteps(), pattern (1));
    EXPECT_EQ (logTexts(), juce::StringArray ("Move: Bone " + juce::String (idAt (0)) + " brought back (held)"));
}

TEST_F (Pile, TooltipsAndHoverFollowTheMouse)
{
    roll (0);
    roll (1);
    proc->pile[0].id = 123; // a box shows 23, its tooltip the whole id

    pile.mouseMove (mouseAt (pile, centreOf (0), 16.0f));
    EXPECT_EQ (pile.hoverIndex, 0);
    // The escaped bytes are a middle dot in UTF-8, so the text is wrapped in CharPointer_UTF8
    // rather than passed as a plain literal, which juce::String expects to be ASCII.
    EXPECT_EQ (pile.getTooltip(), juce::String (juce::CharPointer_UTF8 (
                                      "Roll 123: click to bring it back (KEEP turns on) \xc2\xb7 right-click to star it "
                                      "(kept with the project) \xc2\xb7 drag it into your DAW")));
    pile.mouseMove (mouseAt (pile, 700.0f, 16.0f));
    EXPECT_EQ (pile.hoverIndex, BonePile::dragWav);
    EXPECT_TRUE (pile.getTooltip().startsWith ("Drag the pattern playing now into your DAW"));

    // The click turns KEEP on for this entry, and the tooltip for the same box changes with it.
    click (pile, centreOf (0), 16.0f);
    pile.mouseMove (mouseAt (pile, centreOf (0), 16.0f));
    EXPECT_EQ (pile.getTooltip(), "Roll 123: held (KEEP is on) - click to let new patterns roll again");

    // Left of the first box, which starts to answer at 90.5.
    pile.mouseMove (mouseAt (pile, 60.0f, 16.0f));
    EXPECT_EQ (pile.hoverIndex, BonePile::nothing);
    EXPECT_TRUE (pile.getTooltip().isEmpty());
}

TEST_F (Pile, PaintsBoxesStarsFillsAndHeld)
{
    owner.dark = true;
    const auto& theme = Theme::dark();
    roll (0);
    roll (1);
    roll (2);
    // Each state gets a box of its own so the colours can be told apart: 0 is starred, 1 is
    // current, 2 has fills and is hovered.
    proc->pile[0].starred = true;
    proc->pile[2].fills = { { 0.7f, 3.0f, 11u } };
    click (pile, centreOf (1), 16.0f);
    pile.mouseMove (mouseAt (pile, centreOf (2), 16.0f));

    // Rendered at twice the size; the same factor goes to each probe, so the points stay in the
    // strip's own units.
    const auto image = look_test::render (pile, 2.0f, theme.background);
    look_test::writePng (image, "bone-pile.png");
    using look_test::at;
    EXPECT_TRUE (look_test::near (at (image, BonePile::boxX (1) + 2.0f, 6.0f, 2.0f), theme.buttonOn)) << "the current one";
    EXPECT_TRUE (look_test::near (at (image, BonePile::boxX (2) + 2.0f, 6.0f, 2.0f), theme.surface)) << "hovered";
    EXPECT_TRUE (look_test::near (at (image, BonePile::boxX (0) + 2.0f, 6.0f, 2.0f), theme.background));
    EXPECT_TRUE (look_test::near (at (image, BonePile::boxX (0) + 8.0f, 31.2f, 2.0f), theme.accent)) << "star bar";
    EXPECT_TRUE (look_test::near (at (image, BonePile::boxX (2) + 15.5f, 5.5f, 2.0f), theme.accent)) << "fills dot";
    EXPECT_TRUE (look_test::near (at (image, 680.0f, 8.0f, 2.0f), theme.buttonFace)) << "DRAG WAV face";
}

TEST_F (Pile, DragOutRendersTheEntryAndHandsItToTheWindowSystem)
{
    roll (0);
    roll (1);
    proc->pile[0].fills = { { 0.8f, 2.0f, 5u } };
    proc->setPlain ("fillevery", 0.0f);
    const auto loopName = proc->loopCopy()->name;

    // External drags need a real window under the mouse.
    pile.addToDesktop (0);
    pile.setVisible (true);
    look_test::runPendingMessages();

    startLog();
    // The mouse moves 10 units down and stays inside the box, so only the distance makes this a
    // drag.
    click (pile, centreOf (0), 16.0f, left, centreOf (0), 26.0f);
    const auto first = rendersFolder().getChildFile (loopName + " 120 BPM roll " + juce::String (idAt (0)) + ".wav");
    EXPECT_TRUE (first.existsAsFile());
    EXPECT_FALSE (proc->keepOn()) << "the release after a drag is no click";
    EXPECT_EQ (logTexts(), juce::StringArray ("Move: DRAG WAV: bone " + juce::String (idAt (0))));

    // DRAG WAV drags the live pattern under the number of its entry, here
    // with FILL EVERY on.
    proc->setPlain ("fillevery", 1.0f);
    // From 700 to 690 stays within DRAG WAV. The earlier drag did not bring entry 0 back, so the
    // live pattern is still entry 1.
    click (pile, 700.0f, 16.0f, left, 690.0f, 16.0f);
    EXPECT_TRUE (rendersFolder().getChildFile (loopName + " 120 BPM roll " + juce::String (idAt (1)) + " with fills.wav")
                     .existsAsFile());
    pile.removeFromDesktop();

    // Hosts read the drag as a text/uri-list: the blanks of the name escaped.
    const auto address = BonePile::dragAddress (first);
    EXPECT_TRUE (address.startsWith ("file:///")) << address;
    EXPECT_TRUE (address.contains ("%20BPM%20roll%20")) << address;
    EXPECT_EQ (juce::URL (address).getLocalFile(), first);
}

TEST_F (Pile, DragWavOnAnEmptyPileRendersTheLivePatternAsBoneZero)
{
    pile.addToDesktop (0);
    pile.setVisible (true);
    look_test::runPendingMessages();
    proc->setPlain ("fillevery", 0.0f);

    // No roll follows the clearing in SetUp, so there is no id to use and the file name says 0.
    // The 6 units of travel already make a drag, where 4.4 still counted as a click.
    click (pile, 700.0f, 16.0f, left, 700.0f, 22.0f);
    EXPECT_TRUE (rendersFolder().getChildFile (proc->loopCopy()->name + " 120 BPM roll 0.wav").existsAsFile());

    // Without a loop nothing is rendered and no drag starts.
    proc->clearLoop();
    // Cleared by hand so that the check below speaks only of this second attempt.
    pile.dragOutStarted = false;
    click (pile, 700.0f, 16.0f, left, 700.0f, 22.0f);
    EXPECT_FALSE (pile.dragOutStarted);
    pile.removeFromDesktop();
}
