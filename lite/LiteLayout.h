#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where every part of the LITE window sits in its 440 x 440 design space, by
// component ID. LiteEditor::resized reads this table and nothing else.
namespace litelayout
{
constexpr float designSize = 440.0f;

struct Place
{
    const char* id;
    int x, y, width, height;
};

// THRU is centred vertically on the mark: its top 57 plus half its height 100, minus 12.
constexpr std::array<Place, 8> places { {
    { "stage", 0, 44, 440, 226 },
    { "name", 14, 10, 250, 28 },
    { "mixKnob", 182, 288, 76, 76 },
    { "mixBox", 180, 366, 80, 24 },
    { "dragWav", 18, 404, 98, 24 },
    { "thru", 12, 145, 84, 24 },
    { "cut", 240, 13, 188, 24 },
    { "about", 0, 0, 440, 440 },
} };

// The place of a component ID; empty for an ID the table lacks.
[[nodiscard]] inline juce::Rectangle<int> boundsOf (juce::StringRef id)
{
    for (const auto& p : places)
        if (id == juce::StringRef (p.id))
            return { p.x, p.y, p.width, p.height };
    return {};
}
} // namespace litelayout
