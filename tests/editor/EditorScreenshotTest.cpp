#include "EditorRig.h"

#include "../look/Probe.h"

using namespace editor_test;

// Pictures of the window for a person to look at: both palettes, both views,
// at scale 1 and 0.6, written to the build folder.
TEST (EditorScreenshots, BothPalettesBothViewsTwoScales)
{
    const auto folder = juce::File (VANTORIK_TEST_BINARY_DIR).getChildFile ("editor-screenshots");
    ASSERT_TRUE (folder.createDirectory());
    for (const bool dark : { false, true })
        for (const bool advanced : { false, true })
            for (const double scale : { 1.0, 0.6 })
            {
                EditorRig rig;
                rig.processor->advanced = advanced;
                rig.processor->uiScale = scale;
                auto& e = rig.open();
                e.setDark (dark);
                const auto image = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
                EXPECT_EQ (image.getWidth(), juce::roundToInt (848 * scale));

                const auto name = juce::String (dark ? "dark" : "light") + (advanced ? "-advanced" : "-simple") + "-"
                                + juce::String (scale, 1) + ".png";
                auto file = folder.getChildFile (name);
                file.deleteFile();
                juce::FileOutputStream out (file);
                ASSERT_TRUE (out.openedOk());
                juce::PNGImageFormat png;
                EXPECT_TRUE (png.writeImageToStream (image, out));
                // The window's own background fills the space no control covers.
                EXPECT_TRUE (look_test::near (image.getPixelAt (2, image.getHeight() - 3),
                                              (dark ? Theme::dark() : Theme::light()).background));
            }
}
