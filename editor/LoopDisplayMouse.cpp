/*
 * Turns mouse events into edits of steps, pills, region and view. mouseDown claims the press for
 * one gesture by setting paintMode, pillSlice, dragHandle or panning; mouseDrag and mouseUp test
 * these in that same order. Steps are written during the drag, while a region is only previewed in
 * dragStart and dragEnd and reaches the processor on release. A press that no gesture claimed, or
 * a waveform drag that never got going, ends in clickAt.
 */
#include "editor/LoopDisplay.h"

#include "processor/PluginProcessor.h"

#include <cmath>

// The display's gestures: press, drag, release, double-click and wheel. Each
// edit goes to the processor through one operation; the display keeps only
// the state of the gesture under way.

namespace
{
bool inStepBand (const juce::MouseEvent& e)
{
    const int y = e.getPosition().y; // the step band tests the integer position
    return y >= 184 && y <= 226;
}

// Whole pixels for the thresholds of 4 below: a move of 3.6 pixels counts as 4.
int roundedDx (const juce::MouseEvent& e) { return juce::roundToInt (e.position.x - e.mouseDownPosition.x); }
int roundedDy (const juce::MouseEvent& e) { return juce::roundToInt (e.position.y - e.mouseDownPosition.y); }
} // namespace

// The distance is measured from the press to the present position, so a drag that went out and
// came back to within 4 pixels is a click too.
bool LoopDisplay::isClick (const juce::MouseEvent& e)
{
    // JUCE counts a press held 300 ms as dragged; a press that stayed put is
    // still a click.
    return ! e.mouseWasDraggedSinceMouseDown() || e.getDistanceFromDragStart() <= 4;
}

// Returns true once it has cancelled the drag. The caller must then leave at once, before it uses
// dragStart, dragEnd or the loop's region.
bool LoopDisplay::dropDeadDrag()
{
    if (regionDragAlive())
        return false;
    cancelRegionDrag();
    return true;
}

void LoopDisplay::stepPaint (int step)
{
    // Mode 1 paints the lock and mode 2 the skip. Either one passes false for the other flag, so a
    // painted step never ends up with both.
    if (paintMode == 1)
        proc.setStep (step, paintValue, false);
    else
        proc.setStep (step, false, paintValue);
}

void LoopDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Must come before pillAt below, which looks only at the hovered slice.
    updateHover (e);
    const auto v = view();
    const auto p = e.position;
    const bool right = e.mods.isRightButtonDown(); // the popup click is the right button only
    const bool left = e.mods.isLeftButtonDown();

    // A press on the top band leaves the bar open, as the release there opens it for the slice
    // under the pointer.
    if (! onTopBand (v, p))
        closeFxBar();
    dragHandle = 0;
    paintMode = 0;

    if (const int k = v.slotAtX (p.x); inStepBand (e) && k >= 0)
    {
        paintMode = right ? 2 : 1;
        const bool skipped = proc.shuffler.sliceSkipped[(size_t) k].load() != 0;
        const bool locked = proc.shuffler.stepLocked[(size_t) k].load() != 0;
        // The first step decides the value for the whole stroke. The right button flips the skip.
        // The left one locks a plain step, but on a locked or skipped step the value is false,
        // which clears both flags.
        paintValue = right ? ! skipped : (! locked && ! skipped);
        stepPaint (k);
        lastPainted = k;
        repaint();
        return;
    }

    pillSlice = -1;
    int zone = 0;
    if (const int pill = left ? pillAt (v, p, zone) : 0; pill != 0)
    {
        // Nothing is edited yet: slice, button and kind are kept for mouseUp. pillKind counts from
        // 0 (pitch 0, volume 1), where pillAt counts from 1.
        pillSlice = hoverSlice;
        pillStep = zone;
        pillKind = pill == 1 ? 0 : 1;
        pillMoved = false;
        return;
    }

    const bool alt = e.mods.isAltDown(), fine = e.mods.isShiftDown();
    if (const int h = left && v.hasLoop() ? v.handleAt (p) : 0; h != 0)
    {
        dragStart = v.loop->regionStart;
        dragEnd = v.loop->regionEnd;
        dragHandle = h;
        dragLoop = v.loop;
        // The distance from the part's start to the grabbed point, so that the part does not jump
        // to the pointer. With the start at 1000 and a grab at 1500 the offset is 500, and a
        // pointer at 1700 later gives a start of 1200.
        if (h == 3)
            grabOffset = (alt ? (int) std::round (v.sampleAtX (p.x)) : v.snapSample (p.x, fine)) - dragStart;
        return;
    }

    if (left && e.mods.isCommandDown() && viewSpan < 0.999 && ! inStepBand (e) && ! lengthArea().contains (p))
    {
        viewStartAtDown = viewStart;
        // Above y = 61 a Ctrl press does not pan. It falls through and may begin a region drag
        // below.
        panning = p.y >= 61.0f;
        if (panning)
            return;
    }

    panning = false;
    viewStartAtDown = viewStart;
    if (left && v.hasLoop() && v.inWaveDragArea (p))
    {
        // Handle 4 draws a new part from this fixed point. dragStart and dragEnd keep the present
        // region until the pointer has moved 4 pixels sideways.
        dragAnchor = alt ? v.freeSample (p.x) : v.snapSample (p.x, fine);
        dragStart = v.loop->regionStart;
        dragEnd = v.loop->regionEnd;
        dragHandle = 4;
        dragLoop = v.loop;
    }
}

