#include "EditorRig.h"

using namespace editor_test;

namespace
{
double savedScale (double fallback)
{
    return ThemeSetting::file()->getDoubleValue ("scale", fallback);
}

void writeSetting (const juce::String& key, const juce::var& value)
{
    auto settings = ThemeSetting::file();
    settings->setValue (key, value);
    ASSERT_TRUE (settings->saveIfNeeded());
}
} // namespace

// The opening size: the processor's remembered scale first, then the setting,
// clamped to 0.6..2.0; a setting that is no number counts as absent.
TEST (EditorScale, OpeningSizeFollowsTheRememberedScale)
{
    struct Case
    {
        double uiScale;
        juce::String setting; // empty: absent
        int width, height;
    };
    const Case cases[] {
        { 0.0, {}, 848, 656 },      { 2.5, {}, 1696, 1312 },   { 0.0, "0.5", 509, 394 },
        { 0.0, "1.5", 1272, 984 },  { 1.3, "0.7", 1102, 853 }, { 0.0, "nan", 848, 656 },
        { 0.0, "inf", 848, 656 },   { 0.4, "1.5", 509, 394 },
    };

    for (const auto& c : cases)
    {
        EditorRig rig;
        if (c.setting.isNotEmpty())
            writeSetting ("scale", c.setting);
        rig.processor->uiScale = c.uiScale;
        auto& editor = rig.open();

        SCOPED_TRACE (juce::String (c.uiScale) + " / " + c.setting);
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (editor.getHeight(), c.height);
        // What is remembered is the scale actually shown, not the clamped request.
        const double shown = juce::jmin ((float) c.width / 848.0f, (float) c.height / 656.0f);
        EXPECT_NEAR (rig.processor->uiScale, shown, 1e-6);
    }
}

TEST (EditorScale, TheSmallerRatioWinsAndTheContentIsCentred)
{
    struct Case
    {
        int w, h;
        float scale, dx, dy;
    };
    const Case cases[] {
        { 1000, 656, 1.0f, 76.0f, 0.0f },
        { 848, 800, 1.0f, 0.0f, 72.0f },
        { 1696, 656, 1.0f, 424.0f, 0.0f },
        { 1696, 1312, 2.0f, 0.0f, 0.0f },
        { 509, 394, 509.0f / 848.0f, 0.0f, (394.0f - 656.0f * 509.0f / 848.0f) / 2.0f },
    };

    EditorRig rig;
    auto& editor = rig.open();
    for (const auto& c : cases)
    {
        editor.setSize (c.w, c.h);
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        const auto& t = editor.contentTransform;
        EXPECT_FLOAT_EQ (t.mat00, c.scale);
        EXPECT_FLOAT_EQ (t.mat11, c.scale);
        EXPECT_NEAR (t.mat02, c.dx, 1e-3);
        EXPECT_NEAR (t.mat12, c.dy, 1e-3);
        EXPECT_EQ (editor.content.getBounds(), juce::Rectangle<int> (0, 0, 848, 656));
        EXPECT_NEAR (rig.processor->uiScale, c.scale, 1e-6);
        EXPECT_NEAR (savedScale (1.0), c.scale, 1e-6);
    }
}

TEST (EditorScale, SmallChangesAndTheWindowsEndWriteNothing)
{
    EditorRig rig;
    // 848 x 1.0005 rounds to 848: the window shows scale 1.0, which differs from
    // the setting by no more than the tolerance, so the file keeps its value.
    writeSetting ("scale", 1.0005);
    auto& editor = rig.open();
    EXPECT_EQ (editor.getWidth(), 848);
    EXPECT_DOUBLE_EQ (rig.processor->uiScale, 1.0);
    EXPECT_DOUBLE_EQ (savedScale (0.0), 1.0005);

    // A change beyond the tolerance is written at once.
    editor.setSize (1272, 984);
    EXPECT_DOUBLE_EQ (savedScale (0.0), 1.5);

    // The window's end writes neither the processor nor the file.
    writeSetting ("scale", 1.7);
    rig.processor->uiScale = 0.9;
    rig.close();
    EXPECT_DOUBLE_EQ (savedScale (0.0), 1.7);
    EXPECT_DOUBLE_EQ (rig.processor->uiScale, 0.9);
}

TEST (EditorScale, SizeLimitsHoldTheHostsRequests)
{
    EditorRig rig;
    auto& editor = rig.open();
    auto* limits = editor.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 509);
    EXPECT_EQ (limits->getMinimumHeight(), 394);
    EXPECT_EQ (limits->getMaximumWidth(), 2544);
    EXPECT_EQ (limits->getMaximumHeight(), 1968);
    EXPECT_TRUE (editor.isResizable());
    // The resize corner sits on the window itself, outside the scaled content.
    int corners = 0;
    for (auto* child : editor.getChildren())
        corners += dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (corners, 1);
}
