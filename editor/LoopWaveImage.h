#pragma once

#include "editor/LoopView.h"
#include "look/Theme.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

class Shuffler;

// The loop display's waveform: exactly 192 bars across the plot, each the
// largest peak its column covers (with the slice's pitch and volume applied),
// drawn once into an image at the screen's pixel scale and redrawn only when a
// bar or its colour changes. Only the bars of the playing slice are drawn live
// over it, so the playhead moving costs a few rectangles. Message thread only.
class LoopWaveImage
{
public:
    static constexpr int columns = 192;

    struct Column
    {
        juce::Rectangle<float> bar;
        double beat = -1.0;  // beat of the region under the column's centre
        bool inRegion = false; // drawn in the wave colour (else the line colour)

        bool operator== (const Column&) const = default;
    };

    // Works out the bars for this view, the shown region [shownStart,
    // shownEnd) and the slice tables of the player.
    void layOut (const LoopView& v, const Shuffler& player, int shownStart, int shownEnd, const Theme& theme);

    // Draws the bars; columns in the wave colour whose beat lies in
    // [spanStart, spanEnd) take the accent colour. The image is redrawn first
    // when the bars, the palette or the pixel scale changed.
    void draw (juce::Graphics& g, const LoopView& v, const Theme& theme, double spanStart, double spanEnd);

    [[nodiscard]] const std::array<Column, columns>& bars() const noexcept { return laidOut; }
    // How often the image was drawn anew (for tests of the cache).
    int redraws = 0;

private:
    std::array<Column, columns> laidOut {};
    std::array<Column, columns> imaged {};
    const Theme* imagedTheme = nullptr;
    float imagedScale = 0.0f;
    float imagedWidth = 0.0f;
    juce::Image image;

    void redraw (const LoopView& v, const Theme& theme, float scale);
    static void fillBar (juce::Graphics& g, const Column& c, const Theme& theme, bool playing);
};
