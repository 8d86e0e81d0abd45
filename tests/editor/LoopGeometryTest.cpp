/*
 * Checks how the loop display turns samples, beats and slices into x positions and back, against
 * numbers worked out by hand. With the four-slice loop installed, the plot runs from x 24 to 648,
 * so 624 px show 96000 samples and a beat takes 156 px. viewStart and viewSpan are fractions of
 * the file and scale these mappings, so a test that changes them restores them before it relies on
 * the full view. The last two tests cover the length text and the button row instead.
 */
#include "DisplayFixture.h"

// The mappings painting and editing share, and the top row's layout.

TEST_F (DisplayTest, WithoutALoopEveryMappingIsEmpty)
{
    // Before install() the answers must be neutral: -1 where 0 would name the first slice, 0 for a
    // position or handle, an empty rectangle for an area.
    EXPECT_EQ (display->slotAtX (300.0f), -1);
    EXPECT_EQ (display->beatX (1.0), 0.0f);
    EXPECT_EQ (display->snapSample (300.0f, false), 0);
    EXPECT_EQ (display->handleAt ({ 24.0f, 50.0f }), 0);
    EXPECT_TRUE (display->lengthArea().isEmpty());
    EXPECT_EQ (display->sampleAtX (300.0f), 0.0);
    EXPECT_TRUE (display->pitchPill (0).isEmpty());
}

TEST_F (DisplayTest, SamplesBeatsAndSlicesMapToXAtEveryZoom)
{
    install (2.0, 4); // 96000 samples, 4 slices of 24000
    struct Case { double start, span; float x; double sample; int slot; };
    const Case cases[] = {
        { 0.0, 1.0, 24.0f, 0.0, 0 },          // x 24 still belongs to the plot
        { 0.0, 1.0, 180.0f, 24000.0, 1 },
        { 0.0, 1.0, 647.9f, 95984.6, 3 },
        { 0.0, 1.0, 648.0f, 96000.0, -1 },    // x = w - 24 lies outside every slice
        { 0.0, 1.0, 23.9f, -15.4, -1 },
        { 0.5, 0.25, 24.0f, 48000.0, 2 },
        { 0.5, 0.25, 336.0f, 60000.0, 2 },
        { 0.5, 0.25, 500.0f, 66307.7, 2 },
        { 0.75, 0.03125, 24.0f, 72000.0, 3 },
    };
    for (const auto& c : cases)
    {
        // The start gives the sample at x 24, the span the samples across 624 px. Start 0.5 and
        // span 0.25 mean 48000 plus 38.46 per px, so x 336 gives 48000 + 312 * 38.46 = 60000.
        display->viewStart = c.start;
        display->viewSpan = c.span;
        EXPECT_NEAR (display->sampleAtX (c.x), c.sample, 0.1) << c.x << " at " << c.start;
        EXPECT_EQ (display->slotAtX (c.x), c.slot) << c.x << " at " << c.start;
        // The inverse must return to the same x, or a painted line and a click on it would part.
        EXPECT_NEAR (display->view().sampleX (c.sample), c.x, 0.01f);
    }
    display->viewStart = 0.0;
    display->viewSpan = 1.0;
    EXPECT_FLOAT_EQ (display->beatX (1.0), 180.0f);
    EXPECT_FLOAT_EQ (display->beatX (4.0), 648.0f);
    display->viewStart = 0.5;
    display->viewSpan = 0.5;
    EXPECT_FLOAT_EQ (display->beatX (3.0), 336.0f);
}

TEST_F (DisplayTest, PillsSitAtTheRightEndOfWideEnoughSlicesInAdvancedOnly)
{
    install (2.0, 4); // slices 156 px wide
    EXPECT_EQ (display->pitchPill (0), juce::Rectangle<float> (180.0f - 56.0f - 3.0f, 156.0f, 56.0f, 16.0f));
    EXPECT_TRUE (display->pitchPill (4).isEmpty());
    EXPECT_TRUE (display->pitchPill (-1).isEmpty());

    // Zoomed out of the file's range the slices narrow: a table of widths.
    struct Case { double span; float width; };
    // A slice is 156 / span px wide, so each span is 156 divided by the width wanted. The pill
    // shrinks in steps: 62 px hold the full 56, 55 px give 46, 30 px give 26 and 21 px leave none.
    for (const Case c : { Case { 156.0 / 62.0, 56.0f }, Case { 156.0 / 55.0, 46.0f }, Case { 156.0 / 30.0, 26.0f },
                          Case { 156.0 / 21.0, 0.0f } })
    {
        // A view wider than the file is never set by a gesture; it narrows the slices for the table.
        display->viewSpan = c.span;
        EXPECT_FLOAT_EQ (display->pitchPill (1).getWidth(), c.width) << c.span;
    }
    display->viewSpan = 1.0;
    setAdvanced (false);
    EXPECT_TRUE (display->pitchPill (0).isEmpty());
}

