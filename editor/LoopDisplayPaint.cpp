/*
 * Draws the panel from back to front: surface, then the loop or the empty message, then the frame
 * and the drop outline. paintLoop keeps the slice content inside a clip and lifts it before the
 * handles, drag label and scroll bar go on top. During a region drag the handles, label and
 * waveform use dragStart and dragEnd in place of the loop's own region, so the preview shows
 * before anything is committed.
 */
#include "editor/LoopDisplay.h"

#include "editor/CentredCaps.h"
#include "look/LookFont.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The whole display in one pass, from one copy of the loop and slice map and
// the live pattern tables. Nothing here changes state but checkLoop's resets.

namespace
{
// Measuring and drawing must use the same letter spacing, or right-aligned and centred text ends
// up off its place.
constexpr float spacing = 1.54f;

juce::Colour alpha (juce::Colour c, juce::uint8 a) { return c.withAlpha (a); }
} // namespace

void LoopDisplay::paint (juce::Graphics& g)
{
    // Comes before view(), so that everything drawn below already reflects its resets.
    checkLoop();
    const auto& theme = owner.theme();
    const float w = (float) getWidth(), h = (float) getHeight();

    g.setColour (theme.surface);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);

    const auto v = view();
    // A loop that has no slices falls through both branches and shows just the panel and its
    // frame.
    if (v.hasSlices())
        paintLoop (g, v, theme);
    else if (! v.hasLoop())
        paintEmpty (g, theme);

    // The frame covers the panel's outer corners with the window's colour.
    juce::Path corners;
    // With the even-odd rule the rounded panel is a hole in the larger rectangle, so only the
    // corners outside it are filled.
    corners.addRectangle (-2.0f, -2.0f, w + 4.0f, h + 4.0f);
    corners.addRoundedRectangle (0.0f, 0.0f, w, h, 10.0f);
    corners.setUsingNonZeroWinding (false);
    g.setColour (theme.background);
    g.fillPath (corners);
    g.setColour (theme.line);
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 10.0f, 1.0f);

    if (dragOver)
    {
        juce::Path outline, dashed;
        outline.addRoundedRectangle (6.0f, 6.0f, w - 12.0f, h - 12.0f, 6.0f);
        const float dashes[] = { 3.0f, 3.0f };
        // createDashedStroke yields the outline of the dashes, which is why the result is filled
        // and not stroked.
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (theme.accent);
        g.fillPath (dashed);
    }
}

