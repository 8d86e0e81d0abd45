/*
 * Converts between samples of the file, beats of the loop and pixels of the plot. sampleAtX and
 * sampleX are inverses and carry the zoom window; beats are first spread over the region and then
 * go through sampleX, so slices, pills and handles line up at any zoom. viewSpan must not be 0,
 * and the width must exceed the two margins.
 */
#include "editor/LoopView.h"

#include <algorithm>
#include <cmath>

double LoopView::fileLength() const noexcept
{
    if (loop == nullptr)
        return 1.0;
    const int n = loop->full != nullptr ? loop->full->getNumSamples() : loop->audio.getNumSamples();
    return (double) std::max (n, 1);
}

double LoopView::regionLength() const noexcept
{
    return loop != nullptr ? (double) std::max (loop->audio.getNumSamples(), 1) : 1.0;
}

double LoopView::regionStart() const noexcept { return loop != nullptr ? (double) loop->regionStart : 0.0; }

double LoopView::loopBeats() const noexcept { return map != nullptr ? map->lengthBeats : 0.0; }

double LoopView::sampleAtX (float x) const noexcept
{
    if (loop == nullptr)
        return 0.0;
    // At width 672 the plot is 624 wide. With viewStart 0.25, viewSpan 0.5 and 96000 samples, x
    // 336 is halfway: 96000 * (0.25 + 0.25) = 48000.
    return fileLength() * (viewStart + viewSpan * (double) (x - plotLeft) / (double) plotWidth());
}

float LoopView::sampleX (double sample) const noexcept
{
    return plotLeft + plotWidth() * (float) ((sample / fileLength() - viewStart) / viewSpan);
}

float LoopView::beatX (double beat) const noexcept
{
    const double l = loopBeats();
    if (loop == nullptr || map == nullptr || l <= 0.0)
        return 0.0f;
    return sampleX (beat / l * regionLength() + regionStart());
}

int LoopView::sliceAtBeat (double b) const noexcept
{
    // Needs a map and ascending starts. With starts 0, 1 and 2.5, beat 1 gives k = 2 and so slice
    // 1; a beat before the first start gives k = 0, which is raised to give slice 0.
    const auto& starts = map->startBeats;
    const auto k = (int) (std::upper_bound (starts.begin(), starts.end(), b) - starts.begin());
    return std::max (k, 1) - 1;
}

int LoopView::slotAtX (float x) const noexcept
{
    if (! hasSlices() || x < plotLeft || x >= plotRight())
        return -1;
    const double l = loopBeats();
    const double b = (sampleAtX (x) - regionStart()) / regionLength() * l;
    // The plot can show file outside the region, where there are no slices.
    if (b < 0.0 || b >= l)
        return -1;
    return sliceAtBeat (b);
}

float LoopView::sliceLeft (int s) const noexcept { return beatX (map->startBeats[(size_t) s]); }

float LoopView::sliceRight (int s) const noexcept { return beatX (map->endBeatOf (s)); }

juce::Rectangle<float> LoopView::pitchPill (int slice) const noexcept
{
    if (! advanced || ! hasSlices() || slice < 0 || slice >= slices())
        return {};
    const float x0 = sliceLeft (slice);
    const float x1 = sliceRight (slice);
    const float sw = x1 - x0;
    if (sw < 22.0f)
        return {};
    // The pill steps down with the slice: 70 px gives 56, 55 px gives 46, 30 px gives 26. One that
    // would cross the plot's edge is dropped, not cut.
    const float pw = sw >= 62.0f ? 56.0f : (sw >= 52.0f ? 46.0f : std::min (28.0f, sw - 4.0f));
    const float x = x1 - pw - 3.0f;
    if (x < plotLeft || x + pw > plotRight())
        return {};
    return { x, 156.0f, pw, 16.0f };
}

int LoopView::handleAt (juce::Point<float> p) const noexcept
{
    if (loop == nullptr || p.y < 39.0f || p.y > 176.0f)
        return 0;
    const float xs = sampleX (loop->regionStart);
    const float xe = sampleX (loop->regionEnd);
    // Down to y 62 a handle reaches 18 px into the region; below that, less than 6 px from its
    // edge. The start is tested first, so it wins where the two overlap.
    if (xs - 5.0f <= p.x && p.x <= xs + 18.0f && (p.y <= 62.0f || std::abs (p.x - xs) < 6.0f))
        return 1;
    if (xe - 18.0f <= p.x && p.x <= xe + 5.0f && (p.y <= 62.0f || std::abs (p.x - xe) < 6.0f))
        return 2;
    // A region that covers the whole file has no room to move, so it gets no bar.
    const bool whole = loop->regionStart == 0 && (double) loop->regionEnd >= fileLength();
    if (p.y <= 62.0f && xs < p.x && p.x < xe && ! whole)
        return 3;
    return 0;
}

double LoopView::beatSamples() const noexcept
{
    if (loop == nullptr)
        return 0.0;
    const int r = loop->audio.getNumSamples();
    // 88200 samples, 4 beats and 44100 Hz give 120 BPM and 22050 samples per beat.
    const double bpm = r > 0 ? loop->beats * 60.0 * loop->sampleRate / r : 120.0;
    return 60.0 * loop->sampleRate / bpm;
}

int LoopView::snapSample (float x, bool fine) const noexcept
{
    if (loop == nullptr)
        return 0;
    const double grid = beatSamples() * (fine ? 0.25 : 1.0);
    // The inner round picks the grid line, the outer one a whole sample. With a grid of 22050,
    // sample 30000 snaps to 22050; when fine (5512.5), to 27563. Clamping comes last, so the
    // file's end can be returned off the grid.
    const double r = std::round (std::round (sampleAtX (x) / grid) * grid);
    return (int) std::clamp (r, 0.0, fileLength());
}

int LoopView::freeSample (float x) const noexcept
{
    if (loop == nullptr)
        return 0;
    return (int) std::clamp (std::round (sampleAtX (x)), 0.0, fileLength());
}