void LoopDisplay::mouseDrag (const juce::MouseEvent& e)
{
    const auto v = view();
    const auto p = e.position;

    if (paintMode != 0)
    {
        // x is held inside the plot, so a pointer that runs out at the side goes on painting the
        // outermost visible step.
        const int k = v.slotAtX (juce::jlimit (24.0f, v.width - 25.0f, p.x));
        if (k < 0 || k == lastPainted)
            return;
        // A fast drag fills the steps it skipped over.
        const int from = lastPainted >= 0 ? lastPainted : k;
        // From step 3 to step 7 in one event, 3 to 7 are all painted. Painting 3 again changes
        // nothing, since paintValue is fixed for the stroke.
        for (int i = std::min (k, from); i <= std::max (k, from); ++i)
            stepPaint (i);
        lastPainted = k;
        repaint();
        return;
    }

    if (pillSlice >= 0)
    {
        // Once set, this stays set until the next press: moving 4 pixels up or down calls the step
        // off, even if the pointer comes back.
        if (std::abs (roundedDy (e)) >= 4)
            pillMoved = true;
        repaint();
        return;
    }

    if (dragHandle != 0)
    {
        if (dropDeadDrag())
            return;
        const bool fine = e.mods.isShiftDown();
        const int n = (int) v.fileLength();
        // The shortest part allowed: one beat, or a quarter beat with Shift. At 24000 samples a
        // beat that is 24000 or 6000.
        const int m = juce::roundToInt (v.beatSamples() * (fine ? 0.25 : 1.0));
        const int s = e.mods.isAltDown() ? v.freeSample (p.x) : v.snapSample (p.x, fine);

        // Each handle stops one minimum length short of the other. With the end at 48000 and m =
        // 24000, the start goes no further than 24000. The file's bounds come first, so near the
        // end of the file a part can be shorter than m.
        if (dragHandle == 1)
            dragStart = s < 0 ? 0 : std::min (s, std::max (dragEnd - m, 0));
        else if (dragHandle == 2)
            dragEnd = std::min (std::max (s, std::min (dragStart + m, n)), n);
        else if (dragHandle == 3)
        {
            // The length comes from the loop and not from the dragged values, so it stays the same
            // however far the part is pushed against either end.
            const int len = v.loop->regionEnd - v.loop->regionStart;
            dragStart = juce::jlimit (0, std::max (n - len, 0), s - grabOffset);
            dragEnd = dragStart + len;
        }
        else if (e.mouseWasDraggedSinceMouseDown() && std::abs (roundedDx (e)) >= 4)
        {
            int a = std::min (s, dragAnchor), b = std::max (s, dragAnchor);
            // A part that is too short grows from the anchor towards the pointer's side. Anchor
            // 50000, m = 24000 and s = 52000 give 50000 to 74000. If the file ends at 60000, the
            // part becomes 36000 to 60000 and keeps its length.
            if (b - a < m)
            {
                if (p.x >= e.mouseDownPosition.x)
                {
                    b = std::min (dragAnchor + m, n);
                    a = b - m;
                }
                else
                {
                    a = std::max (dragAnchor - m, 0);
                    b = a + m;
                }
            }
            // Needed when the file is shorter than m: a can then fall below 0 or b beyond n.
            dragStart = juce::jlimit (0, n, a);
            dragEnd = juce::jlimit (0, n, b);
        }
        repaint();
        return;
    }

    if (panning)
    {
        // Counted from the view at the press, so rounding does not add up over many events. With
        // viewSpan 0.25 and a plot of 800 pixels, dragging 80 to the right moves the view back by
        // 0.025.
        viewStart = juce::jlimit (0.0, 1.0 - viewSpan,
                                  viewStartAtDown - (double) roundedDx (e) / (double) v.plotWidth() * viewSpan);
        repaint();
    }
}