void LoopDisplay::paintLoop (juce::Graphics& g, const LoopView& v, const Theme& theme)
{
    const auto& loop = *v.loop;
    const auto& map = *v.map;
    const float w = v.width;
    const int n = map.slices();
    const int shownStart = dragHandle != 0 ? dragStart : loop.regionStart;
    const int shownEnd = dragHandle != 0 ? dragEnd : loop.regionEnd;

    const bool running = proc.diceRunning.load();
    const int playingStep = running ? proc.shuffler.playingStep.load() : -1;
    // The player's number is read apart from this copy of the map. One beyond the map's count is
    // dropped, as it would index past startBeats.
    int playingSlice = running ? proc.shuffler.playingSlice.load() : -1;
    if (playingSlice >= n)
        playingSlice = -1;
    const double spanStart = playingSlice >= 0 ? map.startBeats[(size_t) playingSlice] : 0.0;
    const double spanEnd = playingSlice >= 0 ? map.endBeatOf (playingSlice) : 0.0;

    {
        // Keeps slices and steps that run out of a zoomed view off the side margins. The scope
        // ends before the handles are drawn.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::Rectangle<float> (23.0f, 0.0f, w - 46.0f, (float) getHeight()).toNearestInt());

        g.setColour (theme.line);
        // Starts at 1 because the left edge of the first slice divides nothing. Rounding x keeps
        // the 1 pixel line sharp.
        for (int i = 1; i < n; ++i)
        {
            const float x = std::round (v.sliceLeft (i));
            if (x >= 23.0f && x <= w - 23.0f)
                g.fillRect (x, 56.0f, 1.0f, 120.0f);
        }

        // The tint goes down before the waveform, so it lies behind it.
        if (playingSlice >= 0)
        {
            const float x0 = v.sliceLeft (playingSlice);
            g.setColour (alpha (theme.accent, 0x22));
            g.fillRect (x0, 56.0f, v.sliceRight (playingSlice) - x0, 120.0f);
        }

        // The layout has to precede draw. It takes the shown region, so the waveform follows a
        // drag.
        wave.layOut (v, proc.shuffler, shownStart, shownEnd, theme);
        // During a region drag the playing slice is not highlighted.
        if (dragHandle != 0)
            wave.draw (g, v, theme, 0.0, 0.0);
        else
            wave.draw (g, v, theme, spanStart, spanEnd);

        if (v.advanced)
            paintRuleLabels (g, v, theme);
        paintHitLetters (g, v, theme);
        paintPills (g, v, theme);

        // A negative beat means there is no position to show. The line is 1.5 wide, hence the
        // shift of 0.75 to centre it.
        const double beat = proc.shuffler.playingBeat.load();
        if (running && beat >= 0.0)
        {
            g.setColour (theme.accent);
            g.fillRect (v.beatX (beat) - 0.75f, 56.0f, 1.5f, 120.0f);
        }

        paintSteps (g, v, theme, playingStep);
    }

    paintHandles (g, v, theme, shownStart, shownEnd);
    if (dragHandle != 0)
        paintDragLabel (g, v, theme, shownStart, shownEnd);

    // The scroll bar appears only when zoomed. With a plot of 800 pixels, viewStart 0.5 and
    // viewSpan 0.25 the thumb starts 400 in and is 200 long; it never gets shorter than 4.
    if (viewSpan < 0.999)
    {
        const float p = v.plotWidth();
        g.setColour (theme.line);
        g.fillRoundedRectangle ((float) LoopView::plotLeft, (float) getHeight() - 9.0f, p, 2.0f, 1.0f);
        g.setColour (theme.textDim);
        g.fillRoundedRectangle (LoopView::plotLeft + (float) viewStart * p, (float) getHeight() - 9.5f,
                                std::max ((float) viewSpan * p, 4.0f), 3.0f, 1.5f);
    }

    drawBarsLabel (g);
    paintLengthOrStatus (g, v, theme);
}

void LoopDisplay::paintHandles (juce::Graphics& g, const LoopView& v, const Theme& theme, int shownStart, int shownEnd)
{
    const float w = v.width;
    const float xs = v.sampleX (shownStart), xe = v.sampleX (shownEnd);
    // The handles take the accent colour during a drag or when the region leaves out some of the
    // file. With the whole file in use they stay dim and the bar between them is not drawn.
    const bool partial = dragHandle != 0 || v.loop->regionStart != 0 || (double) v.loop->regionEnd < v.fileLength();
    const auto colour = partial ? theme.accent : theme.textDim;

    if (partial)
    {
        // The bar starts 15 pixels inside each handle to clear the flags, which reach 14.75
        // inwards. When the handles are too close together, b is not above a and there is no bar.
        const float a = std::max (xs + 15.0f, 24.0f), b = std::min (xe - 15.0f, w - 24.0f);
        if (b > a)
        {
            g.setColour (alpha (colour, 0x73));
            g.fillRect (a, 50.0f, b - a, 2.0f);
        }
    }

    const auto handle = [&] (float x, float flagX, float grip0)
    {
        // In a zoomed view a handle may lie outside the plot. It is left out, not pinned to the
        // edge.
        if (x < 22.0f || x > w - 22.0f)
            return;
        g.setColour (colour);
        g.fillRect (x - 1.25f, 42.0f, 2.5f, 134.0f);
        g.fillRoundedRectangle (flagX, 42.0f, 16.0f, 18.0f, 3.0f);
        g.setColour (alpha (theme.surface, 0xcc));
        g.fillRect (grip0, 47.0f, 1.0f, 8.0f);
        g.fillRect (grip0 + 4.0f, 47.0f, 1.0f, 8.0f);
    };
    // Both flags point into the part: the start flag begins at the line's left edge, and the end
    // flag finishes at the line's right edge (-14.75 + 16 = 1.25).
    handle (xs, xs - 1.25f, xs + 4.25f);
    handle (xe, xe - 14.75f, xe - 9.25f);
}

