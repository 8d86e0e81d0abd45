#include "DisplayFixture.h"
#include "look/MessageLoop.h"

// The gestures of the display, checked on the processor's tables, region and
// length. In ADVANCED the display is 672 wide: with the whole file of four
// beats shown, slice k spans x 24 + 156 k .. 180 + 156 k.

namespace
{
constexpr float stepY = 200.0f;
constexpr float waveY = 130.0f; // in the wave drag area, below the top band
const auto shift = juce::ModifierKeys::shiftModifier;
const auto alt = juce::ModifierKeys::altModifier;
const auto ctrl = juce::ModifierKeys::ctrlModifier;
} // namespace

TEST_F (DisplayTest, StepClicksLockSkipAndBringBack)
{
    install();
    auto& sh = proc->shuffler;
    click (258.0f, stepY);
    EXPECT_EQ (sh.stepLocked[1].load(), 1);
    click (258.0f, stepY);
    EXPECT_EQ (sh.stepLocked[1].load(), 0);
    click (258.0f, stepY);
    click (258.0f, stepY, rightButton()); // skipping drops the lock
    EXPECT_EQ (sh.sliceSkipped[1].load(), 1);
    EXPECT_EQ (sh.stepLocked[1].load(), 0);
    click (258.0f, stepY); // a click on a skipped step brings its slice back
    EXPECT_EQ (sh.sliceSkipped[1].load(), 0);
    EXPECT_EQ (sh.stepLocked[1].load(), 0);
    click (258.0f, stepY, rightButton());
    click (258.0f, stepY, rightButton());
    EXPECT_EQ (sh.sliceSkipped[1].load(), 0);
}