TEST_F (DisplayTest, HandlesOfAWholeFileHaveNoBarBetweenThem)
{
    install (2.0, 4);
    EXPECT_EQ (display->handleAt ({ 26.0f, 45.0f }), 1);
    EXPECT_EQ (display->handleAt ({ 28.0f, 150.0f }), 1); // on the line
    EXPECT_EQ (display->handleAt ({ 640.0f, 45.0f }), 2);
    EXPECT_EQ (display->handleAt ({ 300.0f, 45.0f }), 0);
    EXPECT_EQ (display->handleAt ({ 300.0f, 30.0f }), 0);

    // Once the region is smaller than the file, the bar at y 45 becomes a handle of its own (3).
    // The lines answer a few px to either side: 176 is 4 px before the start, 495 is 3 px past the
    // end.
    proc->setRegion (24000, 72000);
    // Region x 180 .. 492.
    EXPECT_EQ (display->handleAt ({ 300.0f, 45.0f }), 3);
    EXPECT_EQ (display->handleAt ({ 176.0f, 100.0f }), 1);
    EXPECT_EQ (display->handleAt ({ 495.0f, 100.0f }), 2);
    EXPECT_EQ (display->handleAt ({ 300.0f, 100.0f }), 0);
    EXPECT_EQ (display->handleAt ({ 300.0f, 177.0f }), 0);
}

TEST_F (DisplayTest, SnappingFollowsTheBeatGridAndTheFile)
{
    install (2.0, 4); // a beat is 24000 samples, 156 px
    // x 124 is 100 px in, about sample 15385. The coarse grid rounds that to one beat; the fine
    // one counts quarter beats of 6000 and rounds 2.56 up to 3. x 700 lies past the end and is
    // held at 96000.
    EXPECT_EQ (display->snapSample (24.0f + 100.0f, false), 24000);
    EXPECT_EQ (display->snapSample (24.0f + 100.0f, true), 18000);
    EXPECT_EQ (display->snapSample (0.0f, false), 0);
    EXPECT_EQ (display->snapSample (700.0f, true), 96000);
}

TEST (LengthText, NamesBarsBeatsAndSpeed)
{
    // Speed is orig divided by beats, so 4 of 12 plays at 3 times. Multiples of four beats are
    // named in bars.
    struct Case { int beats, orig; const char* text; };
    const Case cases[] = {
        { 4, 4, "1 bar \xc2\xb7 normal speed" },     { 8, 4, "2 bars \xc2\xb7 half speed" },
        { 2, 4, "2 beats \xc2\xb7 double speed" },    { 16, 4, "4 bars \xc2\xb7 1/4 speed" },
        { 4, 12, "1 bar \xc2\xb7 3\xc3\x97 speed" },  { 3, 4, "3 beats \xc2\xb7 1.33\xc3\x97 speed" },
        { 6, 4, "6 beats \xc2\xb7 0.67\xc3\x97 speed" }, { 1, 1, "1 beats \xc2\xb7 normal speed" },
        { 12, 4, "3 bars \xc2\xb7 1/3 speed" },
    };
    for (const auto& c : cases)
    {
        LoopData loop;
        loop.beats = c.beats;
        loop.beatsOrig = c.orig;
        EXPECT_EQ (lengthText (loop), juce::String (juce::CharPointer_UTF8 (c.text))) << c.beats << " of " << c.orig;
    }
}

TEST_F (DisplayTest, TopRowHoldsTheRecordingControlsInOrder)
{
    for (bool advanced : { true, false })
    {
        setAdvanced (advanced);
        display->resized();
        // Hidden children stay in the list with a mark, so one string pins both order and
        // visibility, the same in both modes.
        juce::StringArray ids;
        for (auto* child : display->getChildren())
            ids.add (child->getComponentID() + (child->isVisible() ? "" : " (hidden)"));
        EXPECT_EQ (ids.joinIntoString (","), "slicefx (hidden),trackdelay,,thru,capture,bars:auto,bars:1,bars:2,bars:4,bars:8");
        EXPECT_EQ (display->previewButton.getBounds(), juce::Rectangle<int> (12, 12, 26, 26));
        EXPECT_EQ (display->thruButton.getX(), 54);
        EXPECT_EQ (display->captureButton.getBounds(), juce::Rectangle<int> (display->thruButton.getRight() + 8, 12, 92, 26));
        int x = display->captureButton.getRight() + 8;
        for (auto* b : display->barButtons)
        {
            EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (x, 12, b->getButtonText() == "Auto" ? 46 : 26, 26));
            x = b->getRight() - 1;
        }
        EXPECT_EQ (display->delayBox.getY(), 12);
        EXPECT_EQ (display->delayBox.getWidth(), 104);
        EXPECT_GT (display->delayBox.getX(), display->barButtons.getLast()->getRight() + 28);
    }
    EXPECT_EQ (display->barButtons[0]->cornerStyle, (int) SrButton::left);
    EXPECT_EQ (display->barButtons[4]->cornerStyle, (int) SrButton::right);
    EXPECT_EQ (display->barButtons[1]->getTooltip(), "Record the next 1 bar");
    EXPECT_EQ (display->barButtons[3]->getTooltip(), "Record the next 4 bars");
    // Comparing addresses proves that both names mean one list, not two equal copies.
    EXPECT_EQ (&LoopDisplay::captureBarChoices, &Params::captureBarChoices);
}