void LoopDisplay::mouseUp (const juce::MouseEvent& e)
{
    panning = false;

    if (paintMode != 0)
    {
        // The steps were already written while painting. Returning here keeps clickAt from
        // toggling the last one again.
        paintMode = 0;
        lastPainted = -1;
        return;
    }

    if (pillSlice >= 0)
    {
        // pillStep is -1 or 1 for the buttons and 0 for the number, where a single click does
        // nothing.
        if (! pillMoved && pillStep != 0)
        {
            // A slice number past 255 is not looked up in the table; its value counts as 0.
            const size_t s = (size_t) pillSlice;
            if (pillKind == 1)
                proc.setSliceDb (pillSlice, (s <= 255 ? proc.shuffler.sliceDb[s].load() : 0) + pillStep);
            else
                proc.setSlicePitch (pillSlice, (s <= 255 ? proc.shuffler.slicePitch[s].load() : 0) + pillStep);
        }
        pillSlice = -1;
        repaint();
        return;
    }

    if (dragHandle != 0)
    {
        if (dropDeadDrag())
            return;
        const bool click = isClick (e);
        // A waveform drag with under 4 pixels of sideways movement leaves the region alone. If it
        // was a click it goes on to clickAt, because this area can overlap the top band.
        if (dragHandle == 4 && (click || std::abs (roundedDx (e)) < 4))
        {
            dragHandle = 0;
            dragLoop.reset();
            if (click)
                clickAt (e, view());
            return;
        }
        dragHandle = 0;
        dragLoop.reset();
        // Pressing a handle without moving it sets no region.
        if (! click)
        {
            proc.setRegion (dragStart, dragEnd);
            repaintEditor();
        }
        repaint();
        return;
    }

    if (isClick (e))
        clickAt (e, view());
}

void LoopDisplay::clickAt (const juce::MouseEvent& e, const LoopView& v)
{
    const auto p = e.position;
    const bool right = e.mods.isRightButtonDown();
    if (! right && lengthArea().contains (p))
    {
        proc.cycleLength();
        repaint();
    }
    else if (onTopBand (v, p))
        openFxBar (v.slotAtX (p.x));
    else if (const int k = v.slotAtX (p.x); inStepBand (e) && k >= 0)
    {
        if (right)
            proc.toggleMute (k);
        else
            proc.toggleLock (k);
        repaint();
    }
}

void LoopDisplay::mouseDoubleClick (const juce::MouseEvent& e)
{
    // JUCE sends this after the second release, which has already acted as a
    // click; the rules below give the net effect of a double-click whichever
    // way round the two arrive.
    closeFxBar();
    const auto v = view();
    const auto p = e.position;

    int zone = 0;
    if (const int pill = pillAt (v, p, zone); pill != 0)
    {
        // Only the number resets. Two quick clicks on minus or plus must remain two steps.
        if (zone == 0)
        {
            if (pill == 2)
                proc.setSliceDb (hoverSlice, 0);
            else
                proc.setSlicePitch (hoverSlice, 0);
            repaint();
        }
        return;
    }

    if (v.handleAt (p) != 0)
    {
        // When the region already spans the whole file, the processor is not asked to set it
        // again.
        if (v.hasLoop() && (v.loop->regionStart != 0 || (double) v.loop->regionEnd < v.fileLength()))
        {
            proc.setRegion (0, (int) v.fileLength());
            repaintEditor();
        }
        return;
    }

    // Quick repeated clicks on steps or on the length must not reset the zoom.
    if (inStepBand (e) || lengthArea().contains (p))
        return;

    resetView();
    // The second click opens the effect bar over the slice now under the
    // pointer, as it does when the release follows the double-click.
    if (isClick (e) && onTopBand (view(), p))
        openFxBar (view().slotAtX (p.x));
}

void LoopDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (! proc.advanced)
        return;
    float dx = wheel.deltaX, dy = wheel.deltaY;
    // Undoes the system's reversed scrolling, so a wheel turn has the same effect under either
    // setting.
    if (wheel.isReversed)
    {
        dx = -dx;
        dy = -dy;
    }
    // X11 has no horizontal wheel: Shift turns the vertical one into it.
    if (e.mods.isShiftDown() && std::abs (dx) <= std::abs (dy))
    {
        dx = dy;
        dy = 0.0f;
    }

    // The move is a share of what is shown: dx = 0.5 shifts by half a view, whatever the zoom.
    if (std::abs (dx) > std::abs (dy))
        viewStart = juce::jlimit (0.0, 1.0 - viewSpan, viewStart - (double) dx * viewSpan);
    else if (dy != 0.0f)
    {
        // An exponential makes equal turns up and down cancel out: dy = 0.1 zooms by about 1.35,
        // and dy = -0.1 divides by the same.
        const double factor = std::exp (3.0 * (double) dy);
        const double t = juce::jlimit (0.0, 1.0, (double) (e.position.x - 24.0f) / (double) (getWidth() - 48));
        // The point under the pointer stays in place. From viewStart 0.2 and viewSpan 0.4 with t =
        // 0.5 the anchor is 0.4; at a span of 0.2 the view starts at 0.3, so 0.4 is still in the
        // middle. Only the clamp at the file's ends gives way on this.
        const double anchor = viewStart + viewSpan * t;
        viewSpan = juce::jlimit (1.0 / 32.0, 1.0, viewSpan / factor);
        viewStart = juce::jlimit (0.0, 1.0 - viewSpan, anchor - t * viewSpan);
    }
    repaint();
}
