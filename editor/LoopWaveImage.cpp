/*
 * Turns the loop's peak table into a row of bars and paints them through a cached image. layOut
 * has to run before draw: it fills laidOut from the view and from the player's per-slice pitch,
 * volume and skip values. draw compares laidOut and the theme, scale and width with those the
 * image was made from, and calls redraw on any difference. It then places the image with the
 * playing bars cut out and paints those bars directly.
 */
#include "editor/LoopWaveImage.h"

#include "engine/Shuffler.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float top = 56.0f;     // the waveform band, as the image covers it
constexpr float height = 120.0f;
constexpr float centre = 116.0f;
constexpr float halfHeight = 52.0f;
constexpr float clipMargin = 23.0f; // the display paints the loop inside x 23 .. w - 23

// Largest peak between the file fractions g0 and g1, or 0 without peaks. At least one entry is
// read, however narrow the range: with 1000 peaks and g0 = g1 = 0.5, a is 500 and e becomes 501.
float peakOver (const std::vector<float>& peaks, double g0, double g1)
{
    const int m = (int) peaks.size();
    if (m == 0)
        return 0.0f;
    // A range before the start or past the end of the file falls back to the first or last entry,
    // so the index stays valid.
    const int a = std::clamp ((int) (g0 * m), 0, m - 1);
    const int ceilEnd = (int) std::ceil (g1 * m);
    const int e = a >= ceilEnd ? a + 1 : std::min (ceilEnd, m);
    float peak = 0.0f;
    for (int i = a; i < e; ++i)
        peak = std::max (peak, peaks[(size_t) i]);
    return peak;
}
} // namespace

void LoopWaveImage::layOut (const LoopView& v, const Shuffler& player, int shownStart, int shownEnd,
                            const Theme& theme)
{
    const auto& loop = *v.loop;
    const auto& map = *v.map;
    const auto& peaks = loop.fullPeaks.empty() ? loop.peaks : loop.fullPeaks;
    const double n = v.fileLength(), r = v.regionLength(), s0 = v.regionStart(), l = v.loopBeats();
    const int slices = map.slices();
    const double cw = (double) v.plotWidth() / columns;
    // The two lambdas are inverses. With n = 1000, s0 = 200, r = 400 and l = 4, fraction 0.5 is
    // position 500 and beat 3, and beat 3 leads back to 0.5.
    const auto toBeat = [&] (double f) { return (f * n - s0) / r * l; };
    const auto toFraction = [&] (double beat) { return (beat / l * r + s0) / n; };

    for (int i = 0; i < columns; ++i)
    {
        const double f0 = v.viewStart + v.viewSpan * i / columns;
        const double f1 = v.viewStart + v.viewSpan * (i + 1) / columns;
        const double cs = (f0 + f1) / 2.0 * n;
        const double b = (cs - s0) / r * l;
        // Columns outside the region get -1 and keep their plain peak, with no pitch or gain
        // applied.
        const int s = b >= 0.0 && b < l ? v.sliceAtBeat (b) : -1;

        double g0 = f0, g1 = f1;
        float gain = 1.0f;
        bool empty = false;
        if (s >= 0 && s < slices && s < Shuffler::maxSteps)
        {
            const int p = player.slicePitch[(size_t) s].load();
            if (p != 0)
            {
                // The column shows the slice's sound as it plays at the pitched rate.
                const double q = std::pow (2.0, p / 12.0);
                // Distances from the slice's start are stretched by q. At +12, q is 2, so a column
                // half a beat into the slice shows the sound one beat in, and the second half of
                // the slice is empty.
                const double start = map.startBeats[(size_t) s];
                g0 = toFraction (start + (toBeat (f0) - start) * q);
                g1 = toFraction (start + (toBeat (f1) - start) * q);
                const double gEnd = toFraction (map.endBeatOf (s));
                // Without this stop, a slice pitched up would show the sound of the slice after
                // it.
                if (g0 >= gEnd)
                    empty = true;
                else
                    g1 = std::min (g1, gEnd);
            }
            const int d = player.sliceDb[(size_t) s].load();
            // Decibels to a factor: -6 gives about 0.5. Anything below -99 is full silence.
            gain = d == 0 ? 1.0f : (d < -99 ? 0.0f : std::pow (10.0f, (float) d / 20.0f));
        }
        const float peak = empty ? 0.0f : peakOver (peaks, g0, g1);
        // The power makes quiet parts smaller and the 0.02 keeps silence visible: a peak of 0.25
        // gives 0.125 + 0.02, so 7.54 of the 52 units, and a peak of 0 gives 1.04.
        const float h = std::max (1.0f, halfHeight * std::min (1.0f, std::pow (std::min (1.0f, gain * peak), 1.5f) + 0.02f));

        const bool skipped = s >= 0 && s < Shuffler::maxSteps && player.sliceSkipped[(size_t) s].load() != 0;
        auto& c = laidOut[(size_t) i];
        c.beat = b;
        // The column's centre decides, and the end is exclusive. A skipped slice keeps its bars
        // but loses the wave colour.
        c.inRegion = cs >= shownStart && cs < shownEnd && ! skipped;
        c.bar = { (float) (LoopView::plotLeft + i * cw + theme.barOffset * cw), centre - h,
                  (float) std::max (theme.barWidth * cw, 1.0), 2.0f * h };
    }
}