void LoopDisplay::paintDragLabel (juce::Graphics& g, const LoopView& v, const Theme& theme, int shownStart, int shownEnd)
{
    const float w = v.width;
    const double len = (shownEnd - shownStart) / v.beatSamples();
    juce::String text;
    // A bar is four beats. 8.02 beats are 2.005 bars, near enough for "2 BARS"; 6 beats fail the
    // bar test and read "6 BEATS"; 2.5 reads "2.50 BEATS". The limit of 3.99 lets a single bar
    // through that rounding left slightly short.
    const double bars = std::round (len / 4.0);
    if (len >= 3.99 && std::abs (len / 4.0 - bars) <= 0.01)
        text << (int) bars << (bars == 1.0 ? " BAR" : " BARS");
    else if (std::abs (len - std::round (len)) <= 0.005) // a snapped length on a grid of fractional beats
        text << (int) std::round (len) << " BEATS";
    else
        text << juce::String (len, 2) << " BEATS";

    const auto font = LookFont::font (11.0f, false);
    const float tw = LookFont::spacedWidth (font, text, spacing);
    const float xs = v.sampleX (shownStart), xe = v.sampleX (shownEnd);
    // Centres the text on the visible stretch of the part, then keeps it inside the plot. Where
    // both limits cannot be met, one of them gives way and the text may run over a margin.
    const float mid = (std::max (xs, 24.0f) + std::min (xe, w - 24.0f) - tw) / 2.0f;
    const float x = mid < 24.0f ? 24.0f : std::min (mid, w - 24.0f - tw);
    // This patch hides the bar and any flags behind the text, so the label has to be drawn after
    // paintHandles.
    g.setColour (theme.surface);
    g.fillRect (x - 6.0f, 42.0f, tw + 12.0f, 18.0f);
    g.setColour (theme.accent);
    LookFont::drawSpaced (g, font, text, x, centredBaseline (font, 51.0f), spacing);
}

void LoopDisplay::paintLengthOrStatus (juce::Graphics& g, const LoopView& v, const Theme& theme)
{
    const auto area = lengthArea();
    const auto font = LookFont::font (11.0f, false);
    const float baseline = centredBaseline (font, area.getCentreY());
    // Status takes the place of the length while either mode is on, and THRU wins if both are.
    // Status is aligned to the right edge of the area, the length to the left.
    if (proc.thru.load() || proc.captureRecording.load())
    {
        const auto text = juce::String (proc.thru.load() ? "THRU: " : "CAPTURE: ") + proc.recStatus();
        g.setColour (theme.accent);
        LookFont::drawSpaced (g, font, text, area.getRight() - LookFont::spacedWidth (font, text, spacing), baseline,
                              spacing);
        return;
    }
    g.setColour (theme.textDim);
    LookFont::drawSpaced (g, font, lengthText (*v.loop).toUpperCase(), area.getX(), baseline, spacing);
}

void LoopDisplay::paintEmpty (juce::Graphics& g, const Theme& theme)
{
    const float w = (float) getWidth();
    // The same choice as in paintLengthOrStatus, since with no loop that method is not reached and
    // the status needs another place.
    if (proc.thru.load() || proc.captureRecording.load())
    {
        g.setColour (theme.accent);
        drawCentredCaps (g, juce::String (proc.thru.load() ? "THRU: " : "CAPTURE: ") + proc.recStatus(), w / 2.0f,
                         140.0f, 16.0f);
    }
    else
    {
        g.setColour (theme.text);
        g.setFont (LookFont::font (22.0f, false));
        g.drawText ("Drop a loop or folder here", juce::Rectangle<float> (24.0f, 110.0f, w - 48.0f, 30.0f),
                    juce::Justification::centred, false);
        g.setColour (theme.textDim);
        drawCentredCaps (g, "or capture what plays on this track", w / 2.0f, 146.0f, 16.0f);
    }
    drawBarsLabel (g);
}
