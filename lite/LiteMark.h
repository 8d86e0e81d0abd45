#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The LITE mark's animation: where the first bone and the die stand at a
// moment of the 950 ms roll, read from two keyframe tables with smoothstep
// easing between keys. The second bone is the first one's mirror image.
// LiteEditor::drawMark draws with these; tests read them directly.
// Any thread (the tables are fixed at static initialisation).
namespace litemark
{
struct Pose
{
    float x = 0.0f;           // offset of the part's centre, mark units, right
    float y = 0.0f;           // offset, mark units, down
    float rotationDeg = 0.0f; // clockwise on screen
    float scale = 1.0f;       // around the part's centre
};

// progress < 0: at rest.
[[nodiscard]] Pose bonePose (float progress);
[[nodiscard]] Pose diePose (float progress);

// The pip centres of a face on a 100 x 100 face; face clamped to 1..6.
[[nodiscard]] const std::vector<juce::Point<float>>& pips (int face);

// Where the mark stands in the window's 440 x 440 design space.
[[nodiscard]] juce::Rectangle<float> markBox();

// The transform that places a part with pose p in a mark drawn into area.
[[nodiscard]] juce::AffineTransform place (const Pose& p, juce::Rectangle<float> area);
} // namespace litemark