void LoopWaveImage::fillBar (juce::Graphics& g, const Column& c, const Theme& theme, bool playing)
{
    g.setColour (! c.inRegion ? theme.line : (playing ? theme.accent : theme.wave));
    g.fillRect (c.bar);
}

void LoopWaveImage::redraw (const LoopView& v, const Theme& theme, float scale)
{
    // Sizes are in physical pixels, rounded up so a fractional scale cuts nothing off. The minimum
    // of 1 keeps the image valid when the view is no wider than the two margins.
    const int w = std::max (1, (int) std::ceil ((v.width - 2.0f * clipMargin) * scale));
    const int h = (int) std::ceil (height * scale);
    if (image.isNull() || image.getWidth() != w || image.getHeight() != h)
        image = juce::Image (juce::Image::ARGB, w, h, true);
    else
        image.clear (image.getBounds());

    juce::Graphics g (image);
    // Moved first, then scaled: the display point (23, 56) lands on pixel (0, 0).
    g.addTransform (juce::AffineTransform::translation (-clipMargin, -top).scaled (scale));
    for (const auto& c : laidOut)
        fillBar (g, c, theme, false);

    // These four are what draw compares. The theme is remembered by its address, not by its
    // colours.
    imaged = laidOut;
    imagedTheme = &theme;
    imagedScale = scale;
    imagedWidth = v.width;
    ++redraws;
}

void LoopWaveImage::draw (juce::Graphics& g, const LoopView& v, const Theme& theme, double spanStart, double spanEnd)
{
    // The lower limit keeps 1 / scale finite further down.
    const float scale = std::max (0.01f, g.getInternalContext().getPhysicalPixelScaleFactor());
    if (image.isNull() || imaged != laidOut || imagedTheme != &theme || imagedScale != scale || imagedWidth != v.width)
        redraw (v, theme, scale);

    // The columns of the playing span are contiguous; they are left out of the
    // image and drawn live in their colours.
    int first = -1, last = -1;
    for (int i = 0; i < columns; ++i)
    {
        const auto& c = laidOut[(size_t) i];
        if (c.inRegion && c.beat >= spanStart && c.beat < spanEnd)
        {
            if (first < 0)
                first = i;
            last = i;
        }
    }

    // The inverse of the transform in redraw, so one image pixel falls on one screen pixel.
    const auto place = juce::AffineTransform::scale (1.0f / scale).translated (clipMargin, top);
    g.setOpacity (1.0f); // images take the opacity of the colour set last
    if (first < 0)
    {
        g.drawImageTransformed (image, place);
        return;
    }

    // Bars never touch (their gap is over a pixel), so a whole pixel boundary
    // lies between the live bars and their neighbours.
    const int left = first > 0 ? (int) std::ceil (laidOut[(size_t) first - 1].bar.getRight())
                               : (int) std::floor (laidOut[(size_t) first].bar.getX());
    // The neighbours' edges are rounded towards the live bars: a bar ending at 100.3 gives left =
    // 101, and one starting at 110.6 gives right = 110. At either end of the row there is no
    // neighbour, so the live bar's own edge is rounded outwards.
    const int right = last + 1 < columns ? (int) std::floor (laidOut[(size_t) last + 1].bar.getX())
                                         : (int) std::ceil (laidOut[(size_t) last].bar.getRight());
    {
        // The saved state brings the full clip back, or the live bars below would be clipped away
        // too.
        juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion ({ left, (int) top, right - left, (int) height });
        g.drawImageTransformed (image, place);
    }
    // The cut-out took every bar from first to last out of the image, so a skipped one in between
    // has to be drawn here as well, in its own colour.
    for (int i = first; i <= last; ++i)
    {
        const auto& c = laidOut[(size_t) i];
        fillBar (g, c, theme, c.inRegion && c.beat >= spanStart && c.beat < spanEnd);
    }
}