TEST_F (DisplayTest, DraggingAlongTheStepsPaintsEveryStepPassed)
{
    install();
    auto& sh = proc->shuffler;
    press (102.0f, stepY);
    drag (570.0f, stepY); // a fast drag straight to the last step
    release (570.0f, stepY, leftButton(), true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (sh.stepLocked[(size_t) i].load(), 1) << i;

    press (570.0f, stepY); // from a locked step the drag clears
    drag (250.0f, stepY);
    drag (-50.0f, stepY); // held to the plot
    release (-50.0f, stepY, leftButton(), true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (sh.stepLocked[(size_t) i].load(), 0) << i;

    press (102.0f, stepY, rightButton());
    drag (258.0f, stepY, rightButton());
    release (258.0f, stepY, rightButton(), true);
    EXPECT_EQ (sh.sliceSkipped[0].load(), 1);
    EXPECT_EQ (sh.sliceSkipped[1].load(), 1);
    EXPECT_EQ (sh.sliceSkipped[2].load(), 0);
}

TEST_F (DisplayTest, PillsStepByOneStopAtTheirLimitsAndDoubleClickToZero)
{
    install();
    auto& sh = proc->shuffler;
    // Slice 1's pitch pill is (277, 156, 56, 16), its volume pill 19 px higher.
    click (328.0f, 164.0f);
    click (328.0f, 164.0f);
    EXPECT_EQ (sh.slicePitch[1].load(), 2);
    click (280.0f, 164.0f);
    EXPECT_EQ (sh.slicePitch[1].load(), 1);

    proc->setSliceDb (1, 12);
    click (328.0f, 145.0f);
    EXPECT_EQ (sh.sliceDb[1].load(), 12);
    click (280.0f, 145.0f);
    EXPECT_EQ (sh.sliceDb[1].load(), 11);

    press (280.0f, 145.0f); // moved 4 px before the release: no step
    drag (280.0f, 149.0f);
    release (280.0f, 149.0f, leftButton(), true);
    EXPECT_EQ (sh.sliceDb[1].load(), 11);

    doubleClick (305.0f, 145.0f);
    EXPECT_EQ (sh.sliceDb[1].load(), 0);
    doubleClick (305.0f, 164.0f);
    EXPECT_EQ (sh.slicePitch[1].load(), 0);
    doubleClick (328.0f, 164.0f); // on an end: the two clicks stepped twice
    EXPECT_EQ (sh.slicePitch[1].load(), 2);
}

TEST_F (DisplayTest, HandleDragsKeepAtLeastABeatAndSnap)
{
    install();
    struct Case { int mods; float to; int start; };
    // The start handle dragged towards the end: one beat (24000) short of it,
    // a quarter beat with Shift, even with Alt.
    for (const Case c : { Case { 0, 346.0f, 48000 }, Case { 0, 640.0f, 72000 }, Case { alt, 640.0f, 72000 },
                          Case { shift, 640.0f, 90000 }, Case { alt, 400.0f, 57846 } })
    {
        proc->setRegion (0, 96000);
        press (26.0f, 45.0f, leftButton (c.mods));
        drag (c.to, 45.0f, leftButton (c.mods));
        EXPECT_EQ (display->dragHandle, 1);
        release (c.to, 45.0f, leftButton (c.mods), true);
        EXPECT_EQ (display->dragHandle, 0);
        const auto loop = proc->loopCopy();
        EXPECT_EQ (loop->regionStart, c.start) << c.mods << " to " << c.to;
        EXPECT_EQ (loop->regionEnd, 96000);
    }
}

TEST_F (DisplayTest, ANewPartIsAtLeastOneBeatFromWhereTheDragStarted)
{
    install();
    press (190.0f, waveY);
    drag (200.0f, waveY);
    release (200.0f, waveY, leftButton(), true);
    EXPECT_EQ (proc->loopCopy()->regionStart, 24000);
    EXPECT_EQ (proc->loopCopy()->regionEnd, 48000);

    proc->setRegion (0, 96000);
    press (190.0f, waveY);
    drag (180.0f, waveY);
    release (180.0f, waveY, leftButton(), true);
    EXPECT_EQ (proc->loopCopy()->regionStart, 0);
    EXPECT_EQ (proc->loopCopy()->regionEnd, 24000);

    // A drag of under 4 px, or a click, sets no region.
    proc->setRegion (0, 96000);
    const auto before = proc->loopCopy();
    press (190.0f, waveY);
    drag (193.0f, waveY);
    release (193.0f, waveY, leftButton(), true);
    click (400.0f, waveY);
    EXPECT_EQ (proc->loopCopy(), before);
}

TEST_F (DisplayTest, MovingThePartKeepsItsLengthAndStopsAtTheFileEnd)
{
    install();
    proc->setRegion (24000, 72000);
    press (300.0f, 45.0f, leftButton (alt));
    EXPECT_EQ (display->dragHandle, 3);
    drag (600.0f, 45.0f, leftButton (alt));
    release (600.0f, 45.0f, leftButton (alt), true);
    EXPECT_EQ (proc->loopCopy()->regionStart, 48000);
    EXPECT_EQ (proc->loopCopy()->regionEnd, 96000);

    press (560.0f, 45.0f, leftButton (alt));
    drag (-200.0f, 45.0f, leftButton (alt));
    release (-200.0f, 45.0f, leftButton (alt), true);
    EXPECT_EQ (proc->loopCopy()->regionStart, 0);
    EXPECT_EQ (proc->loopCopy()->regionEnd, 48000);

    doubleClick (24.0f, 45.0f); // a handle: the whole file again
    EXPECT_EQ (proc->loopCopy()->regionEnd, 96000);
    const auto whole = proc->loopCopy();
    doubleClick (24.0f, 45.0f);
    EXPECT_EQ (proc->loopCopy(), whole);
}

TEST_F (DisplayTest, TheLengthTextCyclesOnAClickEvenASlowOne)
{
    install();
    const auto area = display->lengthArea();
    ASSERT_FALSE (area.isEmpty());
    press (area.getCentreX(), area.getCentreY());
    release (area.getCentreX(), area.getCentreY(), leftButton(), true); // held over 300 ms, not moved
    EXPECT_EQ (proc->loopCopy()->beats, 8);
    click (display->lengthArea().getCentreX(), 25.0f, rightButton());
    EXPECT_EQ (proc->loopCopy()->beats, 8);
}

TEST_F (DisplayTest, WheelZoomsAroundThePointerAndShiftWheelPans)
{
    install();
    const float notch = 50.0f / 256.0f;
    wheel (24.0f, waveY, notch);
    EXPECT_NEAR (display->viewSpan, std::exp (-3.0 * notch), 1e-6);
    EXPECT_EQ (display->viewStart, 0.0); // the left edge stays at 0

    display->resetView();
    wheel (336.0f, waveY, notch);
    const double span = std::exp (-3.0 * notch);
    EXPECT_NEAR (display->viewStart, 0.5 - 0.5 * span, 1e-6);
    wheel (336.0f, waveY, notch, shift);
    EXPECT_NEAR (display->viewSpan, span, 1e-9);
    EXPECT_NEAR (display->viewStart, 0.5 - 0.5 * span - notch * span, 1e-6);
    wheel (336.0f, waveY, -notch, shift);
    wheel (336.0f, waveY, -10.0f, shift);
    EXPECT_NEAR (display->viewStart, 1.0 - span, 1e-9);

    for (int i = 0; i < 20; ++i)
        wheel (336.0f, waveY, notch);
    EXPECT_DOUBLE_EQ (display->viewSpan, 1.0 / 32.0);
    EXPECT_GE (display->viewStart, 0.0);
    EXPECT_LE (display->viewStart, 1.0 - display->viewSpan);

    doubleClick (336.0f, waveY);
    EXPECT_EQ (display->viewSpan, 1.0);
    EXPECT_EQ (display->viewStart, 0.0);

    setAdvanced (false);
    wheel (336.0f, waveY, notch);
    EXPECT_EQ (display->viewSpan, 1.0);
}

TEST_F (DisplayTest, CtrlDragPansAZoomedView)
{
    install();
    display->viewStart = 0.5;
    display->viewSpan = 0.25;
    const auto before = proc->loopCopy();
    press (300.0f, 100.0f, leftButton (ctrl));
    EXPECT_TRUE (display->panning);
    drag (456.0f, 100.0f, leftButton (ctrl));
    EXPECT_NEAR (display->viewStart, 0.5 - 156.0 / 624.0 * 0.25, 1e-9);
    drag (5000.0f, 100.0f, leftButton (ctrl));
    EXPECT_EQ (display->viewStart, 0.0);
    release (5000.0f, 100.0f, leftButton (ctrl), true);
    EXPECT_FALSE (display->panning);
    EXPECT_EQ (proc->loopCopy(), before);
}

TEST_F (DisplayTest, TheTopBandOfASliceOpensItsEffectBar)
{
    install();
    press (258.0f, 80.0f);
    release (258.0f, 80.0f, leftButton(), true); // a slow click still opens it
    EXPECT_EQ (display->fxSlice, 1);
    EXPECT_TRUE (display->fxBar.isVisible());
    EXPECT_EQ (display->fxBar.getBounds(), juce::Rectangle<int> (147, 39, 222, 24));
    click (60.0f, 80.0f);
    EXPECT_EQ (display->fxSlice, 0);
    EXPECT_EQ (display->fxBar.getX(), 24);
    click (600.0f, 80.0f);
    EXPECT_EQ (display->fxBar.getX(), 672 - 246);
    click (258.0f, stepY); // a press elsewhere closes it
    EXPECT_EQ (display->fxSlice, -1);
    EXPECT_FALSE (display->fxBar.isVisible());

    setAdvanced (false);
    click (258.0f, 80.0f);
    EXPECT_EQ (display->fxSlice, -1);
}

TEST_F (DisplayTest, ALoopSwappedUnderADragDropsItAndResetsTheZoom)
{
    install();
    display->checkLoop();
    display->viewSpan = 0.5;
    display->checkLoop();
    EXPECT_EQ (display->viewSpan, 0.5);
    press (26.0f, 45.0f);
    drag (346.0f, 45.0f);
    install (3.0, 4); // a new file arrives mid-drag
    drag (400.0f, 45.0f);
    EXPECT_EQ (display->dragHandle, 0);
    release (400.0f, 45.0f, leftButton(), true);
    EXPECT_EQ (proc->loopCopy()->regionStart, 0);
    EXPECT_EQ (proc->loopCopy()->regionEnd, 144000);
    display->checkLoop();
    EXPECT_EQ (display->viewSpan, 1.0);

    // A new region of the same file keeps the zoom.
    display->viewSpan = 0.5;
    proc->setRegion (0, 72000);
    display->checkLoop();
    EXPECT_EQ (display->viewSpan, 0.5);
}

TEST_F (DisplayTest, TheEffectBarClosesWhenItsSliceIsGone)
{
    install (4.0, 8); // eight slices
    display->checkLoop();
    click (centreOf (6), 80.0f);
    ASSERT_EQ (display->fxSlice, 6);
    proc->setRegion (0, 96000); // half the file: four slices
    ASSERT_LT (slices(), 7);
    display->checkLoop();
    look_test::runPendingMessages();
    EXPECT_EQ (display->fxSlice, -1);
    EXPECT_FALSE (display->fxBar.isVisible());

    click (centreOf (1), 80.0f);
    install (2.0, 4); // a new file closes it too
    display->checkLoop();
    look_test::runPendingMessages();
    EXPECT_FALSE (display->fxBar.isVisible());
}
