/*
 * Turns a roll's progress into the picture of two bones and a die. lookUp eases between two keys
 * of a table to get a pose, place makes that pose a transform, and drawMark sends paths built in a
 * 200-unit box through it. Nothing is kept between calls, so the caller supplies the progress and
 * the face each time.
 */
#include "lite/LiteMark.h"

#include "lite/LiteEditor.h"

#include <array>

namespace
{
// One keyframe. The times t must rise along a table, because lookUp stops at the first key that is
// not before p.
struct Key
{
    float t;
    float x;
    float y;
    float rotationDeg;
    float scale;
};

// The bone flies out to the left, shrinking and turning back over its
// shoulder, then drops and comes home after one whole turn.
const std::vector<Key> boneKeys {
    { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f },
    { 0.35f, -150.0f, -30.0f, -200.0f, 0.62f },
    { 0.62f, -150.0f, 14.0f, -310.0f, 0.62f },
    { 1.0f, 0.0f, 0.0f, -360.0f, 1.0f },
};

// The die jumps, turns, falls back with a small bounce and settles on a
// whole turn.
const std::vector<Key> dieKeys {
    { 0.0f, 0.0f, 0.0f, 0.0f, 1.0f },
    { 0.15f, 0.0f, -26.0f, 90.0f, 1.08f },
    { 0.35f, 0.0f, -34.0f, 250.0f, 1.12f },
    { 0.6f, 0.0f, -6.0f, 380.0f, 1.02f },
    { 0.75f, 0.0f, 4.0f, 352.0f, 0.97f },
    { 0.88f, 0.0f, -3.0f, 362.0f, 1.0f },
    { 1.0f, 0.0f, 0.0f, 360.0f, 1.0f },
};

// The top, 57, also fixes THRU's y in litelayout::places; move both together.
const juce::Rectangle<float> markBoxInWindow { 120.0f, 57.0f, 200.0f, 200.0f };

litemark::Pose poseOf (const Key& k)
{
    return { k.x, k.y, k.rotationDeg, k.scale };
}

// Example for the bone at p = 0.175: halfway to the key at 0.35, u and w are both 0.5, which gives
// x -75, y -15, rotation -100 and scale 0.81. The easing is flat at both ends, so a part slows
// down at each key.
litemark::Pose lookUp (const std::vector<Key>& keys, float p)
{
    if (p < 0.0f || keys.empty())
        return {};
    if (p <= keys.front().t)
        return poseOf (keys.front());

    for (size_t i = 1; i < keys.size(); ++i)
    {
        const auto& k = keys[i];
        if (p <= k.t)
        {
            const auto& j = keys[i - 1];
            const float u = (p - j.t) / juce::jmax (k.t - j.t, 0.0001f);
            const float w = u * u * (3.0f - 2.0f * u);
            auto mix = [w] (float a, float b) { return a + w * (b - a); };
            return { mix (j.x, k.x), mix (j.y, k.y), mix (j.rotationDeg, k.rotationDeg), mix (j.scale, k.scale) };
        }
    }
    // Past the last key the part holds its final pose, a whole turn that looks the same as rest.
    return poseOf (keys.back());
}
} // namespace

litemark::Pose litemark::bonePose (float progress)
{
    return lookUp (boneKeys, progress);
}

litemark::Pose litemark::diePose (float progress)
{
    return lookUp (dieKeys, progress);
}

juce::Rectangle<float> litemark::markBox()
{
    return markBoxInWindow;
}

const std::vector<juce::Point<float>>& litemark::pips (int face)
{
    using P = juce::Point<float>;
    static const std::array<std::vector<P>, 6> faces {
        std::vector<P> { { 50, 50 } },
        std::vector<P> { { 30, 30 }, { 70, 70 } },
        std::vector<P> { { 28, 28 }, { 50, 50 }, { 72, 72 } },
        std::vector<P> { { 30, 30 }, { 70, 30 }, { 30, 70 }, { 70, 70 } },
        std::vector<P> { { 28, 28 }, { 72, 28 }, { 50, 50 }, { 28, 72 }, { 72, 72 } },
        std::vector<P> { { 30, 26 }, { 70, 26 }, { 30, 50 }, { 70, 50 }, { 30, 74 }, { 70, 74 } },
    };
    // The clamp comes before the index, so face 0 gives the one and face 9 the six.
    return faces[(size_t) juce::jlimit (1, 6, face) - 1];
}

// The order matters: the box's centre (100, 100) goes to the origin first, so scale and rotation
// act around it, and the pose's offset is added on the way back. Only the area's width sets the
// size, so in an area 100 wide an offset of -150 becomes -75.
juce::AffineTransform litemark::place (const Pose& p, juce::Rectangle<float> area)
{
    return juce::AffineTransform::translation (-100.0f, -100.0f)
        .scaled (p.scale)
        .rotated (juce::degreesToRadians (p.rotationDeg))
        .translated (100.0f + p.x, 100.0f + p.y)
        .scaled (area.getWidth() / 200.0f)
        .translated (area.getX(), area.getY());
}

void LiteEditor::drawMark (juce::Graphics& g, juce::Rectangle<float> area, const Theme& theme, float progress, int face)
{
    juce::Path bone;
    {
        juce::Path shaft;
        shaft.startNewSubPath (34.0f, 34.0f);
        shaft.lineTo (166.0f, 166.0f);
        juce::PathStrokeType (15.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
            .createStrokedPath (bone, shaft);
        // Two round knobs at each end of the shaft, placed symmetrically about its diagonal. They
        // are added after createStrokedPath, which clears the path it writes to.
        for (auto [x, y] : { std::pair { 24.5f, 9.5f }, { 9.5f, 24.5f }, { 150.5f, 165.5f }, { 165.5f, 150.5f } })
            bone.addEllipse (x, y, 25.0f, 25.0f);
        // Knobs and shaft overlap; an even-odd fill would leave holes there.
        bone.setUsingNonZeroWinding (true);
    }

    const auto b = litemark::bonePose (progress);
    g.setColour (theme.text);
    g.fillPath (bone, litemark::place (b, area));
    // The second bone mirrors the first about the box's vertical centre line.
    const auto mirror = juce::AffineTransform (-1.0f, 0.0f, 200.0f, 0.0f, 1.0f, 0.0f);
    // The path is mirrored first, then posed with x and rotation negated, so the whole flight is
    // mirrored too: -150 and -200 degrees become 150 and 200.
    g.fillPath (bone, mirror.followedBy (litemark::place ({ -b.x, b.y, -b.rotationDeg, b.scale }, area)));

    // The die is drawn after the bones so that its surface hides their crossing.
    const auto dieAt = litemark::place (litemark::diePose (progress), area);
    juce::Path body;
    body.addRoundedRectangle (53.0f, 53.0f, 94.0f, 94.0f, 22.0f);
    g.setColour (theme.surface);
    g.fillPath (body, dieAt);
    // The outline keeps its width in the caller's units, whatever the mark's size.
    body.applyTransform (dieAt);
    g.setColour (theme.text);
    g.strokePath (body, juce::PathStrokeType (8.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    juce::Path dots;
    // Maps the 100-unit face onto the 94-unit body that starts at 53: a pip at 50 lands on 100,
    // the centre. 8.6 is the dot's radius.
    for (auto pip : litemark::pips (face))
        dots.addEllipse (53.0f + 0.94f * pip.x - 8.6f, 53.0f + 0.94f * pip.y - 8.6f, 17.2f, 17.2f);
    g.fillPath (dots, dieAt);
}
