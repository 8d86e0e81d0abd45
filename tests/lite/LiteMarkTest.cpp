#include "lite/LiteMark.h"
#include "tests/lite/LiteFixture.h"

namespace
{
using litemark::Pose;

void expectPose (const Pose& actual, const Pose& expected)
{
    EXPECT_NEAR (actual.x, expected.x, 1e-4f);
    EXPECT_NEAR (actual.y, expected.y, 1e-4f);
    EXPECT_NEAR (actual.rotationDeg, expected.rotationDeg, 1e-3f);
    EXPECT_NEAR (actual.scale, expected.scale, 1e-5f);
}

// The mark drawn alone on black at 2 pixels per unit.
juce::Image markImage (float progress, int face, const Theme& theme = Theme::light(), float width = 400.0f)
{
    juce::Image image (juce::Image::ARGB, 400, 400, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    LiteEditor::drawMark (g, { 0.0f, 0.0f, width, width }, theme, progress, face);
    return image;
}

bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (LiteMark, PosesFollowTheKeysWithSmoothstepBetween)
{
    struct Case
    {
        float progress;
        Pose pose;
    };
    // Halfway between two keys smoothstep gives exactly the mean.
    const Case bone[] = {
        { -1.0f, { 0, 0, 0, 1 } },          { 0.0f, { 0, 0, 0, 1 } },
        { 0.35f, { -150, -30, -200, 0.62f } }, { 0.485f, { -150, -8, -255, 0.62f } },
        { 0.62f, { -150, 14, -310, 0.62f } },  { 0.81f, { -75, 7, -335, 0.81f } },
        { 1.0f, { 0, 0, -360, 1 } },        { 1.5f, { 0, 0, -360, 1 } },
    };
    const Case die[] = {
        { -1.0f, { 0, 0, 0, 1 } },        { 0.0f, { 0, 0, 0, 1 } },       { 0.15f, { 0, -26, 90, 1.08f } },
        { 0.35f, { 0, -34, 250, 1.12f } }, { 0.675f, { 0, -1, 366, 0.995f } }, { 0.88f, { 0, -3, 362, 1 } },
        { 1.0f, { 0, 0, 360, 1 } },
    };
    for (const auto& c : bone)
    {
        SCOPED_TRACE ("bone at " + std::to_string (c.progress));
        expectPose (litemark::bonePose (c.progress), c.pose);
    }
    for (const auto& c : die)
    {
        SCOPED_TRACE ("die at " + std::to_string (c.progress));
        expectPose (litemark::diePose (c.progress), c.pose);
    }
    // Easing: a quarter of the way from the first key the value is 5/32 of the span.
    EXPECT_NEAR (litemark::bonePose (0.35f * 0.25f).x, -150.0f * 0.15625f, 1e-3f);
}

TEST (LiteMark, RestsAtTheStartAndTheEndOfTheRoll)
{
    const auto still = markImage (-1.0f, 5);
    EXPECT_TRUE (sameImage (still, markImage (0.0f, 5)));
    // The last keys are whole turns, so the end looks like the rest.
    const auto end = markImage (1.0f, 5);
    int differing = 0;
    for (int y = 0; y < 400; y += 2)
        for (int x = 0; x < 400; x += 2)
            differing += lite_test::near (still.getPixelAt (x, y), end.getPixelAt (x, y), 8) ? 0 : 1;
    EXPECT_LT (differing, 40) << "only anti-aliased edges may differ";
    EXPECT_FALSE (sameImage (still, markImage (0.35f, 5)));
}

TEST (LiteMark, EachFaceShowsItsPipsAndOutOfRangeFacesAreClamped)
{
    const auto& theme = Theme::light();
    for (int face = 1; face <= 6; ++face)
    {
        SCOPED_TRACE (face);
        const auto image = markImage (-1.0f, face);
        for (auto pip : litemark::pips (face))
        {
            // 2 pixels per unit; the 100-unit face sits on the die's 94 units from 53.
            const auto at = image.getPixelAt ((int) (2.0f * (53.0f + 0.94f * pip.x)), (int) (2.0f * (53.0f + 0.94f * pip.y)));
            EXPECT_TRUE (lite_test::near (at, theme.text)) << at.toDisplayString (true);
        }
        EXPECT_EQ (litemark::pips (face).size(), (size_t) face);
    }
    // The face's free middle row of the four shows the die's surface.
    const auto four = markImage (-1.0f, 4);
    EXPECT_TRUE (lite_test::near (four.getPixelAt (200, 200), theme.surface));

    EXPECT_TRUE (sameImage (markImage (-1.0f, 7), markImage (-1.0f, 6)));
    EXPECT_TRUE (sameImage (markImage (-1.0f, 0), markImage (-1.0f, 1)));
    EXPECT_TRUE (sameImage (markImage (-1.0f, -3), markImage (-1.0f, 1)));
}

TEST (LiteMark, BonesMirrorEachOtherDuringTheRoll)
{
    // At 35 % the first bone is 150 units left, the second 150 right: the
    // picture is symmetric about the box's centre line except for the die's turn.
    const auto& theme = Theme::light();
    // The bones' centres lie outside the mark's box, so draw on a wider canvas.
    juce::Image wide (juce::Image::ARGB, 800, 400, true);
    {
        juce::Graphics g (wide);
        g.fillAll (juce::Colours::black);
        LiteEditor::drawMark (g, { 200.0f, 0.0f, 400.0f, 400.0f }, theme, 0.35f, 5);
    }
    // The bone centres, in pixels: 200 + 2 * (100 -/+ 150), 2 * (100 - 30).
    EXPECT_TRUE (lite_test::near (wide.getPixelAt (100, 140), theme.text));
    EXPECT_TRUE (lite_test::near (wide.getPixelAt (700, 140), theme.text));
    // Nothing of the bones is left where they cross at rest.
    EXPECT_TRUE (lite_test::near (wide.getPixelAt (200 + 2 * 30, 2 * 30), juce::Colours::black));
}

TEST (LiteMark, SmallAreaDrawsTheMarkToScaleWithTheSameOutlineWidth)
{
    const auto& theme = Theme::dark();
    // 56 units wide: 0.28 of the design size, as on the About panel.
    juce::Image image (juce::Image::ARGB, 112, 112, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        LiteEditor::drawMark (g, { 0.0f, 0.0f, 56.0f, 56.0f }, theme, -1.0f, 1);
    }
    // The single pip at the centre (28, 28) and the outline at the die's edge:
    // 53 * 0.28 = 14.84 units, stroked 8 units wide in the caller's units.
    EXPECT_TRUE (lite_test::near (image.getPixelAt (56, 56), theme.text));
    EXPECT_TRUE (lite_test::near (image.getPixelAt (56, (int) (2.0f * (14.84f + 2.5f))), theme.text));
    EXPECT_TRUE (lite_test::near (image.getPixelAt (111, 56), juce::Colours::black));
}
